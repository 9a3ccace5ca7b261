// A dialog's directory label shows a long path shortened in its middle, its
// last name whole.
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

// Makes a work directory three levels deep whose path is long enough that the dialog has to
// shorten it.
TEST_F(DirectoryLabel, ALongPathLosesItsMiddleNotItsLastName) {
    TempDir work;
    std::filesystem::path deep = work.path() / "a-rather-long-directory-name" / "another-long-one" / "deeper";
    std::filesystem::create_directories(deep);
    // Making the deep directory current is what puts the long path into the directory label when
    // the dialog opens.
    ChangeDir into(deep);
    std::string shown;
    std::string command;
    // The callback runs once the dialog is up. It captures the label's text, then presses Escape
    // so the dialog closes and OpenDialog returns.
    OnNextDialog([&](HWND dialog) {
        shown = TestStaticText(GetDlgItem(dialog, kFileListDirectory));
        TestPressKey(VK_ESCAPE);
    });
    OpenDialog(GetProgramInstance(), "cat", nullptr, CATDLGPROC, reinterpret_cast<LPARAM>(&command));
    // This is checked first because the substr below would throw std::out_of_range on a label
    // shorter than the seven bytes of "/deeper".
    ASSERT_GE(shown.size(), std::string("/deeper").size());
    EXPECT_EQ(shown.substr(shown.size() - 7), "/deeper");
    EXPECT_NE(shown.find("\xe2\x80\xa6"), std::string::npos) << shown; // shortened in the middle
}

} // namespace
