// rm: removes files and directories.
//
//   rm [-r] NAME...
//
// A file is removed even when it is read-only; a symbolic link is removed
// itself, never what it points to. A directory is removed when it is empty;
// with -r everything in it that wildcards show (no hidden or system entries) is
// removed first, depth first, so hidden entries keep their directory in place.
// "/", every drive's directory and the home directory are never removed, nor
// a name that ends in "." or ".." after a directory part ("link/.", "sub/..":
// they reach a directory through another name; a bare "." keeps its
// meaning). A name that cannot be removed, or names nothing, is reported and
// ends the run at its level.
//
// The tree walk reads and removes entries relative to each open directory, so
// it never changes the current directory and never enters a link; it keeps
// its own stack, so a tree of any depth goes.
#include "utilities/rm.h"

#include "command/arg_scanner.h"
#include "command/dialog_support.h"
#include "command/executor.h"
#include "command/utility_dialog.h"
#include "output/messages.h"
#include "output/progress_dialog.h"
#include "output/wstdio.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/host/dos_drives.h"
#include "platform/host/dos_files.h"
#include "platform/host/dos_find.h"
#include "platform/host/host_tree.h"
#include "utilities/argument_check.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

constexpr int kRmList = 380;
constexpr int kRmListDirectory = 180;
constexpr int kChangeDirectoryBox = 160;
constexpr int kRecursiveBox = 1000;

// How the removal of a name or of a directory's contents ended.
enum class Outcome { Done, Failed, Cancelled };

std::string WithoutTrailingSeparators(std::string name) {
    while (name.size() > 1 && (name.back() == '/' || name.back() == '\\'))
        name.pop_back();
    return name;
}

// What a wildcard would show inside a directory: plain files, directories and
// links to either; no hidden names, no devices, sockets, FIFOs or dangling links.
bool WildcardShows(const HostEntry& entry) {
    return !DosIsHiddenName(entry.name) &&
           (entry.target == HostKind::File || entry.target == HostKind::Directory);
}

class Remover {
  public:
    Remover(bool recursive, CancelDlg& progress) : m_recursive(recursive), m_progress(progress) {}

    // Removes one name of the command line; false when the run must end (a
    // file that could not be removed, or a cancel).
    bool RemoveName(const std::string& name) {
        if (EndsInDotAfterADirectory(name)) {
            ShowError(MessageOwner(), "Can't remove %s: it ends in \".\" or \"..\"", name.c_str());
            m_failed = true;
            return false;
        }
        m_progress.SetText(("Removing " + name).c_str());
        if (HostKindOf(name) == HostKind::Directory) {
            if (RemoveDirectory(name) == Outcome::Cancelled)
                return false;
        } else if (!DosDeleteFile(WithoutTrailingSeparators(name))) {
            return Fail(name);
        }
        return !m_progress.Poll();
    }

    bool Failed() const { return m_failed; }

    // Reports a name that cannot be removed or names nothing (a wildcard that
    // matched nothing); the run ends there.
    bool Fail(const std::string& name) {
        ShowError(MessageOwner(), "Can't remove %s", name.c_str());
        m_failed = true;
        return false;
    }

  private:
    // "link/.", "link\.", "sub/..", "link/./": the last component, separators
    // at the end aside, is "." or ".." and a directory part stands before it.
    static bool EndsInDotAfterADirectory(const std::string& name) {
        std::string trimmed = WithoutTrailingSeparators(name);
        std::size_t separator = trimmed.find_last_of("/\\");
        if (separator == std::string::npos)
            return false;
        std::string_view last = std::string_view(trimmed).substr(separator + 1);
        return last == "." || last == "..";
    }

    // Refuses a protected directory with its message.
    bool Protected(HostProtectedDirectories::Kind kind) {
        if (kind == HostProtectedDirectories::kRoot)
            ShowError(MessageOwner(), "Cannot remove root directory");
        else if (kind == HostProtectedDirectories::kHome)
            ShowError(MessageOwner(), "Cannot remove home directory");
        return kind != HostProtectedDirectories::kNone;
    }

    // A directory named on the command line; a failure inside it does not end
    // the run (its directory just stays).
    Outcome RemoveDirectory(const std::string& name) {
        std::optional<std::string> full = DosDirectoryPath(name);
        if (!full) {
            Fail(name);
            return Outcome::Failed;
        }
        if (Protected(m_protected.KindOf(*full)))
            return Outcome::Done;
        LeaveIfInside(*full);
        Outcome contents = Outcome::Done;
        if (m_recursive) {
            std::unique_ptr<HostDirectory> directory = HostDirectory::Open(*full);
            if (!directory) {
                Fail(name);
                return Outcome::Failed;
            }
            contents = RemoveContents(std::move(directory), WithoutTrailingSeparators(name));
            if (contents == Outcome::Cancelled)
                return contents;
        }
        bool notEmpty = false;
        if (HostRemoveDirectory(*full, notEmpty))
            return Outcome::Done;
        if (!notEmpty)
            Fail(name);
        else if (!m_recursive)
            ShowError(MessageOwner(), "Directory %s is not empty", name.c_str());
        return notEmpty ? contents : Outcome::Failed;
    }

    // The current directory must not stay inside a directory that goes: it
    // moves to the directory's parent first.
    static void LeaveIfInside(const std::string& full) {
        std::string current = DosGetCurrentDirectory();
        if (current == full || current.rfind(full + "/", 0) == 0)
            DosChangeDirectory(full.substr(0, std::max<std::size_t>(full.find_last_of('/'), 1)));
    }

    // Removes what the walk may remove below a directory, deepest first. A
    // file that cannot go ends its directory's walk; the walks above it go
    // on. Answers Cancelled, or Done whatever failed (reported).
    Outcome RemoveContents(std::unique_ptr<HostDirectory> directory, const std::string& path) {
        HostTreeWalk walk(std::move(directory), path);
        for (HostTreeWalk::Step step; (step = walk.Next()) != HostTreeWalk::Step::End;) {
            const HostEntry& entry = walk.Entry();
            if (step == HostTreeWalk::Step::Unreadable) {
                Fail(walk.Path());
                continue;
            }
            if (step == HostTreeWalk::Step::Left) {
                RemoveLeftDirectory(walk);
                continue;
            }
            if (!WildcardShows(entry))
                continue;
            m_progress.SetText(("Removing " + walk.Path()).c_str());
            if (entry.kind == HostKind::Directory) {
                if (walk.Enter() && Protected(m_protected.KindOf(walk.Directory().Id())))
                    walk.SkipRest();
            } else if (!walk.Directory().RemoveFile(entry.name)) {
                Fail(walk.Path());
                walk.SkipRest();
            }
            if (m_progress.Poll())
                return Outcome::Cancelled;
        }
        return Outcome::Done;
    }

    // A directory the walk has left goes, unless hidden entries keep it or it
    // is protected.
    void RemoveLeftDirectory(HostTreeWalk& walk) {
        HostDirectory& parent = walk.Directory();
        const std::string& name = walk.Entry().name;
        std::optional<HostFileId> id = parent.IdOf(name);
        if (id && m_protected.KindOf(*id) != HostProtectedDirectories::kNone)
            return;
        bool notEmpty = false;
        if (!parent.RemoveDirectory(name, notEmpty) && !notEmpty)
            Fail(walk.Path());
    }

    const bool m_recursive;
    CancelDlg& m_progress;
    const HostProtectedDirectories m_protected;
    bool m_failed = false;
};

HWND ProgressOwner() {
    WStdIO* window = CurrentOutputWindow();
    return window != nullptr ? window->Window() : nullptr;
}

// The rm dialog: Recursive Delete gives -r; with Change to directory unchecked
// a double-clicked directory is taken as a name to remove.
class RmDialog : public UtilityDialog {
  public:
    RmDialog() : UtilityDialog("rm", help::kRm, {kRmList, kRmListDirectory}) {}

  protected:
    void SetDefaults() override {
        CheckDlgButton(Dialog(), kChangeDirectoryBox, 1);
        CheckDlgButton(Dialog(), kRecursiveBox, 0);
    }

    bool OpensDirectories() const override {
        return IsDlgButtonChecked(Dialog(), kChangeDirectoryBox) != 0;
    }

    bool OptionCommand(int id, WORD code) override {
        if (id != kRecursiveBox || code != BN_CLICKED)
            return false;
        SetRecursive(IsDlgButtonChecked(Dialog(), kRecursiveBox) == 0);
        return true;
    }

    void ReadParameters(const std::string& command) override {
        ArgScanner scanner(command, "-r");
        SetRecursive(OptionSwitches(scanner).Has('r'));
        UtilityDialog::ReadParameters(command);
    }

  private:
    void SetRecursive(bool on) {
        CheckDlgButton(Dialog(), kRecursiveBox, on ? 1 : 0);
        m_options = on ? "-r" : "";
    }
};

} // namespace

const Utility kRmUtility = {"rm", "\tRemove files", 0, RMDLGPROC, RmRun};

int RmRun(const char* stageText) {
    FileArgScanner scanner(stageText, "-r", FA_DIREC | FA_ARCH | FA_RDONLY);
    if (!ArgumentsValid(scanner))
        return 0;
    bool recursive = OptionSwitches(scanner).Has('r');
    CancelDlgProfile progress(ProgressOwner(), "rm", "");
    Remover remover(recursive, progress);
    bool goOn = true;
    while (goOn) {
        const char* name = scanner.NextFileName();
        if (name == nullptr)
            break;
        goOn = scanner.NamesNothing() ? remover.Fail(name) : remover.RemoveName(name);
    }
    return goOn && !remover.Failed() ? 1 : 0;
}

BOOL RMDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static RmDialog rm;
    return rm.Handle(dialog, message, wParam, lParam);
}
