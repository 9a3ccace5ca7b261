// Directory list boxes: what they list, where they leave the current
// directory, and what a selection means.
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/dlg_dir.h"
#include "platform/core/resources.h"
#include "platform/core/system.h"
#include "platform/core/window.h"
#include "support/test_env.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Handles nothing itself: it returns nonzero only for WM_INITDIALOG and zero for every other
// message, so the tests drive the controls by messages alone.
BOOL Quiet(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

class DlgDirTest : public testing::Test {
  protected:
    void SetUp() override {
        // SetUp runs before every test, so only the first one adds the DIRLIST script. A failed
        // ASSERT_TRUE returns before the flag is set, which lets a later test try again.
        static bool loaded = false;
        std::string error;
        if (!loaded) {
            ASSERT_TRUE(AddResourceScript(R"(
DIRLIST 91 DIALOG 0, 0, 200, 140
STYLE WS_POPUP | WS_CAPTION
BEGIN
    LISTBOX 300, 4, 4, 120, 100, LBS_SORT | LBS_NOTIFY | WS_VSCROLL
    RTEXT   "", 240, 4, 110, 190, 8
    COMBOBOX 310, 130, 4, 60, 80, CBS_DROPDOWNLIST | CBS_SORT
END
)",
                                          &error))
                << error;
        }
        loaded = true;
        namespace fs = std::filesystem;
        // The dotted names .secret and .hidden appear only when DDL_HIDDEN is asked for.
        fs::create_directories(m_tree.path() / "sub" / "deeper");
        fs::create_directories(m_tree.path() / ".secret");
        WriteFile(m_tree.file("b.txt"), "b");
        WriteFile(m_tree.file("A.c"), "a");
        WriteFile(m_tree.file(".hidden"), "h");
        WriteFile(m_tree.file("sub/x.txt"), "x");
        WriteFile(m_tree.file("sub/y.doc"), "y");
        // The template is asked for as dirlist though the script declares DIRLIST, so the lookup
        // must ignore case.
        m_dialog = CreateDialog(GetProgramInstance(), "dirlist", nullptr, Quiet);
        ASSERT_NE(m_dialog, nullptr);
    }

    void TearDown() override { DestroyWindow(m_dialog); }

    // Reads each entry of list box 300, or of a combo box when combo is true, in the control's own
    // sorted order.
    std::vector<std::string> Items(int id = 300, bool combo = false) {
        std::vector<std::string> items;
        HWND control = GetDlgItem(m_dialog, id);
        LRESULT count = SendMessage(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
        char text[256];
        for (LRESULT i = 0; i < count; ++i) {
            SendMessage(control, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i),
                        reinterpret_cast<LPARAM>(text));
            items.emplace_back(text);
        }
        return items;
    }

    std::string Static() {
        char text[512];
        GetDlgItemText(m_dialog, 240, text, sizeof text);
        return text;
    }

    TempDir m_tree;
    // Members are destroyed in reverse order, so this puts the current directory back before
    // m_tree is removed, even though DlgDirList has moved into m_tree.
    ChangeDir m_home{std::filesystem::temp_directory_path()};
    HWND m_dialog = nullptr;
};

TEST_F(DlgDirTest, ListsFilesDirectoriesAndDrivesAndEntersTheDirectory) {
    // On success the directory is entered and listing keeps only the pattern part.
    std::string listing = m_tree.path().string() + "/*.*";
    ASSERT_TRUE(DlgDirList(m_dialog, listing, 300, 240, DDL_DIRECTORY | DDL_DRIVES));
    EXPECT_EQ(listing, "*.*");
    // Files come first, then drive C as [-c-] and the bracketed directories; [..] is listed but
    // the dotted names are not.
    EXPECT_EQ(Items(), (std::vector<std::string>{"A.c", "b.txt", "[-c-]", "[..]", "[sub]"}));
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(m_tree.path()));
    EXPECT_EQ(Static(), std::filesystem::canonical(m_tree.path()).string());

    // Reset because the last call rewrote listing. Being relative, it now lists the tree, and
    // DDL_EXCLUSIVE drops the plain files.
    listing = "*.*";
    DlgDirList(m_dialog, listing, 300, 240, DDL_DIRECTORY | DDL_DRIVES | DDL_EXCLUSIVE);
    EXPECT_EQ(Items(), (std::vector<std::string>{"[-c-]", "[..]", "[sub]"}));

    listing = "*.*";
    // Without DDL_DRIVES there is no [-c-]; DDL_HIDDEN adds .hidden and [.secret].
    DlgDirList(m_dialog, listing, 300, 240, DDL_DIRECTORY | DDL_HIDDEN);
    EXPECT_EQ(Items(),
              (std::vector<std::string>{".hidden", "A.c", "b.txt", "[..]", "[.secret]", "[sub]"}));
}

TEST_F(DlgDirTest, APatternWithADirectoryListsThatDirectory) {
    std::string listing = m_tree.path().string() + "/sub/*.txt";
    ASSERT_TRUE(DlgDirList(m_dialog, listing, 300, 240, DDL_DIRECTORY));
    EXPECT_EQ(listing, "*.txt");
    // The *.txt pattern filters files only: y.doc is left out, yet [..] and [deeper] stay.
    EXPECT_EQ(Items(), (std::vector<std::string>{"x.txt", "[..]", "[deeper]"}));
    EXPECT_EQ(std::filesystem::current_path().filename(), "sub");

    // Resolved from inside sub, this fails and leaves the current directory and the three entries
    // as they were.
    std::string bad = "nosuch/*.*";
    EXPECT_FALSE(DlgDirList(m_dialog, bad, 300, 240, DDL_DIRECTORY));
    EXPECT_EQ(std::filesystem::current_path().filename(), "sub");
    EXPECT_EQ(Items().size(), 3u);
}

TEST_F(DlgDirTest, ASelectionIsADirectoryADriveOrAFile) {
    std::string listing = m_tree.path().string();
    DlgDirList(m_dialog, listing, 300, 240, DDL_DIRECTORY | DDL_DRIVES);
    HWND list = GetDlgItem(m_dialog, 300);
    // With nothing selected, the call reports FALSE and empties the string.
    std::string selection = "left over";
    EXPECT_FALSE(DlgDirSelect(m_dialog, selection, 300));
    EXPECT_EQ(selection, "");
    struct Case {
        const char* entry;
        BOOL isDirectory;
        const char* selection;
    };
    // Directories come back with a trailing slash and drives with a colon, and both return TRUE. A
    // file comes back as named, with FALSE.
    for (Case c : {Case{"[sub]", TRUE, "sub/"}, Case{"[..]", TRUE, "../"},
                   Case{"[-c-]", TRUE, "c:"}, Case{"b.txt", FALSE, "b.txt"}}) {
        LRESULT index = SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(c.entry));
        SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        EXPECT_EQ(DlgDirSelect(m_dialog, selection, 300), c.isDirectory) << c.entry;
        EXPECT_EQ(selection, c.selection);
    }
    // Listing the selection with a pattern goes into it.
    SendMessage(list, LB_SETCURSEL,
                static_cast<WPARAM>(SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                reinterpret_cast<LPARAM>("[sub]"))),
                0);
    DlgDirSelect(m_dialog, selection, 300);
    selection += "*.*";
    ASSERT_TRUE(DlgDirList(m_dialog, selection, 300, 240, DDL_DIRECTORY));
    EXPECT_EQ(Items(), (std::vector<std::string>{"x.txt", "y.doc", "[..]", "[deeper]"}));
}

TEST_F(DlgDirTest, ComboBoxesListTheSameWay) {
    std::string listing = m_tree.path().string() + "/*.*";
    // DDL_EXCLUSIVE leaves only [..] and [sub] in the sorted combo box; 0 is passed where the
    // list-box calls name static 240.
    ASSERT_TRUE(DlgDirListComboBox(m_dialog, listing, 310, 0, DDL_DIRECTORY | DDL_EXCLUSIVE));
    EXPECT_EQ(Items(310, true), (std::vector<std::string>{"[..]", "[sub]"}));
    // Index 1 is [sub], returned in the same sub/ form as from a list box.
    SendDlgItemMessage(m_dialog, 310, CB_SETCURSEL, 1, 0);
    std::string selection;
    EXPECT_TRUE(DlgDirSelectComboBox(m_dialog, selection, 310));
    EXPECT_EQ(selection, "sub/");
}

} // namespace
