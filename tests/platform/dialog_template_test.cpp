// Dialog templates in the Windows 3.x byte layout: the bytes themselves, and a
// dialog made from them.
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/dialog_template.h"
#include "platform/core/system.h"
#include "platform/core/window.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogTemplate, BytesFollowTheLayout) {
    // The menu and class are null here, and each writes a single zero byte.
    DialogTemplateBlock block =
        DialogTemplateNew(WS_POPUP | WS_CAPTION, nullptr, "cat", nullptr, nullptr, 0, 55, 40, 120, 50);
    const std::vector<BYTE> header = {0x00, 0x00, 0xC0, 0x80, // style
                                      0,                      // no controls yet
                                      55, 0, 40, 0, 120, 0, 50, 0, // x, y, width, height
                                      0,                         // no menu
                                      0,                         // the standard class
                                      'c', 'a', 't', 0};         // caption
    // A new block already holds the fourteen zero bytes of the end mark after the header.
    ASSERT_GE(block.size(), header.size() + 14);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), block.begin()));

    // In the call the id comes before x, y, width and height, but in the bytes it comes after
    // them. The last two arguments are the count and bytes of extra data.
    ASSERT_TRUE(DialogTemplateAddControl(block, "static", "Hi", WS_CHILD | WS_VISIBLE, 100, 10, 10, 100,
                                         8, 0, nullptr));
    const BYTE extra[] = {7, 9};
    ASSERT_TRUE(DialogTemplateAddControl(block, "button", "Cancel", WS_CHILD, 2, 44, 26, 32, 14, 2, extra));
    // Byte 4 is the control count, and each added control raises it.
    EXPECT_EQ(block[4], 2);
    std::size_t first = header.size();
    // The control is 10 bytes of geometry and id, 4 of style, then the class and text with their
    // terminators, and a final extra-data count (0 here), 25 bytes in all.
    const std::vector<BYTE> control = {10, 0, 10, 0, 100, 0, 8, 0, 100, 0, // x y w h id
                                       0x00, 0x00, 0x00, 0x50,             // style
                                       's', 't', 'a', 't', 'i', 'c', 0, 'H', 'i', 0, 0};
    EXPECT_TRUE(std::equal(control.begin(), control.end(), block.begin() + static_cast<std::ptrdiff_t>(first)));
    std::size_t second = first + control.size();
    // Skipping 8 bytes passes x, y, width and height.
    EXPECT_EQ(block[second + 8], 2);                  // id of the second control
    // The 14 is the 10 bytes of geometry and id plus 4 of style. The two 7s cover "button" and
    // "Cancel" with their terminators. The count byte and the extra bytes 7 and 9 follow.
    std::size_t count = second + 14 + 7 + 7;          // past "button" and "Cancel"
    EXPECT_EQ(block[count], 2);
    EXPECT_EQ(block[count + 1], 7);
    EXPECT_EQ(block[count + 2], 9);
    // Fourteen zero bytes mark the end.
    for (std::size_t i = count + 3; i < count + 17; ++i)
        EXPECT_EQ(block[i], 0);

    // A control with a null class is refused, and the count stays as it was.
    EXPECT_FALSE(DialogTemplateAddControl(block, nullptr, "x", 0, 1, 0, 0, 1, 1, 0, nullptr));
    EXPECT_EQ(block[4], 2);
}

TEST(DialogTemplate, AFontNameFollowsThePointSize) {
    // Here the menu, class and caption are empty strings rather than null, and each takes one zero
    // byte, at offsets 13, 14 and 15.
    DialogTemplateBlock block =
        DialogTemplateNew(WS_POPUP | DS_SETFONT, "", "", "", "Sans", 9, 0, 0, 10, 10);
    // header, three empty strings, point size, name
    EXPECT_EQ(block[16], 9);
    // The point size is two bytes, low byte first.
    EXPECT_EQ(block[17], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&block[18])), "Sans");
    ASSERT_TRUE(DialogTemplateAddControl(block, "edit", "", WS_CHILD, 5, 1, 2, 3, 4, 0, nullptr));
    // "Sans" and its terminator fill offsets 18 to 22, so the control's x starts at 23. Its id is
    // 8 bytes further on, at 31.
    EXPECT_EQ(block[23], 1); // the control starts after "Sans"
    EXPECT_EQ(block[31], 5);
}

TEST(DialogTemplate, MakesADialog) {
    DialogTemplateBlock block = DialogTemplateNew(WS_POPUP | WS_CAPTION | WS_SYSMENU, nullptr, "Built",
                                                  nullptr, nullptr, 0, 55, 40, 120, 50);
    DialogTemplateAddControl(block, "static", "Processing a.txt", WS_CHILD | WS_VISIBLE | SS_CENTER, 100,
                             10, 10, 100, 8, 0, nullptr);
    DialogTemplateAddControl(block, "button", "Cancel",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, IDCANCEL, 44, 26, 32,
                             14, 0, nullptr);
    HWND dialog = CreateDialogIndirectParam(GetProgramInstance(), block.data(), nullptr,
                                            [](HWND, UINT message, WPARAM, LPARAM) -> BOOL {
                                                return message == WM_INITDIALOG;
                                            },
                                            0);
    ASSERT_NE(dialog, nullptr);
    char text[64];
    GetWindowText(dialog, text, sizeof text);
    EXPECT_STREQ(text, "Built");
    GetDlgItemText(dialog, 100, text, sizeof text);
    EXPECT_STREQ(text, "Processing a.txt");
    // The static has no WS_TABSTOP, so Cancel is the first tab stop and gets the focus.
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDCANCEL));
    RECT rect;
    GetClientRect(dialog, &rect);
    // The width of 120 dialog units is scaled by the horizontal base unit over 4. With a base unit
    // of 8, (960 + 2) / 4 gives 240; with 7, (840 + 2) / 4 gives 210 after integer division.
    EXPECT_EQ(rect.right, (120 * LOWORD(GetDialogBaseUnits()) + 2) / 4);
    DestroyWindow(dialog);
}

} // namespace
