// The command bar.
#include "shell/main_window.h"

#include "command/control_ids.h"
#include "command/dialog_support.h"
#include "command/executor.h"
#include "command/utility_table.h"
#include "output/messages.h"
#include "output/wstdio.h"
#include "platform/core/menu.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/dlg_dir.h"
#include "platform/host/dos_drives.h"
#include "platform/core/gdi.h"
#include "platform/core/resources.h"
#include "platform/core/system.h"
#include "platform/core/window.h"
#include "shell/command_bar_state.h"
#include "shell/preferences.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Controls of the three styles.
constexpr int kCommandBox = 260;
// kPrefs has the same value as the system menu's kPreferences, 1380. OnCommand sees it as a button
// id and VESKPROC sees it as a WM_SYSCOMMAND code.
constexpr int kExit = 1320;
constexpr int kNewWindow = 580;
constexpr int kInput = 460;
constexpr int kOutput = 910;
constexpr int kPipe = 960;
constexpr int kUtilityList = 990;
constexpr int kPrefs = 1380;
constexpr int kBanner = 1230;
// Commands of the accelerators and the system menu.
constexpr int kScrollDown = 1030;
// These accelerator commands reach OnCommand as WM_COMMAND ids, and each one scrolls the output
// window by one line.
constexpr int kScrollLeft = 1040;
constexpr int kScrollRight = 1050;
constexpr int kScrollUp = 1060;
constexpr UINT kAbout = 1300;
constexpr UINT kPreferences = 1380;
// The file list shows subdirectories and drives along with the files.
constexpr UINT kFileListAttributes = DDL_DIRECTORY | DDL_DRIVES;

// Only Small and CommandLine have resources of their own; any other style, Standard included, uses
// the standard dialog.
const char* ResourceOf(WindowStyle style) {
    switch (style) {
    case WindowStyle::Small:
        return "VeskSmall";
    case WindowStyle::CommandLine:
        return "VeskCmd";
    default:
        return "VeskStd";
    }
}

void ListFiles(HWND main, const std::string& directory) {
    std::string listing = directory;
    if (listing.empty() || listing.back() != '/')
        listing += '/';
    listing += "*.*";
    DlgDirList(main, listing, kFileList, kFileListDirectory, kFileListAttributes);
}

// The stored copy is what RefreshFileList lists and AfterPreferences shows.
void ReadCurrentDirectory() {
    S().currentDirectory = DosGetCurrentDirectory();
}

// Checks what the command box holds now: the invalid flag always follows the
// last check, whoever put the text there. Answers whether the line is valid.
bool CheckBox(HWND main) {
    S().invalid = !CheckCommandLine(main, S().commandBox);
    return !S().invalid;
}

// After a stage (cd may have run) and after a dialog: the file list shows the
// working directory again. A command-line run never shows its window, so its
// lists stay empty.
void RefreshFileList(HWND main) {
    if (S().style == WindowStyle::Standard && !S().startedWithCommandLine)
        ListFiles(main, S().currentDirectory);
}

// Stretches the bar across the whole screen width at the bottom, 2 pixels taller than its client
// area. The banner and the right-hand buttons then move right by dx so they keep 10 pixels from
// the right edge, and the command box widens by the same dx. On a 1024-pixel screen with the
// banner's right edge at 600, dx is 1024 - 10 - 600 = 414.
void PlaceCommandLineBar(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    int height = client.bottom;
    int width = GetSystemMetrics(SM_CXSCREEN);
    SetWindowPos(hwnd, nullptr, 0, GetSystemMetrics(SM_CYSCREEN) - height - 2, width, height + 2,
                 SWP_NOZORDER);
    HWND banner = GetDlgItem(hwnd, kBanner);
    RECT bannerRect;
    GetWindowRect(banner, &bannerRect);
    int dx = width - 10 - bannerRect.right;
    // The client rectangle is read again because SetWindowPos changed the height.
    GetClientRect(hwnd, &client);
    // This is the top that centres the banner vertically. With a client 30 high and a banner 20
    // high, dy is 5, so a banner now at y 2 moves down by 3.
    int dy = (client.bottom - (bannerRect.bottom - bannerRect.top)) / 2;
    POINT corner{bannerRect.left, bannerRect.top};
    ScreenToClient(hwnd, &corner);
    MoveControl(hwnd, banner, dx, dy - corner.y);
    for (int id : {kExit, kPrefs, kHelpButton, IDOK})
        MoveControl(hwnd, GetDlgItem(hwnd, id), dx, 0);
    RECT boxRect;
    GetWindowRect(S().commandBox, &boxRect);
    corner = {boxRect.left, boxRect.top};
    ScreenToClient(hwnd, &corner);
    MoveWindow(S().commandBox, corner.x, corner.y, boxRect.right - boxRect.left + dx,
               boxRect.bottom - boxRect.top, TRUE);
}

// Forwards the text to the writer that SetCommandLineOutput installed; with no writer the text is
// dropped.
void WriteToStandardOutput(std::string_view text) {
    if (S().writeOutput != nullptr)
        S().writeOutput(text.data(), text.size());
}

// Places the output window inside the client area: 21/22 of its width, centred horizontally. Small
// style uses 21/32 of the height with the top at 15/48; the other styles use 5/14 with the top at
// 17/28. For a 440x280 client in standard style this gives width 420, x 10, height 100 and y 170.
void CreateOutputWindow(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    int cw = client.right;
    int ch = client.bottom;
    int width = cw * 21 / 22;
    int x = (cw - width) / 2;
    bool small = S().style == WindowStyle::Small;
    int height = small ? ch * 21 / 32 : ch * 5 / 14;
    int y = small ? ch * 15 / 48 : ch * 17 / 28;
    S().output = WStdIO::Create(S().instance, "", WindowBufferSize(), WStdIO::kEmbeddedStyle, x, y,
                                width, height, hwnd);
    // If creation fails, S().output stays empty; ApplyPreferences checks it, and the main output
    // window is never set.
    if (!S().output || !S().output->Created()) {
        S().output.reset();
        return;
    }
    // A command-line run shows no window: its windows need no icon.
    if (S().startedWithCommandLine)
        S().output->DivertTo(WriteToStandardOutput, S().outputStream);
    else
        SetClassWord(S().output->Window(), GCW_HICON,
                     reinterpret_cast<LONG_PTR>(LoadIcon(S().instance, "VeskIcon")));
    // OnClose and CreateMainWindow clear this registration before they reset S().output.
    SetMainOutputWindow(S().output.get());
}

// The descriptions begin at a tab stop just past the longest utility name, so
// that they show whole in the list.
constexpr int kDescriptionStop = 24; // dialog units

// Sets one tab stop, then adds one line per utility, the name followed directly by its
// description. UtilityChosen takes the text before the first tab as the name. Redraw is off while
// the lines are added.
void FillUtilityList(HWND hwnd) {
    HWND list = GetDlgItem(hwnd, kUtilityList);
    int stop = kDescriptionStop;
    SendMessage(list, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    for (const Utility& utility : UtilityTable()) {
        std::string line = std::string(utility.name) + utility.description;
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
}

// Runs on WM_INITDIALOG, while CreateDialog is still creating the window, so S().main does not yet
// name this window. The command box handle is taken first because bar placement, history loading
// and the checks all use it. Answering TRUE lets the dialog manager set the first focus.
BOOL InitMainWindow(HWND hwnd) {
    Shell& s = S();
    s.commandBox = GetDlgItem(hwnd, kCommandBox);
    if (s.style == WindowStyle::CommandLine) {
        // The bar has no title bar, yet task lists show its name.
        SetWindowText(hwnd, "Vesk");
        PlaceCommandLineBar(hwnd);
    } else if (POINT at = StoredPosition(); at.x != 0 || at.y != 0) {
        SetWindowPos(hwnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    SetWindowBufferSize(StoredBufferSize());
    // A command-line-style bar always runs its lines in new windows.
    SetNewWindow(s.style == WindowStyle::CommandLine || StoredIndependent());
    if (s.style != WindowStyle::CommandLine)
        CheckDlgButton(hwnd, kNewWindow, NewWindow() ? BST_CHECKED : BST_UNCHECKED);
    s.permanentHistory = StoredPermanentHistory();
    // History is loaded only for interactive runs, oldest file order kept by CB_ADDSTRING.
    if (s.permanentHistory && !s.startedWithCommandLine)
        for (const std::string& line : ReadHistory())
            SendMessage(s.commandBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    // A command-line run writes its output through a hidden output window,
    // whatever the style.
    if (s.style != WindowStyle::CommandLine || s.startedWithCommandLine)
        CreateOutputWindow(hwnd);
    // The size is recorded after placement; WM_GETMINMAXINFO uses it as both the maximised size
    // and the largest tracking size.
    GetWindowRect(hwnd, &s.windowRect);
    if (s.style == WindowStyle::Standard && !s.startedWithCommandLine)
        FillUtilityList(hwnd);
    ReadCurrentDirectory();
    RefreshFileList(hwnd);
    // These flags are reset for each main window, including one that replaces an earlier window
    // after a style change.
    s.fromHistory = s.invalid = s.listHasFocus = false;
    if (!s.startedWithCommandLine)
        DragAcceptFiles(hwnd, TRUE);
    // These items come back to VESKPROC as WM_SYSCOMMAND with kPreferences or kAbout.
    if (s.style != WindowStyle::CommandLine) {
        HMENU menu = GetSystemMenu(hwnd, FALSE);
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenu(menu, MF_STRING, kPreferences, "&Preferences...");
        AppendMenu(menu, MF_STRING, kAbout, "&About Vesk...");
    }
    return TRUE;
}

// A true answer from DlgDirSelect means a directory or drive was chosen. The list is then refilled
// from it with "*.*" added, and the stored directory is read afresh. For a file, the name is
// quoted and added to the line as a word of its own.
void FileListDoubleClicked(HWND hwnd) {
    std::string selection;
    if (DlgDirSelect(hwnd, selection, kFileList)) {
        selection += "*.*";
        DlgDirList(hwnd, selection, kFileList, kFileListDirectory, kFileListAttributes);
        ReadCurrentDirectory();
        FocusEnd(S().commandBox);
        return;
    }
    std::string text = WindowText(S().commandBox);
    // With no selection or an empty box it beeps, because a file name cannot start a line.
    if (selection.empty() || text.empty()) {
        MessageBeep(0);
        return;
    }
    if (text.back() != ' ')
        text += ' ';
    SetCommandText(text + QuoteArgument(selection) + " ");
    CheckBox(hwnd);
    FocusEnd(S().commandBox);
}

// Files dropped on the command box join its line as words of their own.
void FilesDropped(HWND hwnd, HDROP drop) {
    // DragQueryPoint gives the drop point in hwnd's client coordinates, which is what
    // ChildWindowFromPoint takes. Drops anywhere but the command box, and empty drops, are
    // ignored.
    POINT at{};
    DragQueryPoint(drop, &at);
    std::string words = TakeDroppedFiles(drop);
    if (words.empty() || ChildWindowFromPoint(hwnd, at) != S().commandBox)
        return;
    SetCommandText(WithWordsAdded(WindowText(S().commandBox), words));
    CheckBox(hwnd);
    FocusEnd(S().commandBox);
}

// Removes only trailing spaces; tabs and leading spaces stay.
std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// A utility with a dialog has the dialog fill result through the pointer passed as LPARAM;
// otherwise result is just the name. An empty result means nothing is added and only the focus
// returns to the box.
void UtilityChosen(HWND hwnd) {
    HWND list = GetDlgItem(hwnd, kUtilityList);
    LRESULT index = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (index < 0)
        return;
    std::string line(
        static_cast<std::size_t>(SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0)) +
            1,
        '\0');
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index),
                reinterpret_cast<LPARAM>(line.data()));
    const Utility* utility = FindUtility(line.substr(0, line.find('\t')));
    if (utility == nullptr)
        return;
    std::string result;
    if (utility->dialog != nullptr)
        OpenDialog(S().instance, utility->name, hwnd, utility->dialog,
                   reinterpret_cast<LPARAM>(&result));
    else
        result = utility->name;
    // Runs even when the dialog was cancelled, so the list follows any directory change the dialog
    // made.
    RefreshFileList(hwnd);
    // The box is about to change, so a later submit adds the line to history.
    S().fromHistory = false;
    if (result.empty()) {
        FocusEnd(S().commandBox);
        return;
    }
    std::string text = WindowText(S().commandBox);
    std::string trimmed = TrimRight(text);
    // If the text, ignoring trailing spaces, does not end in a pipe, "| " is added so the utility
    // becomes a new stage. "dir" becomes "dir | sort ", and "dir | " becomes "dir | sort ".
    if (!trimmed.empty() && trimmed.back() != '|') {
        if (text.back() != ' ')
            text += ' ';
        text += "| ";
    }
    SetCommandText(text + TrimRight(result) + " ");
    // When the check fails, FocusEnd is skipped, so the error selection that CheckCommandLine made
    // stays in place.
    if (CheckBox(hwnd))
        FocusEnd(S().commandBox);
}

// Adds the operator after one separating space: "dir" becomes "dir > ", and an empty box becomes
// "> ".
void AppendOperator(HWND hwnd, const char* op) {
    std::string text = WindowText(S().commandBox);
    if (!text.empty() && text.back() != ' ')
        text += ' ';
    SetCommandText(text + op);
    if (CheckBox(hwnd))
        FocusEnd(S().commandBox);
}

void HistoryChosen() {
    LRESULT index = SendMessage(S().commandBox, CB_GETCURSEL, 0, 0);
    if (index < 0)
        return;
    // The buffer is one byte longer than the reported length, and the text is cut at its first
    // NUL.
    std::string line(static_cast<std::size_t>(SendMessage(S().commandBox, CB_GETLBTEXTLEN,
                                                          static_cast<WPARAM>(index), 0)) +
                         1,
                     '\0');
    SendMessage(S().commandBox, CB_GETLBTEXT, static_cast<WPARAM>(index),
                reinterpret_cast<LPARAM>(line.data()));
    line.resize(line.find('\0'));
    if (line.empty() || line.back() != ' ')
        line += ' ';
    SetCommandText(line);
    auto end = static_cast<WORD>(line.size());
    // Posted rather than sent, so the caret moves to the end only after the current selection
    // notification has been handled.
    PostMessage(S().commandBox, CB_SETEDITSEL, 0, MAKELONG(end, end));
    // Marked as coming from history, so submitting it unchanged does not list it twice. The
    // invalid flag is cleared without a check.
    S().fromHistory = true;
    S().invalid = false;
}

// Does nothing when there is no main output window.
void ScrollOutput(UINT message, WPARAM code) {
    if (WStdIO* output = MainOutputWindow())
        SendMessage(output->Window(), message, code, 0);
}

void AfterPreferences(HWND hwnd) {
    // The preferences may have put another main window in this one's place.
    HWND main = S().main ? S().main : hwnd;
    if (S().style != WindowStyle::CommandLine)
        CheckDlgButton(main, kNewWindow, NewWindow() ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(main, kFileListDirectory, S().currentDirectory.c_str());
}

BOOL OnCommand(HWND hwnd, int id, WORD code) {
    Shell& s = S();
    switch (id) {
    case IDOK:
        // Enter while a list has the focus is posted as a double click on that list, so it opens a
        // directory or picks a utility instead of submitting.
        if (s.listHasFocus) {
            HWND focus = GetFocus();
            PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(focus)),
                        MAKELONG(HwndToWord(focus), LBN_DBLCLK));
        } else {
            SubmitCommandLine(hwnd);
        }
        return TRUE;
    case IDCANCEL:
        // Escape clears the line and its error state.
        SetCommandText("");
        s.invalid = false;
        FocusEnd(s.commandBox);
        return TRUE;
    case kCommandBox:
        if (code == CBN_SELCHANGE) {
            HistoryChosen();
        } else if (code == CBN_EDITCHANGE) {
            CheckBox(hwnd);
            s.fromHistory = false;
        }
        return TRUE;
    case kFileList:
    case kUtilityList:
        // List notifications other than focus changes and double clicks answer FALSE; ids this
        // switch does not know answer TRUE.
        if (code == LBN_SETFOCUS)
            s.listHasFocus = true;
        else if (code == LBN_KILLFOCUS)
            s.listHasFocus = false;
        else if (code == LBN_DBLCLK && id == kFileList)
            FileListDoubleClicked(hwnd);
        else if (code == LBN_DBLCLK)
            UtilityChosen(hwnd);
        else
            return FALSE;
        return TRUE;
    case kInput:
        AppendOperator(hwnd, "< ");
        return TRUE;
    case kOutput:
        AppendOperator(hwnd, "> ");
        return TRUE;
    case kPipe:
        AppendOperator(hwnd, "| ");
        return TRUE;
    case kNewWindow:
        // The toggled setting is mirrored in the check box, and the focus goes back to the line.
        SetNewWindow(!NewWindow());
        CheckDlgButton(hwnd, kNewWindow, NewWindow() ? BST_CHECKED : BST_UNCHECKED);
        FocusEnd(s.commandBox);
        return TRUE;
    case kHelpButton:
        ShowHelpIndex(hwnd);
        return TRUE;
    case kExit:
        PostMessage(hwnd, WM_CLOSE, 0, 0);
        return TRUE;
    case kPrefs:
        OpenPreferences(hwnd);
        AfterPreferences(hwnd);
        return TRUE;
    case kScrollDown:
        ScrollOutput(WM_VSCROLL, SB_LINEDOWN);
        return TRUE;
    case kScrollUp:
        ScrollOutput(WM_VSCROLL, SB_LINEUP);
        return TRUE;
    case kScrollLeft:
        ScrollOutput(WM_HSCROLL, SB_LINEUP);
        return TRUE;
    case kScrollRight:
        ScrollOutput(WM_HSCROLL, SB_LINEDOWN);
        return TRUE;
    default:
        return TRUE;
    }
}

// A result of 0 means the line is over: a command-line run closes, ending the program, and an
// interactive bar is enabled again. Any other result leaves the bar disabled. In every case the
// directory is reread, the file list refreshed and the pipe file deleted.
void OnExecute(HWND hwnd, LPARAM lParam) {
    int result = ExecuteCommandLine(hwnd, reinterpret_cast<const char*>(lParam));
    if (result == 0) {
        // The line is over: the command bar takes input again.
        if (S().startedWithCommandLine)
            PostMessage(hwnd, WM_CLOSE, 0, 0);
        else
            EnableWindow(hwnd, TRUE);
    }
    ReadCurrentDirectory();
    RefreshFileList(hwnd);
    DeletePipeFile();
}

// Collects the entries in list order, index 0 first, which is the newest line since submits insert
// at the top. Each buffer is one byte longer than the reported length and is cut at its first NUL.
std::vector<std::string> HistoryLines() {
    std::vector<std::string> lines;
    LRESULT count = SendMessage(S().commandBox, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::string line(static_cast<std::size_t>(SendMessage(S().commandBox, CB_GETLBTEXTLEN,
                                                              static_cast<WPARAM>(i), 0)) +
                             1,
                         '\0');
        SendMessage(S().commandBox, CB_GETLBTEXT, static_cast<WPARAM>(i),
                    reinterpret_cast<LPARAM>(line.data()));
        line.resize(line.find('\0'));
        lines.push_back(line);
    }
    return lines;
}

// Interactive runs save the window position (unless minimised or command-line style) and, when
// kept permanently, the history. The class icon that WinMain replaced is put back. The output
// registration is cleared before the output is freed. The quit code is 1 for a command-line run
// that did not complete and 0 otherwise, and WinMain returns it.
void OnClose(HWND hwnd) {
    Shell& s = S();
    // A command-line run leaves the settings as it found them.
    if (!s.startedWithCommandLine) {
        if (!IsIconic(hwnd) && s.style != WindowStyle::CommandLine) {
            RECT rect;
            GetWindowRect(hwnd, &rect);
            StorePosition(POINT{rect.left, rect.top});
        }
        if (s.permanentHistory)
            WriteHistory(HistoryLines());
    }
    CloseHelp(hwnd);
    if (!s.startedWithCommandLine)
        SetClassWord(hwnd, GCW_HICON, s.oldIcon);
    SetMainOutputWindow(nullptr);
    s.output.reset();
    DestroyWindow(hwnd);
    s.main = nullptr;
    PostQuitMessage(s.startedWithCommandLine && !CommandLineCompleted() ? 1 : 0);
}

// Fills the client area with light grey and draws a sunken bevel: dark lines along the top and
// left at 3 pixels in, and white lines along the bottom and right at 2 pixels in. The old pen is
// selected back before the created pen is deleted.
void PaintCommandLineFrame(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(hdc, &client, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    HPEN shadow = CreatePen(PS_SOLID, 1, RGB(0x50, 0x50, 0x50));
    HGDIOBJ previous = SelectObject(hdc, shadow);
    MoveTo(hdc, 3, 3);
    LineTo(hdc, client.right - 2, 3);
    MoveTo(hdc, 3, 3);
    LineTo(hdc, 3, client.bottom - 2);
    SelectObject(hdc, GetStockObject(WHITE_PEN));
    MoveTo(hdc, 3, client.bottom - 2);
    LineTo(hdc, client.right - 2, client.bottom - 2);
    MoveTo(hdc, client.right - 2, 3);
    LineTo(hdc, client.right - 2, client.bottom - 1);
    SelectObject(hdc, previous);
    DeleteObject(shadow);
    EndPaint(hwnd, &ps);
}

} // namespace

// A function-local static, so there is one Shell for the process, made on the first call.
Shell& S() {
    static Shell shell;
    return shell;
}

void SetCommandText(const std::string& text) {
    SetWindowText(S().commandBox, text.c_str());
    // An emptied box starts the history keys from the newest line again.
    if (text.empty())
        SendMessage(S().commandBox, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

// Both offsets are cut to 16 bits by MAKELONG.
void SelectInBox(std::size_t start, std::size_t end) {
    SendMessage(S().commandBox, CB_SETEDITSEL, 0,
                MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end)));
}

// Any non-empty command line makes a command-line run. The window is never shown, messages are
// disabled, and new windows are off. Every stage, the first included, must name a utility. The
// line then runs through a posted execute message, so it only starts inside the message loop after
// initialisation.
int WinMain(HINSTANCE instance, HINSTANCE, LPCSTR commandLine, int show) {
    Shell& s = S();
    s.instance = instance;
    s.startedWithCommandLine = commandLine != nullptr && *commandLine != '\0';
    s.commandLine = commandLine ? commandLine : "";
    HWND main = CreateMainWindow(nullptr, StoredStyle());
    if (main == nullptr)
        return 1;
    // The replaced class icon is kept in oldIcon so that OnClose can restore it.
    if (!s.startedWithCommandLine)
        s.oldIcon = SetClassWord(main, GCW_HICON,
                                 reinterpret_cast<LONG_PTR>(LoadIcon(instance, "VeskIcon")));
    if (s.startedWithCommandLine) {
        SetNewWindow(false);
        EnableMessages(false);
        WordRange unknown;
        if (FindUnknownStage(s.commandLine, true, unknown)) {
            // Nothing runs when any stage names no utility.
            ShowError(main, "Unknown command");
            PostMessage(main, WM_CLOSE, 0, 0);
        } else {
            PostMessage(main, kExecuteMessage, 0, reinterpret_cast<LPARAM>(s.commandLine.c_str()));
        }
    } else {
        ShowWindow(main, show);
        UpdateWindow(main);
    }
    MSG msg;
    // GetMessage answers false on WM_QUIT, whose wParam holds the code that OnClose passed to
    // PostQuitMessage.
    while (GetMessage(&msg, nullptr, 0, 0)) {
        if (TranslateMainWindowMessage(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

// Accelerators apply only to messages for the main window or its children. Everything else then
// goes through dialog keyboard handling, which turns Enter and Escape into IDOK and IDCANCEL. A
// message either step takes is not dispatched again, and with no main window nothing is taken.
bool TranslateMainWindowMessage(MSG& msg) {
    HWND current = S().main;
    if (current == nullptr)
        return false;
    if ((msg.hwnd == current || IsChild(current, msg.hwnd)) &&
        TranslateAccelerator(current, S().accelerators, &msg))
        return true;
    return IsDialogMessage(current, &msg) != FALSE;
}

void SetCommandLineOutput(void (*write)(const char* text, std::size_t length),
                          std::FILE* stream) {
    S().writeOutput = write;
    S().outputStream = stream;
}

// Keeps the existing window when the requested style equals the stored one. Otherwise the old
// window is hidden and destroyed later by a posted kCloseMessage. s.style is set before
// CreateDialog because InitMainWindow reads it during creation. A replacement is shown here; the
// first window is shown by WinMain.
HWND CreateMainWindow(HWND existing, WindowStyle style) {
    Shell& s = S();
    WindowStyle stored = StoredStyle();
    if (existing != nullptr && style == stored)
        return existing;
    if (existing != nullptr) {
        if (stored != WindowStyle::CommandLine) {
            SetMainOutputWindow(nullptr);
            s.output.reset();
        }
        ShowWindow(existing, SW_HIDE);
        PostMessage(existing, kCloseMessage, 0, 0);
    }
    s.style = style;
    s.accelerators = LoadAccelerators(s.instance, "VeskAccels");
    HWND main = CreateDialog(s.instance, ResourceOf(style), nullptr, VESKPROC);
    s.main = main;
    if (existing != nullptr && main != nullptr) {
        ShowWindow(main, SW_SHOWNORMAL);
        UpdateWindow(main);
    }
    return main;
}

HWND MainWindow() {
    return S().main;
}

WindowStyle CurrentStyle() {
    return S().style;
}

// Answers TRUE for handled messages and FALSE to leave them to the dialog defaults.
BOOL VESKPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return InitMainWindow(hwnd);
    case WM_COMMAND:
        return OnCommand(hwnd, CommandId(wParam), CommandCode(lParam));
    case WM_SYSCOMMAND:
        if (wParam == kAbout) {
            OpenDialog(S().instance, "ABOUT", hwnd, ABOUTDLGPROC);
            return TRUE;
        }
        if (wParam == kPreferences) {
            OpenPreferences(hwnd);
            AfterPreferences(hwnd);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        OnClose(hwnd);
        return TRUE;
    case WM_GETMINMAXINFO: {
        // Maximising centres the window without enlarging it.
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        const RECT& created = S().windowRect;
        int width = created.right - created.left;
        int height = created.bottom - created.top;
        info->ptMaxSize = {width, height};
        info->ptMaxTrackSize = {width, height};
        // A window created 400x300 on a 1024x768 screen is maximised at (312, 234) and keeps its
        // size.
        info->ptMaxPosition = {(GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                               (GetSystemMetrics(SM_CYSCREEN) - height) / 2};
        return TRUE;
    }
    case WM_PAINT:
        // Only the command-line-style main window paints its own bevelled frame.
        if (S().style == WindowStyle::CommandLine && hwnd == S().main)
            PaintCommandLineFrame(hwnd);
        return FALSE;
    case WM_DROPFILES:
        FilesDropped(hwnd, reinterpret_cast<HDROP>(wParam));
        return TRUE;
    case kCloseMessage:
        // Destroys a replaced main window directly, without OnClose's saving or quit message.
        DestroyWindow(hwnd);
        return TRUE;
    case kExecuteMessage:
        OnExecute(hwnd, lParam);
        return TRUE;
    default:
        return FALSE;
    }
}

// Converts the control's screen top-left to the dialog's client coordinates and shifts it by dx
// and dy, keeping its size and z-order.
void MoveControl(HWND dialog, HWND control, int dx, int dy) {
    RECT rect;
    GetWindowRect(control, &rect);
    POINT corner{rect.left, rect.top};
    ScreenToClient(dialog, &corner);
    SetWindowPos(control, nullptr, corner.x + dx, corner.y + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void ApplyPreferences(bool permanentHistory, bool newWindow, WORD bufferSize) {
    S().permanentHistory = permanentHistory;
    SetNewWindow(newWindow);
    SetWindowBufferSize(bufferSize);
    // The buffer size of an existing output window changes at once; without one, only the setting
    // is stored.
    if (S().output)
        S().output->SetBufferSize(bufferSize);
}

bool PermanentHistory() {
    return S().permanentHistory;
}
