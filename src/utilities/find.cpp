// find: lists the plain files below directories whose names match a pattern
// and whose size and date pass a small expression.
//
//   find [DIRECTORY...] [EXPRESSION] [> OUTPUT]
//
//   -name PATTERN  the walk returns only names that match (case ignored)
//   -size [+-]N    size in bytes greater than, less than or equal to N
//   -mtime [+-]N   age in calendar days greater than, less than or equal to N
//   -newer FILE    written on a later day than FILE
//   -a, -o, ( )    AND, OR and groups, each operator binding its neighbours
//
// Without a directory the current one is searched. Each file is written with
// its full path, a subdirectory's files before its parent's; hidden files,
// hidden and read-only directories and linked directories are passed over.
// A directory that cannot be read, or that is not there, is reported, the
// walk goes on and the search fails. When nothing is listed, "No files found"
// is written. A progress dialog shows the directory being searched and can
// cancel the search. The walk keeps its own stack: a tree of any depth is
// searched.
#include "utilities/find.h"

#include "command/arg_scanner.h"
#include "command/dialog_support.h"
#include "command/dir_lister.h"
#include "command/executor.h"
#include "output/messages.h"
#include "output/progress_dialog.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/dlg_dir.h"
#include "platform/host/dos_clock.h"
#include "platform/host/dos_drives.h"
#include "platform/host/dos_files.h"
#include "platform/core/system.h"
#include "platform/core/window.h"
#include "utilities/file_types.h"
#include "utilities/find_expression.h"
#include "utilities/stage_io.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::int64_t DayNumber(const DosDate& date) {
    return FindDayNumber(date.year, date.month, date.day);
}

// The tests of one search, ready for its files.
class FindTests {
  public:
    explicit FindTests(const FindExpression& expression) : m_expression(expression) {
        m_today = DayNumber(DosGetDate());
        for (int slot = 0; slot < FindExpression::kTestsPerKind; ++slot)
            m_newerAges[static_cast<std::size_t>(slot)] = NewerAge(slot);
    }

    bool Pass(const TreeLister& file) const {
        std::vector<int> row;
        for (const FindItem& item : m_expression.Items()) {
            switch (item.kind) {
            case FindItemKind::Name:
                break;
            case FindItemKind::Open:
                row.push_back(kFindOpen);
                break;
            case FindItemKind::Close:
                row.push_back(kFindClose);
                break;
            case FindItemKind::And:
                row.push_back(kFindAnd);
                break;
            case FindItemKind::Or:
                row.push_back(kFindOr);
                break;
            default:
                row.push_back(TestPasses(item, file) ? kFindPassed : kFindFailed);
                break;
            }
        }
        return FindRowPasses(std::move(row));
    }

  private:
    // The age of a -newer file; none, after a message, when it cannot be found
    // (its test then fails for every file).
    std::optional<std::int64_t> NewerAge(int slot) const {
        const std::optional<std::string>& name = m_expression.Argument(FindItemKind::Newer, slot);
        if (!name)
            return std::nullopt;
        WORD date = 0;
        WORD time = 0;
        if (name->empty() || !DosGetFileDateTime(*name, date, time)) {
            ShowError(MessageOwner(), "FIND:  Unable to locate %s", name->c_str());
            return std::nullopt;
        }
        return AgeOf(UnpackDosDate(date));
    }

    std::int64_t AgeOf(const DosDate& date) const {
        std::int64_t age = m_today - DayNumber(date);
        return age > 0 ? age : 0;
    }

    bool TestPasses(const FindItem& item, const TreeLister& file) const {
        DosDate date;
        file.EntryDate(date.day, date.month, date.year);
        date.year += 1900;
        std::int64_t age = AgeOf(date);
        if (item.kind == FindItemKind::Newer) {
            const std::optional<std::int64_t>& newer =
                m_newerAges[static_cast<std::size_t>(item.slot)];
            return newer && age < *newer;
        }
        std::optional<FindComparison> comparison = m_expression.Comparison(item.kind, item.slot);
        if (!comparison)
            return false;
        if (item.kind == FindItemKind::Mtime)
            return comparison->Holds(age);
        std::uint64_t size = file.EntrySize();
        // A size beyond the signed range is larger than any number that fits.
        if (size > static_cast<std::uint64_t>(INT64_MAX))
            return comparison->sign == '+';
        return comparison->Holds(static_cast<std::int64_t>(size));
    }

    const FindExpression& m_expression;
    std::int64_t m_today = 0;
    std::array<std::optional<std::int64_t>, FindExpression::kTestsPerKind> m_newerAges;
};

// Files between two polls of the progress dialog: a poll costs more than a
// file, and the dialog still answers within milliseconds.
constexpr unsigned kPollInterval = 256;

// One run's search over its directories.
class FindSearch {
  public:
    FindSearch(const FindExpression& expression, StageOutput& output, CancelDlg& progress)
        : m_expression(expression), m_tests(expression), m_output(output), m_progress(progress) {}

    void Run() {
        std::vector<std::string> directories = m_expression.Directories();
        if (directories.empty())
            directories.push_back(DosGetCurrentDirectory());
        for (const std::string& directory : directories) {
            m_progress.SetText(("Scanning " + directory + " ...").c_str());
            if (!SearchDirectory(directory))
                return;
        }
    }

    std::uint64_t Found() const { return m_found; }
    // A directory was not there or could not be read (reported).
    bool Failed() const { return m_failed; }

  private:
    // Walks a directory once per -name pattern; false when the search must end.
    bool SearchDirectory(const std::string& directory) {
        unsigned attributes = 0;
        if (!DosGetFileAttributes(directory, attributes)) {
            ShowError(MessageOwner(), "FIND:  Unable to locate %s", directory.c_str());
            m_failed = true;
            return m_progress.Poll() == 0;
        }
        if ((attributes & FA_DIREC) == 0)
            return m_progress.Poll() == 0; // a plain file holds no files
        const std::optional<std::string>& first = m_expression.Argument(FindItemKind::Name, 0);
        if (!Walk(directory, first.value_or("*")))
            return false;
        const std::optional<std::string>& second = m_expression.Argument(FindItemKind::Name, 1);
        return !second || Walk(directory, *second);
    }

    bool Walk(const std::string& directory, const std::string& pattern) {
        TreeLister lister(pattern, FA_RDONLY | FA_ARCH, directory, true);
        lister.OnUnreadableDirectory([this](const std::string& unreadable) {
            ShowError(MessageOwner(), "FIND:  Cannot read directory %s", unreadable.c_str());
            m_failed = true;
        });
        std::string line;
        unsigned files = 0;
        while (const char* path = lister.NextInTree()) {
            if (files++ % kPollInterval == 0 && m_progress.Poll() != 0)
                return false;
            if (!m_tests.Pass(lister))
                continue;
            line.assign(path).push_back('\n');
            if (!m_output.Write(line))
                return false;
            ++m_found;
        }
        return m_progress.Poll() == 0;
    }

    const FindExpression& m_expression;
    FindTests m_tests;
    StageOutput& m_output;
    CancelDlg& m_progress;
    std::uint64_t m_found = 0;
    bool m_failed = false;
};

} // namespace

const Utility kFindUtility = {"find", "\tFind files", 1, FINDDLGPROC, FindRun};

int FindRun(const char* stageText) {
    FindExpression expression;
    expression.Parse(stageText);
    if (!expression.MissingArgument().empty()) {
        ShowError(MessageOwner(), "FIND:  %s must be followed by its argument",
                  expression.MissingArgument().c_str());
        return 0;
    }
    if (expression.Refused())
        return 0;
    ArgScanner scanner(stageText);
    StageOutput output(scanner.OutputName());
    if (!output.Available())
        return 0;
    CancelDlgProfile progress(output.Window(), "find", "Scanning directory...");
    progress.Show();
    FindSearch search(expression, output, progress);
    search.Run();
    if (search.Found() == 0)
        output.Write("No files found\n");
    return output.Close() && !search.Failed() ? 1 : 0;
}

namespace {

// Controls of the find dialog.
constexpr int kFindParameters = 940;
constexpr int kFilenameBox = 360;
constexpr int kSearchPathList = 240;
constexpr int kSearchPathDirectory = 200;
constexpr int kAddDirectoryButton = 150;
constexpr int kOpenButton = 470;
constexpr int kAndButton = 110;
constexpr int kOrButton = 880;
constexpr int kCloseButton = 1020;
constexpr int kSizeBox = 1100;
constexpr int kSizeEqual = 1110;
constexpr int kSizeSmaller = 1120;
constexpr int kSizeLarger = 1130;
constexpr int kTimeBox = 550;
constexpr int kTimeEqual = 560;
constexpr int kTimeLater = 570;
constexpr int kTimeEarlier = 580;
constexpr int kNewerList = 340;
constexpr int kNewerDirectory = 300;
constexpr int kFindHelp = 400;

constexpr std::size_t kLongestJoin = 510;
constexpr UINT kDirectoriesOnly = DDL_EXCLUSIVE | DDL_DRIVES | DDL_DIRECTORY;
constexpr UINT kFilesAndDirectories = DDL_DRIVES | DDL_DIRECTORY;

// A test box with its three sign buttons: Equal, the "-" button and the "+"
// button.
struct SignedBox {
    FindItemKind kind;
    int box;
    int equal;
    int minus;
    int plus;
};
constexpr SignedBox kSizeControls = {FindItemKind::Size, kSizeBox, kSizeEqual, kSizeSmaller,
                                     kSizeLarger};
constexpr SignedBox kTimeControls = {FindItemKind::Mtime, kTimeBox, kTimeEqual, kTimeEarlier,
                                     kTimeLater};

std::string ItemTextOf(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    std::string text(static_cast<std::size_t>(GetWindowTextLength(item)) + 1, '\0');
    text.resize(
        static_cast<std::size_t>(GetWindowText(item, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Adds a word to a space-separated list.
void AppendWord(std::string& list, const std::string& word) {
    if (!list.empty())
        list += ' ';
    list += word;
}

std::string Unsigned(const std::string& argument) {
    return !argument.empty() && (argument[0] == '+' || argument[0] == '-') ? argument.substr(1)
                                                                           : argument;
}

// The find dialog keeps an expression of its own, re-read from the Parameters
// box after every edit there and rewritten into it after every other control.
class FindDialog {
  public:
    BOOL Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            Start(dialog, reinterpret_cast<std::string*>(lParam));
            return TRUE;
        }
        if (message == WM_CLOSE) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        if (message != WM_COMMAND)
            return FALSE;
        return Command(CommandId(wParam), CommandCode(lParam)) ? TRUE : FALSE;
    }

  private:
    void Start(HWND dialog, std::string* result) {
        m_dialog = dialog;
        m_result = result;
        if (m_result != nullptr)
            m_result->clear();
        m_expression.Clear();
        m_directories.clear();
        m_currentDirectory.clear();
        m_newerDirectory.clear();
        m_focus = 0;
        m_updating = m_reparsing = false;
        CenterDialog(dialog);
        ListInto(kNewerList, kNewerDirectory, kFilesAndDirectories, "*.*");
        ListInto(kSearchPathList, kSearchPathDirectory, kDirectoriesOnly, "*.*");
        SendDlgItemMessage(dialog, kFindParameters, EM_LIMITTEXT, 1024, 0);
        SendDlgItemMessage(dialog, kTimeBox, EM_LIMITTEXT, 5, 0);
        SetParameters("");
        FillFileTypes(GetDlgItem(dialog, kFileTypeCombo));
    }

    bool ListInto(int list, int label, UINT kinds, std::string request) {
        return DlgDirList(m_dialog, request, list, label, kinds) != 0;
    }

    bool Command(int id, WORD code) {
        switch (id) {
        case kFindParameters:
            if (code == EN_CHANGE && !m_updating)
                Reparse();
            return true;
        case kFilenameBox:
            if (code == EN_CHANGE && !m_reparsing) {
                std::string name = ItemTextOf(m_dialog, kFilenameBox);
                SetTest(FindItemKind::Name,
                        name.empty() ? std::nullopt : std::optional<std::string>(name));
            }
            return true;
        case kSizeBox:
        case kTimeBox:
            if (code == EN_CHANGE && !m_reparsing)
                SignedBoxChanged(id == kSizeBox ? kSizeControls : kTimeControls);
            return true;
        case kSizeEqual:
        case kSizeSmaller:
        case kSizeLarger:
            SignClicked(kSizeControls, id);
            return true;
        case kTimeEqual:
        case kTimeEarlier:
        case kTimeLater:
            SignClicked(kTimeControls, id);
            return true;
        case kOpenButton:
            InsertOperator("(");
            return true;
        case kAndButton:
            InsertOperator("-a");
            return true;
        case kOrButton:
            InsertOperator("-o");
            return true;
        case kCloseButton:
            InsertOperator(")");
            return true;
        case kAddDirectoryButton:
            AddDirectory();
            return true;
        case kAddTypeButton:
            AddFileType();
            return true;
        case kFileTypeCombo:
            return ListCommand(id, code, CBN_SETFOCUS, CBN_KILLFOCUS, CBN_SELCHANGE);
        case kSearchPathList:
        case kNewerList:
            return ListCommand(id, code, LBN_SETFOCUS, LBN_KILLFOCUS, LBN_DBLCLK);
        case IDOK:
            Ok();
            return true;
        case IDCANCEL:
            EndDialog(m_dialog, 0);
            return true;
        case kFindHelp:
            ShowHelp(m_dialog, help::kFind);
            return true;
        default:
            return false;
        }
    }

    // Focus tracking and the action of a list (a double click, or a choice
    // in the file types).
    bool ListCommand(int id, WORD code, WORD setFocus, WORD killFocus, WORD action) {
        if (code == setFocus)
            m_focus = id;
        else if (code == killFocus && m_focus == id)
            m_focus = 0;
        else if (code == action)
            ListAction(id);
        else
            return false;
        return true;
    }

    void ListAction(int id) {
        if (id == kFileTypeCombo)
            FileTypeChosen();
        else if (id == kSearchPathList)
            SearchPathOpened();
        else
            NewerOpened();
    }

    void Ok() {
        if (m_focus != 0) {
            ListAction(m_focus);
            return;
        }
        if (m_result != nullptr)
            *m_result = "find " + ItemTextOf(m_dialog, kFindParameters);
        EndDialog(m_dialog, 1);
    }

    void SetParameters(const std::string& text) {
        m_updating = true;
        SetDlgItemText(m_dialog, kFindParameters, text.c_str());
        m_updating = false;
    }

    // The Parameters box from the directories and the items.
    void Rebuild() {
        std::string join;
        for (const FindItem& item : m_expression.Items()) {
            std::string text = m_expression.ItemText(item) + " ";
            if (join.size() + text.size() <= kLongestJoin)
                join += text;
        }
        SetParameters(m_directories.empty() ? join : m_directories + " " + join);
    }

    void Reparse() {
        m_reparsing = true;
        m_expression.Parse("find " + ItemTextOf(m_dialog, kFindParameters));
        m_directories.clear();
        for (const std::string& directory : m_expression.Directories())
            AppendWord(m_directories, QuoteArgument(directory));
        ShowSignedBox(kSizeControls);
        ShowSignedBox(kTimeControls);
        const std::optional<std::string>& name = m_expression.Argument(FindItemKind::Name, 0);
        if (name)
            SetDlgItemText(m_dialog, kFilenameBox, name->c_str());
        m_reparsing = false;
    }

    void ShowSignedBox(const SignedBox& controls) {
        for (int id : {controls.equal, controls.minus, controls.plus})
            CheckDlgButton(m_dialog, id, BST_UNCHECKED);
        const std::optional<std::string>& argument = m_expression.Argument(controls.kind, 0);
        if (!argument)
            return;
        char sign = argument->empty() ? 0 : (*argument)[0];
        CheckDlgButton(m_dialog,
                       sign == '+'   ? controls.plus
                       : sign == '-' ? controls.minus
                                     : controls.equal,
                       BST_CHECKED);
        std::string number = Unsigned(*argument);
        bool digits = !number.empty() && number[0] >= '0' && number[0] <= '9';
        SetDlgItemText(m_dialog, controls.box, digits ? number.c_str() : "");
    }

    void SetTest(FindItemKind kind, std::optional<std::string> argument) {
        m_expression.SetArgument(kind, 0, std::move(argument));
        Rebuild();
    }

    std::string CheckedSign(const SignedBox& controls) const {
        if (IsDlgButtonChecked(m_dialog, controls.minus))
            return "-";
        return IsDlgButtonChecked(m_dialog, controls.plus) ? "+" : "";
    }

    void SignedBoxChanged(const SignedBox& controls) {
        std::string number = ItemTextOf(m_dialog, controls.box);
        SetTest(controls.kind, number.empty()
                                   ? std::nullopt
                                   : std::optional<std::string>(CheckedSign(controls) + number));
    }

    void SignClicked(const SignedBox& controls, int id) {
        CheckRadioButton(m_dialog, std::min({controls.equal, controls.minus, controls.plus}),
                         std::max({controls.equal, controls.minus, controls.plus}), id);
        const std::optional<std::string>& argument = m_expression.Argument(controls.kind, 0);
        if (!argument)
            return;
        std::string sign = id == controls.minus ? "-" : id == controls.plus ? "+" : "";
        SetTest(controls.kind, sign + Unsigned(*argument));
    }

    void InsertOperator(const char* text) {
        HWND box = GetDlgItem(m_dialog, kFindParameters);
        m_updating = true;
        SendMessage(box, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text));
        m_updating = false;
        PostMessage(m_dialog, WM_COMMAND, kFindParameters, MAKELONG(HwndToWord(box), EN_CHANGE));
        SetFocus(box);
    }

    void AddDirectory() {
        std::string directory =
            m_currentDirectory.empty() ? DosGetCurrentDirectory() : m_currentDirectory;
        AppendWord(m_directories, QuoteArgument(directory));
        Rebuild();
        FocusEnd(GetDlgItem(m_dialog, kFindParameters));
    }

    void AddFileType() {
        HWND combo = GetDlgItem(m_dialog, kFileTypeCombo);
        SendMessage(combo, CB_RESETCONTENT, 0, 0);
        RunAddFileType(MessageOwner());
        FillFileTypes(combo);
        FocusEnd(GetDlgItem(m_dialog, kFindParameters));
    }

    // A test of a kind added from a list: the first free one, or a beep and
    // a message when both are in use.
    void AddListedTest(FindItemKind kind, const std::string& argument, const char* full) {
        std::optional<int> slot = m_expression.FreeSlot(kind);
        if (!slot) {
            MessageBeep(0);
            ShowError(m_dialog, "%s", full);
            return;
        }
        m_expression.SetArgument(kind, *slot, argument);
        Rebuild();
    }

    void FileTypeChosen() {
        LRESULT index = SendDlgItemMessage(m_dialog, kFileTypeCombo, CB_GETCURSEL, 0, 0);
        if (index < 0)
            return;
        char type[256] = {};
        SendDlgItemMessage(m_dialog, kFileTypeCombo, CB_GETLBTEXT, static_cast<WPARAM>(index),
                           reinterpret_cast<LPARAM>(type));
        AddListedTest(FindItemKind::Name, type,
                      "FIND: No more than two file\nnames may be entered");
    }

    void SearchPathOpened() {
        std::string selection;
        if (DlgDirSelect(m_dialog, selection, kSearchPathList) &&
            ListInto(kSearchPathList, kSearchPathDirectory, kDirectoriesOnly, selection + "*.*"))
            m_currentDirectory = DosGetCurrentDirectory();
    }

    void NewerOpened() {
        std::string selection;
        if (DlgDirSelect(m_dialog, selection, kNewerList)) {
            if (ListInto(kNewerList, kNewerDirectory, kFilesAndDirectories, selection + "*.*")) {
                m_newerDirectory = DosGetCurrentDirectory();
                if (m_newerDirectory.back() != '/')
                    m_newerDirectory += '/';
            }
            return;
        }
        if (selection.empty())
            return;
        AddListedTest(FindItemKind::Newer, m_newerDirectory + selection,
                      "FIND: No more than two 'newer'\ncommands may be entered.");
        FocusEnd(GetDlgItem(m_dialog, kFindParameters));
    }

    HWND m_dialog = nullptr;
    std::string* m_result = nullptr;
    FindExpression m_expression;
    std::string m_directories; // as they stand in the Parameters box
    std::string m_currentDirectory;
    std::string m_newerDirectory;
    int m_focus = 0;          // the list that has the focus, 0 for none
    bool m_updating = false;  // the dialog writes the Parameters box
    bool m_reparsing = false; // the Parameters box is read back into the controls
};

} // namespace

BOOL FINDDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static FindDialog find;
    return find.Handle(dialog, message, wParam, lParam);
}
