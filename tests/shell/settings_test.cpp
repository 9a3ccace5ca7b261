// The settings files the command bar keeps: the history list.
#include "shell/settings.h"

#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

// A history that cannot be written whole (a full disk) leaves the old list as
// it was: the file is replaced, never emptied in place.
TEST(HistoryTest, AFailedWriteKeepsTheOldList) {
    const std::vector<std::string> old = {"cat a", "ls -l"};
    WriteHistory(old);
    ASSERT_EQ(ReadHistory(), old);

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 8;
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    WriteHistory({std::string(100, 'x'), "grep y"});
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(ReadHistory(), old);
    WriteHistory({"wc"});
    EXPECT_EQ(ReadHistory(), std::vector<std::string>{"wc"});
}

} // namespace
