#include "platform/host/host_copy.h"
#include "platform/host/temp_dir.h"
#include "support/test_env.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace {

// A copy that a signal ends halfway leaves no part of its destination behind;
// once the copy is closed it is the user's file, which no signal removes.
TEST(RawFileSignals, AnUnfinishedCopyGoesAFinishedOneStays) {
    TempDir dir;
    WriteFile(dir.file("source"), "abc");
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        std::string destination = dir.file(closed ? "whole" : "half");
        EXPECT_EXIT(
            {
                RemoveTemporaryPathsOnSignals();
                RawFile input;
                RawFile output;
                if (!input.OpenForReading(dir.file("source")) ||
                    !output.OpenForWriting(destination, input) || !output.Write("ab", 2) ||
                    (closed && !output.Close()))
                    std::_Exit(1);
                std::raise(SIGTERM);
            },
            testing::ExitedWithCode(128 + SIGTERM), "");
        EXPECT_EQ(fs::exists(destination), closed);
    }
    EXPECT_EQ(ReadFile(dir.file("source")), "abc");
}

} // namespace
