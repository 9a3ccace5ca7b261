// The filter job frame: what Setup opens, refuses and reports, and where
// WriteText writes. A small job stands in for grep, diff and sort: its first
// argument is a word (not a file), and it writes each line of its inputs after
// that word.
#include "command/arg_scanner.h"
#include "output/messages.h"
#include "support/row_names.h"
#include "support/test_env.h"
#include "utilities/filter_job.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A job whose first argument is a word rather than a file. ReadArguments takes the word, and each
// line read from the inputs is written after it.
class WordJob : public FilterJob {
  public:
    explicit WordJob(const std::string& text) : FilterJob(text, "-x") {}

    int Run() {
        // Finish runs even when Setup refuses; every refusal in the table ends in the result 0.
        if (!Setup("word"))
            return Finish();
        // The lambda stops and returns false as soon as either write fails.
        ForEachInput("Reading %s", [&](StageInput& input) {
            while (std::optional<std::string_view> line = input.NextLine())
                if (!WriteText(m_word + " ") || !WriteText(*line))
                    return false;
            return true;
        });
        return Finish();
    }

  protected:
    bool ReadArguments() override {
        // The word is taken with NextFileName. As the word_named_like_the_output case shows, it
        // still does not count as an input when checking the output name.
        const char* word = Scanner().NextFileName();
        if (word == nullptr) {
            ShowError(nullptr, "No word");
            return false;
        }
        m_word = word;
        return true;
    }

  private:
    std::string m_word;
};

struct JobCase {
    const char* name;
    const char* line;
    int result;
    std::vector<std::string> messages;
    const char* out;       // the contents of "out" afterwards; null: no such file
    const char* a = "a1\na2\n"; // the contents of "a" afterwards
};

void PrintTo(const JobCase& c, std::ostream* out) {
    *out << c.name;
}

class FilterJobTable : public testing::TestWithParam<JobCase> {
  protected:
    void SetUp() override {
        SetMessageSink([this](const std::string& text) { m_messages.push_back(text); });
        WriteFile(m_work.file("a"), "a1\na2\n");
        WriteFile(m_work.file("b"), "b1\n");
    }
    void TearDown() override { SetMessageSink(nullptr); }

    TempDir m_work;
    ChangeDir m_into{m_work.path()};
    std::vector<std::string> m_messages;
};

TEST_P(FilterJobTable, Runs) {
    const JobCase& c = GetParam();
    // Cases named with "kept" write "out" first, so the test can show that a refused job leaves an
    // existing output file untouched.
    if (std::string(c.name).find("kept") != std::string::npos)
        WriteFile(m_work.file("out"), "kept\n");
    EXPECT_EQ(WordJob(c.line).Run(), c.result);
    EXPECT_EQ(m_messages, c.messages);
    if (c.out == nullptr)
        EXPECT_FALSE(std::filesystem::exists(m_work.path() / "out"));
    else
        EXPECT_EQ(ReadFile(m_work.file("out")), c.out);
    // "a" is checked in every case because some cases aim the output at it, and it must keep its
    // contents.
    EXPECT_EQ(ReadFile(m_work.file("a")), c.a);
}

// In the table, 1 means the job ran cleanly. missing_file_skipped_and_the_stage_failed returns 0
// yet still writes b's line. nowhere_to_write returns 0 with no message and no file.
INSTANTIATE_TEST_SUITE_P(
    Job, FilterJobTable,
    testing::Values(
        JobCase{"files_to_output", "w X a b > out", 1, {}, "X a1\nX a2\nX b1\n"},
        JobCase{"wildcard_names", "w X [b] > out", 1, {}, "X b1\n"},
        JobCase{"input_replaces_names", "w X b < a > out", 1, {}, "X a1\nX a2\n"},
        JobCase{"missing_file_skipped_and_the_stage_failed",
                "w X nosuch b > out",
                0,
                {"Can't read nosuch"},
                "X b1\n"},
        JobCase{"missing_input",
                "w X < nosuch > out",
                0,
                {"Unable to open input file nosuch"},
                ""},
        JobCase{"input_and_output_fail",
                "w X < nosuch > nodir/out",
                0,
                {"Unable to open input file nosuch",
                 "Unable to open output file nodir/out: No such file or directory"},
                nullptr},
        JobCase{"output_onto_a_named_input",
                "w X b a > a",
                0,
                {"Cannot write a: it is also an input"},
                nullptr},
        JobCase{"output_onto_the_input",
                "w X < a > ./a",
                0,
                {"Cannot write ./a: it is also an input"},
                nullptr},
        // The leading word is no input, so an output named like it is fine.
        JobCase{"word_named_like_the_output", "w out b > out", 1, {}, "out b1\n"},
        JobCase{"bad_arguments_kept",
                "w -q X a > out",
                0,
                {"Invalid option for this command"},
                "kept\n"},
        JobCase{"no_word_kept", "w > out", 0, {"No word"}, "kept\n"},
        JobCase{"nowhere_to_write", "w X a", 0, {}, nullptr}),
    RowName());

} // namespace
