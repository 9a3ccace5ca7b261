// du: how much space the subdirectories (and with -a the files) of a
// directory take, sorted by name, followed by the total of the directory.
//
//   du [-a] [-s] [DIRECTORY-OR-PATTERN ...] [> OUTPUT]
//
// A subdirectory's line holds the total of its whole tree, a TAB and "./name";
// a file's line (-a) its size and name. Sizes are apparent sizes in kilobytes
// of 1000 bytes, and 1 to 999 bytes count as 1. The last line holds the total
// of the last operand's directory (every file below it, hidden files
// included) and ".". -s writes only that line. A symbolic link counts 0 and is
// never entered. The lines of all operands are sorted together. An operand
// that names nothing and a directory that cannot be read are reported and
// fail the run; the total is then that of the last operand that named a
// directory.
//
// Each directory of a tree is read once: the walk that lists a directory's
// entries also adds up its total. The walk keeps its own stack, so a tree of
// any depth is measured.
#include "utilities/du.h"

#include "command/arg_scanner.h"
#include "command/dialog_support.h"
#include "command/dir_lister.h"
#include "command/executor.h"
#include "command/utility_dialog.h"
#include "output/messages.h"
#include "output/progress_dialog.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/host/dos_drives.h"
#include "platform/host/dos_find.h"
#include "platform/host/host_tree.h"
#include "sortengine/sort_engine.h"
#include "utilities/argument_check.h"
#include "utilities/stage_io.h"

#include <optional>
#include <string>

namespace {

constexpr int kDirectoryList = 190;
constexpr int kDirectoryListDirectory = 200;
constexpr int kAddCurrentButton = 150;
constexpr int kAllBox = 610;
constexpr int kTotalsOnlyBox = 790;

// Bytes in kilobytes of 1000, where any size from 1 to 999 bytes counts as 1.
long long Kilobytes(std::uint64_t bytes) {
    return static_cast<long long>(bytes > 0 && bytes < 1000 ? 1 : bytes / 1000);
}

// The directory an operand lists and the pattern its entries must match.
struct Place {
    std::optional<std::string> directory; // none: it cannot be entered
    std::string pattern;
};

// An operand that is a directory is listed whole; otherwise its last
// component is a pattern over the directory before it ("src/*.c"), or over
// the current directory (of its drive, for "d:*.c").
Place PlaceOf(const std::string& operand) {
    if (operand.empty())
        return {DosGetCurrentDirectory(), "*.*"};
    if (std::optional<std::string> directory = DosDirectoryPath(operand))
        return {directory, "*.*"};
    std::size_t start = DosHasDrivePrefix(operand) ? 2 : 0;
    std::size_t separator = operand.find_last_of("/\\");
    if (separator == std::string::npos || separator < start) {
        std::string drive = operand.substr(0, start);
        return {DosDirectoryPath(drive.empty() ? "." : drive), operand.substr(start)};
    }
    std::string directory = operand.substr(0, separator == start ? separator + 1 : separator);
    return {DosDirectoryPath(directory), operand.substr(separator + 1)};
}

// A directory entry as wildcards list it: no hidden name, and a plain file or
// a directory (links taken as what they point to).
bool Listed(const HostEntry& entry) {
    return !DosIsHiddenName(entry.name) &&
           (entry.target == HostKind::File || entry.target == HostKind::Directory);
}

class DiskUsage {
  public:
    DiskUsage(bool all, bool totalsOnly, CancelDlg& progress)
        : m_all(all), m_totalsOnly(totalsOnly), m_progress(progress) {
        m_sorter.SetSeparator('\t');
        m_sorter.SetFold(1);
        m_sorter.SetIgnoreBlanks(1);
        m_sorter.AddKey();
        m_sorter.SetKeyStart("1.0");
    }

    // Lists an operand's entries into the sorter and keeps its total; false
    // after a cancel. An operand that names nothing (no such directory, a
    // pattern that matches no entry) and a directory that cannot be read are
    // reported and fail the run, which goes on with the rest.
    bool Measure(const std::string& operand) {
        Place place = PlaceOf(operand);
        std::unique_ptr<HostDirectory> directory;
        if (place.directory)
            directory = HostDirectory::Open(*place.directory);
        if (!directory) {
            Report(place.directory && HostKindOf(*place.directory) == HostKind::Directory
                       ? "Can't read %s"
                       : "Can't find %s",
                   operand);
            return !m_progress.Poll();
        }
        std::uint64_t total = 0;
        bool matched = false;
        if (!Walk(std::move(directory), operand.empty() ? "." : operand, place.pattern, total,
                  matched))
            return false;
        if (!matched && place.pattern != "*.*") {
            Report("Can't find %s", operand);
            return true;
        }
        m_total = total;
        m_measured = true;
        return true;
    }
    // Writes the sorted lines and, unless cancelled meanwhile, the total line.
    void Write(StageOutput& output) {
        if (!m_sorter.AddRecord()) {
            SortFailed("Can't write the sort work files");
            return;
        }
        while (std::optional<std::string_view> line = m_sorter.NextRecord()) {
            if (!output.Write(*line) || !output.Write("\n") || m_progress.Poll())
                return;
        }
        if (m_sorter.Failed())
            SortFailed("Can't read the sort work files");
        else if (m_measured)
            output.Printf("%lld\t.\n", Kilobytes(m_total));
    }

    // Something was reported: an operand, a directory or the sort failed.
    bool Failed() const { return m_failed; }

  private:
    // Adds up the whole tree below an operand's directory (every entry, hidden
    // ones too; links count 0 and are not entered) and lists its entries that
    // the pattern shows, each directory with the total of its tree. A
    // directory that cannot be read counts 0. A line the sorter refuses ends
    // the listing. False after a cancel.
    bool Walk(std::unique_ptr<HostDirectory> directory, const std::string& path,
              const std::string& pattern, std::uint64_t& total, bool& matched) {
        HostTreeWalk walk(std::move(directory), path);
        std::size_t depth = 0;
        std::uint64_t before = 0; // the total when the listed subdirectory was entered
        bool listing = false;     // that subdirectory is listed
        for (HostTreeWalk::Step step; (step = walk.Next()) != HostTreeWalk::Step::End;) {
            const HostEntry& entry = walk.Entry();
            if (step == HostTreeWalk::Step::Unreadable) {
                Report("Can't read %s", walk.Path());
                continue;
            }
            if (step == HostTreeWalk::Step::Left) {
                if (--depth == 0 && listing && !AddLine(entry, total - before))
                    return true;
                continue;
            }
            bool listed = depth == 0 && Listed(entry) && PatternLister::MatchName(entry.name, pattern);
            matched = matched || listed;
            if (entry.kind == HostKind::Directory) {
                if (depth == 0) {
                    listing = listed;
                    before = total;
                    if (listed)
                        m_progress.SetText(("Scanning " + entry.name + " ...").c_str());
                }
                if (walk.Enter())
                    ++depth;
                else if (listed && !AddLine(entry, 0))
                    return true;
            } else {
                std::uint64_t size =
                    entry.kind != HostKind::Link ? walk.Directory().SizeOf(entry.name) : 0;
                total += size;
                if (listed && !AddLine(entry, size))
                    return true;
            }
            if (m_progress.Poll())
                return false;
        }
        return true;
    }

    // An operand or a directory of its tree, reported; the run fails.
    void Report(const char* format, const std::string& name) {
        ShowError(MessageOwner(), format, name.c_str());
        m_failed = true;
    }

    // A listed entry's line: subdirectories as "./name", files only with -a.
    bool AddLine(const HostEntry& entry, std::uint64_t size) {
        if (m_totalsOnly)
            return true;
        std::string line = std::to_string(Kilobytes(size)) + '\t';
        if (entry.target == HostKind::Directory)
            line += "./";
        else if (!m_all)
            return true;
        line += entry.name;
        return m_sorter.AddRecord(line) || SortFailed("Can't write the sort work files");
    }

    // The sort engine lost lines: said once, and the stage fails.
    bool SortFailed(const char* message) {
        if (!m_sortFailed)
            ShowError(MessageOwner(), "%s", message);
        m_sortFailed = m_failed = true;
        return false;
    }

    const bool m_all;
    const bool m_totalsOnly;
    CancelDlg& m_progress;
    SortEngine m_sorter;
    std::uint64_t m_total = 0; // of the last operand that named something
    bool m_measured = false;
    bool m_failed = false;
    bool m_sortFailed = false;
};

// The du dialog: the Directories list only looks around; Add current
// directory adds the directory it shows.
class DuDialog : public UtilityDialog {
  public:
    DuDialog()
        : UtilityDialog("du", help::kDu,
                        {kDirectoryList, kDirectoryListDirectory,
                         DDL_EXCLUSIVE | DDL_DRIVES | DDL_DIRECTORY}) {}

  protected:
    bool OptionCommand(int id, WORD code) override {
        if (code != BN_CLICKED)
            return false;
        if (id == kAddCurrentButton) {
            m_arguments += QuoteArgument(DosGetCurrentDirectory()) + " ";
            return true;
        }
        if (id != kAllBox && id != kTotalsOnlyBox)
            return false;
        SetOptions(IsDlgButtonChecked(Dialog(), kAllBox) != 0,
                   IsDlgButtonChecked(Dialog(), kTotalsOnlyBox) != 0);
        return true;
    }

    void ReadParameters(const std::string& command) override {
        ArgScanner scanner(command, "-as");
        OptionSwitches options(scanner);
        SetOptions(options.Has('a'), options.Has('s'));
        UtilityDialog::ReadParameters(command);
    }

  private:
    void SetOptions(bool all, bool totalsOnly) {
        CheckDlgButton(Dialog(), kAllBox, all ? 1 : 0);
        CheckDlgButton(Dialog(), kTotalsOnlyBox, totalsOnly ? 1 : 0);
        m_options = all ? "-a" : "";
        if (totalsOnly)
            m_options += m_options.empty() ? "-s" : " -s";
    }
};

} // namespace

const Utility kDuUtility = {"du", "\tDisplay disk usage", 1, DUDLGPROC, DuRun};

int DuRun(const char* stageText) {
    ArgScanner scanner(stageText, "-as");
    if (!ArgumentsValid(scanner))
        return 0;
    StageOutput output(scanner.OutputName());
    if (!output.Available())
        return 0;
    OptionSwitches options(scanner);
    bool all = options.Has('a');
    bool totalsOnly = options.Has('s');
    std::vector<std::string> operands;
    while (const char* operand = scanner.NextArgument())
        operands.emplace_back(operand);
    if (operands.empty())
        operands.emplace_back();
    CancelDlgProfile progress(output.Window(), "du", "Scanning directory...");
    DiskUsage usage(all, totalsOnly, progress);
    for (const std::string& operand : operands)
        if (!usage.Measure(operand))
            return 1; // cancelled: nothing is written
    usage.Write(output);
    return output.Close() && !usage.Failed() ? 1 : 0;
}

BOOL DUDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static DuDialog du;
    return du.Handle(dialog, message, wParam, lParam);
}
