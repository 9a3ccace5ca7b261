// ls: lists directories, sorted by name without regard to case.
//
//   ls [-alpr] [NAME...] [> OUTPUT]
//
//   -a  hidden entries too (names beginning with ".")
//   -l  long lines: attributes, size, date, time and name, separated by tabs
//   -p  each name with its directory in front
//   -r  with -l, a directory's size is the total of every file below it
//
// A NAME that is a directory lists its entries; any other NAME is a pattern
// over its directory ("src/*.c"). The lines of all NAMEs are sorted together.
// Devices, FIFOs and sockets are never listed. A NAME that names nothing, and
// a directory that cannot be read (also one that -r walks), is reported and
// fails the run, which lists the rest. A long listing shows a progress dialog
// once it takes a while, and Cancel ends it with what was listed so far.
#include "utilities/ls.h"

#include "command/arg_scanner.h"
#include "command/dialog_support.h"
#include "command/dir_lister.h"
#include "command/executor.h"
#include "command/path_helpers.h"
#include "command/utility_dialog.h"
#include "output/messages.h"
#include "output/progress_dialog.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/dlg_dir.h"
#include "platform/host/dos_drives.h"
#include "platform/host/dos_files.h"
#include "platform/host/host_tree.h"
#include "platform/host/host_walk.h"
#include "platform/core/system.h"
#include "platform/core/window.h"
#include "sortengine/sort_engine.h"
#include "utilities/stage_io.h"

#include <cinttypes>
#include <cstdio>
#include <string>

namespace {

struct LsOptions {
    bool all = false;
    bool longLines = false;
    bool paths = false;
    bool treeSizes = false;
};

// A listing that takes longer than this shows its progress dialog.
constexpr DWORD kProgressDelayMs = 500;
// Entries between two polls of the progress dialog.
constexpr unsigned kPollInterval = 1024;

// The progress dialog of one run: it stays hidden until the listing has taken
// a while, then shows which directory is being listed.
class LsProgress {
  public:
    explicit LsProgress(HWND owner) : m_dialog(owner, "ls", ""), m_start(GetTickCount()) {}

    // Answers false once the user cancelled.
    bool KeepGoing(const std::string& directory) {
        if (!m_shown && GetTickCount() - m_start >= kProgressDelayMs) {
            m_shown = true;
            m_dialog.Show();
        }
        if (m_shown && directory != m_directory) {
            m_directory = directory;
            m_dialog.SetText(("Listing " + directory).c_str());
        }
        return m_dialog.Poll() == 0;
    }

  private:
    CancelDlgProfile m_dialog;
    DWORD m_start;
    bool m_shown = false;
    std::string m_directory;
};

// Where an operand's entries come from: a directory and a pattern over it.
struct ListRequest {
    std::string directory;
    std::string pattern;
};

ListRequest RequestOf(const char* operand) {
    if (operand == nullptr)
        return {".", "*"};
    std::string full;
    if (IsDirectory(operand) && FullPath(operand, full) != nullptr)
        return {full, "*"};
    std::string text = operand;
    std::size_t slash = text.find_last_of("/\\");
    if (slash != std::string::npos) {
        std::string pattern = text.substr(slash + 1);
        return {slash == 0 ? "/" : text.substr(0, slash), pattern.empty() ? "*" : pattern};
    }
    if (DosHasDrivePrefix(text)) {
        // "x:pattern" lists drive x's current directory.
        std::string pattern = text.size() > 2 ? text.substr(2) : "*";
        if (FullPath(text.substr(0, 2), full) != nullptr)
            return {full, pattern};
        return {text.substr(0, 2), pattern};
    }
    return {".", text};
}

// The directory as written in front of names with -p, with "/" separators.
std::string PathPrefix(std::string directory) {
    for (char& c : directory) {
        if (c == '\\')
            c = '/';
    }
    if (directory.empty() || directory.back() != '/')
        directory += '/';
    return directory;
}

std::string LongLine(const PathLister& lister, std::uint64_t size) {
    unsigned attributes = lister.EntryAttributes();
    int day = 1, month = 1, year = 80, hours = 0, minutes = 0;
    lister.EntryDate(day, month, year);
    lister.EntryTime(hours, minutes);
    char line[128];
    std::snprintf(
        line, sizeof line, "%c%c%c%c\t%" PRIu64 "\t%2d-%02d-%02d\t%2d:%02d\t",
        (attributes & FA_DIREC) != 0 ? 'd' : '-', (attributes & FA_HIDDEN) != 0 ? 'h' : '-',
        (attributes & FA_RDONLY) != 0 ? 'r' : '-', (attributes & FA_ARCH) != 0 ? 'a' : '-', size,
        month, day, year % 100, hours, minutes);
    return line;
}

// One run's listing: the lines of its operands go into the sorter.
class Listing {
  public:
    Listing(const LsOptions& options, SortEngine& sorter, LsProgress& progress)
        : m_options(options), m_sorter(sorter), m_progress(progress) {}

    // Adds the lines of one operand; false when the run must end (cancel, or
    // the sort engine lost a line).
    bool Add(const char* operand) {
        if (operand != nullptr && LeadsToADirectory(operand) && !IsDirectory(operand)) {
            Report("Can't read %s", operand); // a directory that cannot be entered
            return true;
        }
        ListRequest request = RequestOf(operand);
        unsigned mask = FA_DIREC | FA_ARCH | FA_RDONLY | (m_options.all ? FA_HIDDEN : 0);
        PathLister lister(request.pattern, mask, request.directory, false);
        std::string prefix = m_options.paths ? PathPrefix(request.directory) : "";
        unsigned sincePoll = 0;
        bool listed = false;
        std::string line;
        while (const char* name = lister.NextInDirectory()) {
            if (++sincePoll == kPollInterval) {
                sincePoll = 0;
                if (!m_progress.KeepGoing(request.directory))
                    return false;
            }
            line.clear();
            if (m_options.longLines) {
                std::uint64_t size = 0;
                if (!EntrySizeShown(lister, request, name, size))
                    return false;
                line = LongLine(lister, size);
            }
            line.append(prefix).append(name);
            if (!m_sorter.AddRecord(line))
                return false;
            listed = true;
        }
        if (lister.DirectoryUnreadable() && LeadsToADirectory(request.directory))
            Report("Can't read %s", request.directory);
        else if (!listed && operand != nullptr && HostKindOf(operand) == HostKind::Missing)
            Report("Can't find %s", operand);
        return true;
    }

    bool Failed() const { return m_failed; }

  private:
    // The size a long line shows: with -r a directory's tree total (a linked
    // directory is not entered and shows its own size).
    bool EntrySizeShown(const PathLister& lister, const ListRequest& request, const char* name,
                        std::uint64_t& size) {
        size = lister.EntrySize();
        if (!m_options.treeSizes || (lister.EntryAttributes() & FA_DIREC) == 0 ||
            lister.EntryIsLink())
            return true;
        size = 0;
        std::string path = PathPrefix(request.directory) + name;
        return HostTreeBytes(
            path, [&] { return m_progress.KeepGoing(path); },
            [this](const std::string& unreadable) { Report("Can't read %s", unreadable); }, size);
    }

    // The name leads to a directory, links followed, whether or not it can
    // be entered and read.
    static bool LeadsToADirectory(const std::string& name) {
        unsigned attributes = 0;
        return DosGetFileAttributes(name, attributes) && (attributes & FA_DIREC) != 0;
    }

    void Report(const char* format, const std::string& name) {
        ShowError(MessageOwner(), format, name.c_str());
        m_failed = true;
    }

    const LsOptions& m_options;
    SortEngine& m_sorter;
    LsProgress& m_progress;
    bool m_failed = false;
};

constexpr int kAllFilesBox = 100;
constexpr int kLongListingBox = 530;
constexpr int kOutputPathBox = 950;

constexpr OptionBox kOptionBoxes[] = {
    {kAllFilesBox, 'a'}, {kLongListingBox, 'l'}, {kOutputPathBox, 'p'}};

// The ls dialog: the Directories list chooses the operand (the directory and
// "*.*"), three check boxes the options.
class LsDialog : public UtilityDialog {
  public:
    LsDialog()
        : UtilityDialog("ls", help::kLs,
                        {kFileList, kFileListDirectory, DDL_EXCLUSIVE | DDL_DRIVES | DDL_DIRECTORY}) {}

  protected:
    bool OptionCommand(int id, WORD code) override {
        for (OptionBox box : kOptionBoxes) {
            if (box.id != id || code != BN_CLICKED)
                continue;
            bool checked = IsDlgButtonChecked(Dialog(), id) != 0;
            CheckDlgButton(Dialog(), id, checked ? 0 : 1);
            ToggleLetter(box.letter, !checked);
            return true;
        }
        return false;
    }

    void ReadParameters(const std::string& command) override {
        ArgScanner scanner(command, "alp");
        m_options.clear();
        while (const char* option = scanner.NextOption()) {
            if (m_options.find(option[0]) == std::string::npos)
                m_options += option[0];
        }
        for (OptionBox box : kOptionBoxes)
            CheckDlgButton(Dialog(), box.id, m_options.find(box.letter) != std::string::npos);
        if (!m_options.empty())
            m_options = "-" + m_options;
        UtilityDialog::ReadParameters(command);
    }

    // A directory opened in the list becomes the operand.
    void DirectoryListed() override {
        m_arguments = QuoteArgument(PathPrefix(DosGetCurrentDirectory()) + "*.*") + " ";
        ShowParameters();
    }

  private:
    // The options text is "-" and the letters of the checked boxes in the
    // order they were checked; empty when none is checked.
    void ToggleLetter(char letter, bool on) {
        std::string letters = m_options.empty() ? "" : m_options.substr(1);
        std::size_t at = letters.find(letter);
        if (on && at == std::string::npos)
            letters.push_back(letter);
        else if (!on && at != std::string::npos)
            letters.erase(at, 1);
        m_options = letters.empty() ? "" : "-" + letters;
    }
};

} // namespace

const Utility kLsUtility = {"ls", "\tList directory", 1, LSDLGPROC, LsRun};

int LsRun(const char* stageText) {
    ArgScanner scanner(stageText, "alpr");
    StageOutput output(scanner.OutputName());
    if (!output.Available())
        return 0;
    LsOptions options;
    while (const char* option = scanner.NextOption()) {
        switch (option[0]) {
        case 'a':
            options.all = true;
            break;
        case 'l':
            options.longLines = true;
            break;
        case 'p':
            options.paths = true;
            break;
        case 'r':
            options.treeSizes = true;
            break;
        default:
            break;
        }
    }
    SortEngine sorter;
    if (options.longLines) {
        sorter.AddKey();
        sorter.SetKeyStart("4.0"); // the name: the fifth tab-separated field
    }
    sorter.SetSeparator('\t');
    sorter.SetFold(1);
    sorter.SetIgnoreBlanks(1);
    LsProgress progress(output.Window());
    Listing listing(options, sorter, progress);
    const char* operand = scanner.NextArgument();
    bool going = listing.Add(operand);
    while (going && operand != nullptr && (operand = scanner.NextArgument()) != nullptr)
        going = listing.Add(operand);
    sorter.AddRecord();
    if (sorter.Failed()) {
        ShowError(MessageOwner(), "Not enough room to sort the listing");
        return 0;
    }
    std::string text;
    while (std::optional<std::string_view> line = sorter.NextRecord()) {
        text.assign(*line).push_back('\n');
        if (!output.Write(text))
            break;
    }
    return output.Close() && !listing.Failed() ? 1 : 0;
}

BOOL LSDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static LsDialog ls;
    return ls.Handle(dialog, message, wParam, lParam);
}
