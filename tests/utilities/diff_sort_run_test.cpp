// diff and sort run in the program: a cancel through their progress dialogs
// ends them without a verdict or output, and a sort whose work files cannot be
// written leaves its -o file as it was.
#include "command/executor.h"
#include "output/messages.h"
#include "output/wstdio.h"
#include "platform/host/profile.h"
#include "platform/core/system.h"
#include "platform/core/window.h"
#include "support/canceller.h"
#include "support/test_env.h"
#include "utilities/diff.h"
#include "utilities/sort.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>

namespace {

class DiffSortRuns : public testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < 2000; ++i)
            m_lines += "line " + std::to_string(2000 - i) + "\n";
        WriteFile(m_work.file("big"), m_lines);
        WriteFile(m_work.file("copy"), m_lines);
        SetMessageSink([this](const std::string& text) { m_messages += text + "\n"; });
    }
    void TearDown() override {
        SetMessageSink(nullptr);
    }

    // Runs a stage while a window cancels the progress dialog of that caption.
    int RunCancelled(const char* caption, int (*run)(const char*), const char* stage) {
        Canceller canceller;
        canceller.Arm(caption);
        return run(stage);
    }

    TempDir m_work;
    ChangeDir m_into{m_work.path()};
    std::string m_lines;
    TestOutputWindow m_output;
    std::string m_messages;
};

TEST_F(DiffSortRuns, CancelledDiffWritesNoVerdict) {
    RunCancelled("diff", DiffRun, "diff big copy > report");
    EXPECT_EQ(ReadFile(m_work.file("report")), "");
}

TEST_F(DiffSortRuns, CancelledSortWritesNothing) {
    RunCancelled("sort", SortRun, "sort big -o sorted > out");
    EXPECT_EQ(ReadFile(m_work.file("out")), "");
    EXPECT_FALSE(std::filesystem::exists(m_work.file("sorted")));
}

// Files may grow to a few KiB for the object's life; a write beyond fails
// (EFBIG) instead of ending the program.
class SmallFileSizeLimit {
  public:
    SmallFileSizeLimit() {
        getrlimit(RLIMIT_FSIZE, &m_before);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_before;
        limit.rlim_cur = 2048;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~SmallFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
    }
    SmallFileSizeLimit(const SmallFileSizeLimit&) = delete;
    SmallFileSizeLimit& operator=(const SmallFileSizeLimit&) = delete;

  private:
    rlimit m_before{};
    void (*m_handler)(int) = nullptr;
};

TEST_F(DiffSortRuns, SortWhoseWorkFilesFailLeavesItsOutputFileAsItWas) {
    WritePrivateProfileString("Sort", "WorkBlock", "16", "vesk.ini");
    int result = 0;
    {
        SmallFileSizeLimit limit;
        result = SortRun("sort -o big big");
    }
    WritePrivateProfileString("Sort", "WorkBlock", nullptr, "vesk.ini");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFile(m_work.file("big")), m_lines);
    EXPECT_EQ(m_messages, "Can't write the sort work files: File too large\n");
}

} // namespace
