// df: the size, used space, available space and percentage used of drives.
//
//   df [-a] [-t] [DRIVE: ...] [> OUTPUT]
//
// -a reports every drive from c to y that exists (the names are then not
// used); -t ends with the sum of the available kilobytes. Without a drive the
// current drive is reported. A kilobyte is 1000 bytes. Used space is what is
// not free (reserved blocks included), the percentage is used space of the
// whole, and every figure is 64-bit.
#include "utilities/df.h"

#include "command/arg_scanner.h"
#include "command/dialog_support.h"
#include "command/utility_dialog.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/host/dos_drives.h"
#include "platform/host/host_disk.h"
#include "utilities/argument_check.h"
#include "utilities/stage_io.h"

#include <cctype>
#include <string>

namespace {

constexpr int kDriveList = 250;
constexpr int kAllBox = 610;
constexpr int kTotalBox = 800;
constexpr std::uint64_t kKilobyte = 1000;

// A drive operand: a letter and a colon.
bool IsDriveName(const char* name) {
    return std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':' && name[2] == '\0';
}

// Writes a drive's line, shown with the letter as given; answers its available
// kilobytes (0 for a drive that does not exist or has no size).
std::uint64_t ReportDrive(char letter, StageOutput& output) {
    HostDiskSpace space;
    if (!HostGetDiskSpace(letter, space))
        return 0;
    std::uint64_t total = space.totalBytes / kKilobyte;
    if (total == 0)
        return 0;
    std::uint64_t used = (space.totalBytes - space.freeBytes) / kKilobyte;
    std::uint64_t available = space.availableBytes / kKilobyte;
    // used is at most total, and total a thousandth of a 64-bit figure: the
    // product cannot overflow.
    int percent = static_cast<int>(used * 100 / total);
    output.Printf("  %c:  %7llu %7llu %7llu %3d%%\n", letter,
                  static_cast<unsigned long long>(total), static_cast<unsigned long long>(used),
                  static_cast<unsigned long long>(available), percent);
    return available;
}

// The drives df reports.
std::string DrivesOf(ArgScanner& scanner, bool all) {
    std::string letters;
    if (all) {
        for (char letter = 'c'; letter <= 'y'; ++letter)
            if (DosDriveRoot(letter))
                letters += letter;
        return letters;
    }
    while (const char* name = scanner.NextArgument())
        if (IsDriveName(name))
            letters += name[0];
    if (letters.empty() && DosGetDrive() != 0)
        letters += DosGetDrive();
    return letters;
}

// "-a", "-t", both or neither, as the Parameters box shows them.
std::string OptionsText(bool all, bool total) {
    std::string text = all ? "-a" : "";
    if (total)
        text += text.empty() ? "-t" : " -t";
    return text;
}

// The df dialog: the selected drives of the Drives list and the two boxes.
class DfDialog : public UtilityDialog {
  public:
    DfDialog() : UtilityDialog("df", help::kDf, {kDriveList, 0, DDL_EXCLUSIVE | DDL_DRIVES}) {}

  protected:
    bool OptionCommand(int id, WORD code) override {
        if (id == kDriveList && code == LBN_SELCHANGE) {
            // With nothing selected the drives are forgotten but the box keeps its text.
            std::vector<std::string> drives = CollectSelection(Item(kDriveList));
            m_arguments.clear();
            if (drives.empty())
                return false;
            for (const std::string& drive : drives) // shown as "[-c-]"
                m_arguments += drive.substr(2, 1) + ": ";
            return true;
        }
        if ((id == kAllBox || id == kTotalBox) && code == BN_CLICKED) {
            m_options = OptionsText(IsDlgButtonChecked(Dialog(), kAllBox) != 0,
                                    IsDlgButtonChecked(Dialog(), kTotalBox) != 0);
            return true;
        }
        return false;
    }

    void ReadParameters(const std::string& command) override {
        ArgScanner scanner(command, "-at");
        OptionSwitches options(scanner);
        bool all = options.Has('a');
        bool total = options.Has('t');
        CheckDlgButton(Dialog(), kAllBox, all ? 1 : 0);
        CheckDlgButton(Dialog(), kTotalBox, total ? 1 : 0);
        m_options = OptionsText(all, total);
        UtilityDialog::ReadParameters(command);
    }
};

} // namespace

const Utility kDfUtility = {"df", "\tShow free disk space", 1, DFDLGPROC, DfRun};

int DfRun(const char* stageText) {
    ArgScanner scanner(stageText, "-at");
    if (!ArgumentsValid(scanner))
        return 0;
    StageOutput output(scanner.OutputName());
    if (!output.Available())
        return 0;
    OptionSwitches options(scanner);
    bool all = options.Has('a');
    bool total = options.Has('t');
    std::uint64_t available = 0;
    output.Write("DRIVE  KBYTES    USED   AVAIL   %\n");
    for (char letter : DrivesOf(scanner, all))
        available += ReportDrive(letter, output);
    if (total)
        output.Printf("\nTOTAL KBYTES FREE:  %llu\n", static_cast<unsigned long long>(available));
    return output.Close() ? 1 : 0;
}

BOOL DFDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static DfDialog df;
    return df.Handle(dialog, message, wParam, lParam);
}
