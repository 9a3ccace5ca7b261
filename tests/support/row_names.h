// Names for the rows of parameterised test tables, so that a failing row
// shows as GrepTable/ignore_case_in_classes, never as GrepTable/10. A row
// with a name member is called by it; any other row by what it prints (its
// PrintTo), its words joined by "_", double quotes left out, each other
// punctuation character spelled as a word ("a*" becomes a_star, "-t :" becomes
// dash_t__colon) and other bytes by their code (x80).
//
//   INSTANTIATE_TEST_SUITE_P(Cli, GrepTable, testing::Values(...), RowName());
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

// A text as a test name: letters, digits and "_" only.
std::string TestNameOf(std::string_view text);

struct RowName {
    template <class Row>
    std::string operator()(const testing::TestParamInfo<Row>& info) const {
        if constexpr (requires { info.param.name; })
            return TestNameOf(info.param.name);
        else
            return TestNameOf(testing::PrintToString(info.param));
    }
};
