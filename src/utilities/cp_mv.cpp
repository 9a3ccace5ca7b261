// cp and mv: copy and move files and directory trees.
//
//   cp SOURCE... TARGET
//   mv SOURCE... TARGET
//
// The last name is the target. Wildcards expand to files and directories.
// With an existing target directory the sources go into it; with one plain
// file and no such directory the target is the new file's name; otherwise the
// target directory is created. A directory source goes, with its tree, into
// TARGET/NAME. Trees leave out hidden and system entries, never enter a linked
// directory and make each link again as a link. Copies keep the permission
// bits and the time of their originals.
//
// mv renames where it can; across file systems it copies, makes sure the copy
// is on the disk, and only then deletes the original. A tree is moved file by
// file, and each emptied source directory is removed.
//
// Neither ever copies or moves a file onto itself, nor a directory into its
// own tree. A source that names nothing (a missing name, a wildcard that
// matched nothing) is reported before anything is done, and nothing is done.
// The first failure ends the run; what was done so far stays.
#include "utilities/cp_mv.h"

#include "command/arg_scanner.h"
#include "command/dialog_support.h"
#include "command/executor.h"
#include "command/path_helpers.h"
#include "command/utility_dialog.h"
#include "output/messages.h"
#include "output/progress_dialog.h"
#include "output/wstdio.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/dlg_dir.h"
#include "platform/host/dos_drives.h"
#include "platform/host/dos_files.h"
#include "platform/host/dos_find.h"
#include "platform/host/host_copy.h"
#include "platform/core/window.h"
#include "utilities/file_copy.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Tree entries and wildcard results: files and directories, read-only ones
// too; no hidden or system entries.
constexpr unsigned kTransferEntries = FA_DIREC | FA_ARCH | FA_RDONLY;

struct Mode {
    const char* utility; // the command word and the progress caption
    const char* verb;    // for the messages: "copy", "move"
    bool move;
};

constexpr Mode kCopy{"cp", "copy", false};
constexpr Mode kMove{"mv", "move", true};

// One run's work on its sources: the progress dialog and the rules of the
// mode. Every operation answers false once the run must end (after its
// message, or after a cancel).
class Transfer {
  public:
    Transfer(const Mode& mode, CancelDlg& progress) : m_mode(mode), m_progress(progress) {}

    bool Source(const std::string& source, const std::string& target, bool targetIsDirectory);

  private:
    bool Cancelled() { return m_progress.Poll() != 0; }
    void Show(const char* doing, const std::string& name) {
        m_progress.SetText((doing + name).c_str());
    }
    // The messages of a tree belong to no window for cp, to the main window
    // for mv.
    HWND TreeOwner() const { return m_mode.move ? MessageOwner() : nullptr; }

    bool File(const std::string& source, const std::string& destination);
    bool MoveFile(const std::string& source, const std::string& destination);
    bool Link(const std::string& source, const std::string& destination);
    bool CopyLink(const std::string& source, const std::string& destination);
    bool Directory(const std::string& source, const std::string& target);

    // One directory of a tree being worked through: its entries, read at once.
    struct LevelEntry {
        std::string name;
        bool directory;
        bool link;
    };
    struct Level {
        std::string from;
        std::string to;
        std::vector<LevelEntry> entries;
        std::size_t next;
    };
    bool Tree(const std::string& from, const std::string& to);
    bool EnterLevel(const std::string& from, const std::string& to, std::vector<Level>& levels);
    bool RenameRefused(const std::string& source, const std::string& destination);
    bool DeleteMoved(const std::string& source);

    const Mode& m_mode;
    CancelDlg& m_progress;
};

bool Transfer::Source(const std::string& source, const std::string& target,
                      bool targetIsDirectory) {
    if (!m_mode.move)
        Show("Copying ", source);
    std::string destination = targetIsDirectory ? PathInDirectory(target, source) : target;
    HostKind leads = HostTargetKind(source);
    // A linked directory is never entered; mv moves every link as a link.
    if (HostKindOf(source) == HostKind::Link && (m_mode.move || leads == HostKind::Directory))
        return Link(source, destination);
    if (leads == HostKind::Directory)
        return Directory(source, target);
    return File(source, destination);
}

bool Transfer::File(const std::string& source, const std::string& destination) {
    if (!m_mode.move) {
        Show("Copying ", source);
        return CopyFileToPath(
            source, destination, [this] { return Cancelled(); }, false);
    }
    // A rename would move a FIFO or a device as well: they are refused first.
    HostKind kind = HostKindOf(source);
    if (kind == HostKind::Missing) {
        ShowError(nullptr, "Can't open %s", source.c_str());
        return false;
    }
    if (kind != HostKind::File) {
        ShowError(MessageOwner(), "Can't move %s: not a file or directory", source.c_str());
        return false;
    }
    return MoveFile(source, destination);
}

// A rename replaces its destination without asking: it must not replace the
// source itself (a hard link, a link to it) nor a file a copy could not write.
bool Transfer::RenameRefused(const std::string& source, const std::string& destination) {
    if (DosSameFile(source, destination)) {
        ShowError(MessageOwner(), "%s and %s are the same file", source.c_str(),
                  destination.c_str());
        return true;
    }
    if (DosIsReadOnlyFile(destination)) {
        ShowError(nullptr, "Can't open %s", destination.c_str());
        return true;
    }
    return false;
}

bool Transfer::DeleteMoved(const std::string& source) {
    if (DosDeleteFile(source))
        return true;
    ShowError(MessageOwner(), "Can't delete %s", source.c_str());
    return false;
}

// Within one file system a rename; across file systems a copy that is on the
// disk before the original goes. A cancel after the move leaves it done.
bool Transfer::MoveFile(const std::string& source, const std::string& destination) {
    Show("Moving ", source);
    if (RenameRefused(source, destination))
        return false;
    int error = 0;
    switch (HostRename(source, destination, error)) {
    case RenameResult::Renamed:
        break;
    case RenameResult::OtherFileSystem:
        if (!CopyFileToPath(
                source, destination, [this] { return Cancelled(); }, true) ||
            !DeleteMoved(source))
            return false;
        break;
    case RenameResult::Failed:
        ShowError(MessageOwner(), "Can't move %s: %s", source.c_str(), std::strerror(error));
        return false;
    }
    return !Cancelled();
}

bool Transfer::Link(const std::string& source, const std::string& destination) {
    if (!m_mode.move)
        return CopyLink(source, destination);
    Show("Moving ", source);
    if (RenameRefused(source, destination))
        return false;
    int error = 0;
    switch (HostRename(source, destination, error)) {
    case RenameResult::Renamed:
        break;
    case RenameResult::OtherFileSystem:
        if (!CopyLink(source, destination) || !DeleteMoved(source))
            return false;
        break;
    case RenameResult::Failed:
        ShowError(MessageOwner(), "Can't move %s: %s", source.c_str(), std::strerror(error));
        return false;
    }
    return !Cancelled();
}

bool Transfer::CopyLink(const std::string& source, const std::string& destination) {
    std::string text;
    if (!HostReadLink(source, text)) {
        ShowError(nullptr, "Can't open %s", source.c_str());
        return false;
    }
    int error = 0;
    if (!HostMakeLink(text, destination, error)) {
        ShowError(TreeOwner(), "Can't create %s: %s", destination.c_str(), std::strerror(error));
        return false;
    }
    return true;
}

// A directory source goes into TARGET/NAME; a source that is the target
// itself is passed over.
bool Transfer::Directory(const std::string& source, const std::string& target) {
    std::string from;
    std::string to;
    if (FullPath(source, from) != nullptr && FullPath(target, to) != nullptr && from == to)
        return true;
    std::string directory = PathInDirectory(target, from);
    if (!IsDirectory(directory) && !DosMakeDirectory(directory)) {
        ShowError(MessageOwner(), "Can't create subdirectory %s", directory.c_str());
        return false;
    }
    return Tree(source, directory);
}

// Works through a directory tree into an existing destination directory,
// with a stack of its own: each directory's entries are read first, so moving
// them away does not disturb the reading, and a tree of any depth takes no
// more than its names. A directory that cannot be read, or a subdirectory
// that cannot be made, ends the work.
bool Transfer::Tree(const std::string& from, const std::string& to) {
    std::vector<Level> levels;
    if (!EnterLevel(from, to, levels))
        return false;
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.entries.size()) {
            // A directory that still holds hidden or system entries stays, unreported.
            if (m_mode.move)
                DosRemoveDirectory(level.from);
            levels.pop_back();
            continue;
        }
        const LevelEntry& entry = level.entries[level.next++];
        std::string source = PathInDirectory(level.from, entry.name);
        std::string destination = PathInDirectory(level.to, entry.name);
        if (entry.link) {
            if (!Link(source, destination))
                return false;
        } else if (entry.directory) {
            if (!DosMakeDirectory(destination)) {
                ShowError(TreeOwner(), "Can't create directory %s", destination.c_str());
                return false;
            }
            if (!EnterLevel(source, destination, levels))
                return false;
        } else if (!File(source, destination)) {
            return false;
        }
    }
    return true;
}

// Reads a directory of the tree onto the stack.
bool Transfer::EnterLevel(const std::string& from, const std::string& to,
                          std::vector<Level>& levels) {
    Level level{from, to, {}, 0};
    DosFind find;
    // A directory that can be read shows at least ".": finding nothing at all
    // means it cannot be read, and its tree must not count as done.
    if (!find.First(PathInDirectory(from, "*.*"), kTransferEntries)) {
        ShowError(TreeOwner(), "Can't read %s", from.c_str());
        return false;
    }
    for (bool found = true; found; found = find.Next()) {
        const DosFindRecord& record = find.Record();
        if (record.Name() != "." && record.Name() != "..")
            level.entries.push_back(
                {record.Name(), (record.Attributes() & FA_DIREC) != 0, record.IsLink()});
    }
    levels.push_back(std::move(level));
    return true;
}

// True, after a message, when a directory source would land inside its own
// tree (cp dir dir/sub, cp dir . from dir's parent).
bool GoesIntoItself(const Mode& mode, const std::string& source, const std::string& target) {
    std::string from;
    std::string to;
    if (HostKindOf(source) != HostKind::Directory || FullPath(source, from) == nullptr ||
        FullPath(target, to) == nullptr || from == to)
        return false;
    std::string directory = PathInDirectory(to, from);
    std::string inside = from.back() == '/' ? from : from + "/";
    if (directory != from && directory.rfind(inside, 0) != 0)
        return false;
    ShowError(MessageOwner(), "Can't %s %s into itself", mode.verb, source.c_str());
    return true;
}

// A source named with separators at its end ("sub/", "link/") is the entry
// itself, so that a link stays a link and its name is its last component.
// Roots ("/", "c:/") keep theirs.
std::string EntryName(std::string name) {
    auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
    while (name.size() > 1 && isSeparator(name.back()) &&
           !(name.size() == 3 && DosHasDrivePrefix(name)))
        name.pop_back();
    return name;
}

// The names of the command line; none, after a message for each, when one of
// them is a wildcard that matched nothing (it must not shift the others: the
// last name is the target).
std::optional<std::vector<std::string>> TransferNames(const char* stageText) {
    FileArgScanner scanner(stageText, "", kTransferEntries);
    std::vector<std::string> names;
    bool complete = true;
    while (const char* name = scanner.NextFileName()) {
        if (scanner.NamesNothing()) {
            ShowError(nullptr, "Can't open %s", name);
            complete = false;
        }
        names.emplace_back(name);
    }
    if (!complete)
        return std::nullopt;
    return names;
}

// True, after a message for each, when every source names something.
bool SourcesExist(const std::vector<std::string>& sources) {
    bool exist = true;
    for (const std::string& source : sources) {
        if (HostKindOf(source) == HostKind::Missing) {
            ShowError(nullptr, "Can't open %s", source.c_str());
            exist = false;
        }
    }
    return exist;
}

int RunTransfer(const char* stageText, const Mode& mode) {
    std::optional<std::vector<std::string>> scanned = TransferNames(stageText);
    if (!scanned)
        return 0;
    std::vector<std::string>& names = *scanned;
    if (names.empty())
        return 1;
    if (names.size() == 1) {
        ShowError(MessageOwner(), "%s must have a target", mode.utility);
        return 0;
    }
    std::string target = names.back();
    names.pop_back();
    std::vector<std::string> sources;
    for (const std::string& name : names)
        sources.push_back(EntryName(name));
    if (!SourcesExist(sources))
        return 0;
    for (const std::string& source : sources)
        if (GoesIntoItself(mode, source, target))
            return 0;
    bool targetIsDirectory = IsDirectory(target);
    bool sourceIsDirectory = std::any_of(sources.begin(), sources.end(),
                                         [](const std::string& name) { return IsDirectory(name); });
    if (!targetIsDirectory && (sources.size() > 1 || sourceIsDirectory)) {
        if (!DosMakeDirectory(target)) {
            ShowError(MessageOwner(), "Can't create directory %s", target.c_str());
            return 0;
        }
        targetIsDirectory = true;
    }
    WStdIO* window = CurrentOutputWindow();
    CancelDlgProfile progress(window != nullptr ? window->Window() : nullptr, mode.utility, "");
    Transfer transfer(mode, progress);
    for (const std::string& source : sources) {
        // cp stops between sources on a cancel, as a completed run; mv's
        // moves poll for themselves.
        if (!mode.move && progress.Poll())
            return 1;
        if (!transfer.Source(source, target, targetIsDirectory))
            return 0;
    }
    return 1;
}

// The cp and mv dialogs: sources picked in the From list, the target in the
// To list, both kept in step with the Parameters box.
class TransferDialog {
  public:
    TransferDialog(const char* utility, int helpContext)
        : m_utility(utility), m_helpContext(helpContext) {}

    BOOL Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    // One of the two lists with its directory static, its Change to
    // directory box and the directory it shows.
    struct Side {
        int list;
        int directoryStatic;
        int changeBox;
        bool navigated = false;
        std::string directory; // ends with "/"
    };

    void Start(HWND dialog, LPARAM result);
    void DoubleClicked(Side& side);
    void ShowParameters();
    void ParametersChanged();
    bool ListCommand(Side& side, WORD code);

    const std::string m_utility;
    const int m_helpContext;
    HWND m_dialog = nullptr;
    std::string* m_result = nullptr;
    Side m_from{kFromList, kFromDirectory, kFromChangeBox, false, {}};
    Side m_to{kToList, kToDirectory, kToChangeBox, false, {}};
    Side* m_focused = nullptr;
    std::string m_sources; // each followed by one space
    std::string m_target;
    bool m_updating = false; // the dialog itself sets the Parameters box
};

constexpr UINT kListAttributes = DDL_DIRECTORY | DDL_DRIVES;

std::string CurrentDirectoryWithSlash() {
    std::string directory = DosGetCurrentDirectory();
    if (directory.empty() || directory.back() != '/')
        directory += '/';
    return directory;
}

BOOL TransferDialog::Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        Start(dialog, lParam);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    WORD code = CommandCode(lParam);
    switch (CommandId(wParam)) {
    case kFromList:
        return ListCommand(m_from, code);
    case kToList:
        return ListCommand(m_to, code);
    case kParametersBox:
        if (code == EN_CHANGE && !m_updating)
            ParametersChanged();
        return TRUE;
    case IDOK:
        if (m_focused != nullptr) {
            DoubleClicked(*m_focused);
            return TRUE;
        }
        if (m_result != nullptr)
            *m_result = m_utility + " " + m_sources + m_target;
        EndDialog(dialog, TRUE);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, FALSE);
        return TRUE;
    case kHelpButton:
        ShowHelp(dialog, m_helpContext);
        return TRUE;
    default:
        return FALSE;
    }
}

bool TransferDialog::ListCommand(Side& side, WORD code) {
    if (code == LBN_SETFOCUS)
        m_focused = &side;
    else if (code == LBN_KILLFOCUS && m_focused == &side)
        m_focused = nullptr;
    else if (code == LBN_DBLCLK)
        DoubleClicked(side);
    else
        return FALSE;
    return TRUE;
}

void TransferDialog::Start(HWND dialog, LPARAM result) {
    m_dialog = dialog;
    m_result = reinterpret_cast<std::string*>(result);
    if (m_result != nullptr)
        m_result->clear();
    m_sources.clear();
    m_target.clear();
    m_focused = nullptr;
    m_updating = false;
    CenterDialog(dialog);
    for (Side* side : {&m_from, &m_to}) {
        std::string listing = "*.*";
        DlgDirList(dialog, listing, side->list, side->directoryStatic, kListAttributes);
        CheckDlgButton(dialog, side->changeBox, 1);
        side->navigated = false;
        side->directory = CurrentDirectoryWithSlash();
    }
}

// A directory or drive is opened when the side's box is checked; anything
// else becomes a source (From) or the target (To). After either list has
// wandered, a name is given with the directory of its list.
void TransferDialog::DoubleClicked(Side& side) {
    std::string selection;
    bool directory = DlgDirSelect(m_dialog, selection, side.list);
    if (selection.empty())
        return;
    if (directory && IsDlgButtonChecked(m_dialog, side.changeBox)) {
        std::string listing = selection + "*.*";
        if (DlgDirList(m_dialog, listing, side.list, side.directoryStatic, kListAttributes)) {
            side.navigated = true;
            side.directory = CurrentDirectoryWithSlash();
        }
        return;
    }
    bool drive = selection.back() == ':';
    std::string name = (m_from.navigated || m_to.navigated) && !drive ? side.directory : "";
    name += selection;
    if (drive)
        name += '/';
    else if (name.size() > 1 && name.back() == '/')
        name.pop_back();
    if (&side == &m_from)
        m_sources += QuoteArgument(name) + " ";
    else
        m_target = QuoteArgument(name);
    ShowParameters();
}

void TransferDialog::ShowParameters() {
    m_updating = true;
    SetParamText(GetDlgItem(m_dialog, kParametersBox), "", m_sources + m_target);
    m_updating = false;
}

// Typing in the Parameters box: the last argument is the target, the others
// the sources; a single argument is a source.
void TransferDialog::ParametersChanged() {
    HWND box = GetDlgItem(m_dialog, kParametersBox);
    std::string text(static_cast<std::size_t>(GetWindowTextLength(box)) + 1, '\0');
    text.resize(
        static_cast<std::size_t>(GetWindowText(box, text.data(), static_cast<int>(text.size()))));
    ArgScanner scanner(m_utility + " " + text);
    std::vector<std::string> arguments;
    while (const char* argument = scanner.NextArgument())
        arguments.emplace_back(argument);
    m_sources.clear();
    m_target.clear();
    if (arguments.size() >= 2) {
        m_target = QuoteArgument(arguments.back());
        arguments.pop_back();
    }
    for (const std::string& argument : arguments)
        m_sources += QuoteArgument(argument) + " ";
}

} // namespace

const Utility kCpUtility = {"cp", "\tCopy files", 0, CPDLGPROC, CpRun};
const Utility kMvUtility = {"mv", "\tMove files", 0, MVDLGPROC, MvRun};

int CpRun(const char* stageText) {
    return RunTransfer(stageText, kCopy);
}

int MvRun(const char* stageText) {
    return RunTransfer(stageText, kMove);
}

BOOL CPDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static TransferDialog cp("cp", help::kCp);
    return cp.Handle(dialog, message, wParam, lParam);
}

BOOL MVDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static TransferDialog mv("mv", help::kMv);
    return mv.Handle(dialog, message, wParam, lParam);
}
