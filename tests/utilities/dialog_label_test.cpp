// A dialog's directory label shows the end of a long path.
#include "command/utility_dialog.h"
#include "command/dialog_support.h"
#include "platform/core/dialog.h"
#include "platform/core/system.h"
#include "support/layer_testing.h"
#include "platform/core/window.h"
#include "support/test_env.h"
#include "utilities/cat.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using DirectoryLabel = OnQt;

TEST_F(DirectoryLabel, ALongPathLosesItsBeginningNotItsEnd) {
    TempDir work;
    std::filesystem::path deep = work.path() / "a-rather-long-directory-name" / "another-long-one" / "deeper";
    std::filesystem::create_directories(deep);
    ChangeDir into(deep);
    std::string shown;
    std::string command;
    OnNextDialog([&](HWND dialog) {
        shown = TestStaticText(GetDlgItem(dialog, kFileListDirectory));
        TestPressKey(VK_ESCAPE);
    });
    OpenDialog(GetProgramInstance(), "cat", nullptr, CATDLGPROC, reinterpret_cast<LPARAM>(&command));
    ASSERT_GE(shown.size(), std::string("/deeper").size());
    EXPECT_EQ(shown.substr(shown.size() - 7), "/deeper");
    EXPECT_EQ(shown.rfind("\xe2\x80\xa6", 0), 0u) << shown; // starts with an ellipsis
}

} // namespace
