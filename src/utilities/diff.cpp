// diff: reports the blocks of lines in which two text files differ, or writes
// one merged file in which each differing block stands between "#ifndef",
// "#else" and "#endif" lines.
//
//   diff [-b] [-i] [-t] [-w] [-D SYMBOL] FILE1 FILE2 [> OUTPUT]
//
//   -b  ignore blanks at the start and the end of lines
//   -i  ignore the case of letters
//   -t  expand tabs (stops every 8 columns) before comparing
//   -w  ignore all blanks
//   -D  merged output; a symbol of more than 34 characters is left out
//
// With -b or -w, lines that hold only blanks take no part in the comparison
// but keep their line numbers. A file name with a wildcard that was not
// expanded, or one that begins with "-", is refused. Finding differences is no
// failure; a missing file or a usage error fails the stage. The comparison
// itself is in diff_compare.h.
#include "utilities/diff.h"

#include "command/arg_scanner.h"
#include "command/dialog_file_list.h"
#include "command/dialog_support.h"
#include "command/executor.h"
#include "command/utility_dialog.h"
#include "output/messages.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "utilities/diff_compare.h"
#include "utilities/filter_job.h"

#include <array>
#include <memory>
#include <string>

namespace {

constexpr std::size_t kMaxSymbol = 34;

// A name the user typed that diff will not open: a wildcard that stayed
// unexpanded (it was quoted), or what reads as an option.
bool IllegalName(const std::string& name) {
    return name.front() == '-' || name.find_first_of("*?[") != std::string::npos;
}

std::string BaseName(const std::string& name) {
    std::size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

class DiffJob : public FilterJob {
  public:
    explicit DiffJob(const char* stageText) : FilterJob(stageText, "-bitwD ") {}
    int Run();

  protected:
    bool ReadArguments() override;

  private:
    // The comparison writes through the job and polls its progress dialog,
    // every so many lines: a poll per line would cost more than the line.
    class JobReport : public DiffReport {
      public:
        explicit JobReport(DiffJob& job) : m_job(job) {}
        bool Write(std::string_view text) override { return m_job.WriteText(text); }
        bool Cancelled() override {
            return ++m_lines % kLinesPerPoll == 0 && m_job.Progress()->Poll() != 0;
        }

      private:
        static constexpr unsigned kLinesPerPoll = 64;
        DiffJob& m_job;
        unsigned m_lines = 0;
    };

    std::unique_ptr<StageInput> OpenFile(std::size_t index);
    int Refuse(const char* message);

    DiffOptions m_options;
};

bool DiffJob::ReadArguments() {
    while (const char* option = Scanner().NextOption()) {
        switch (option[0]) {
        case 'b':
            m_options.trimBlanks = true;
            break;
        case 'i':
            m_options.ignoreCase = true;
            break;
        case 't':
            m_options.expandTabs = true;
            break;
        case 'w':
            m_options.removeBlanks = true;
            break;
        case 'D': {
            std::string symbol = option + 2;
            m_options.conditional = true;
            m_options.symbol = symbol.size() <= kMaxSymbol ? symbol : "";
            break;
        }
        default:
            break;
        }
    }
    return true;
}

int DiffJob::Refuse(const char* message) {
    ShowError(MessageOwner(), "%s", message);
    Fail();
    return Finish();
}

// The file of the index-th name, opened; none after its message.
std::unique_ptr<StageInput> DiffJob::OpenFile(std::size_t index) {
    if (Names().size() <= index || Names()[index].empty()) {
        Refuse("diff requires two input files");
        return nullptr;
    }
    const std::string& name = Names()[index];
    if (IllegalName(name)) {
        Refuse("illegal characters in file name");
        return nullptr;
    }
    std::unique_ptr<StageInput> file = StageInput::Open(name, "Unable to open file %s");
    if (!file)
        Fail();
    return file;
}

int DiffJob::Run() {
    if (!Setup("diff"))
        return Finish();
    std::array<std::unique_ptr<StageInput>, 2> files;
    for (std::size_t index = 0; index < files.size(); ++index) {
        files[index] = OpenFile(index);
        if (!files[index])
            return Finish();
    }
    const std::string& one = files[0]->Name();
    const std::string& two = files[1]->Name();
    Progress()->SetText(("Comparing " + BaseName(one) + " and " + BaseName(two)).c_str());
    JobReport report(*this);
    DiffComparison comparison(m_options, {one, files[0]->Stream()}, {two, files[1]->Stream()},
                              report);
    if (comparison.Run() == DiffOutcome::kReadFailed) {
        ShowError(MessageOwner(), "Can't read %s", comparison.FailedName().c_str());
        Fail();
    }
    return Finish();
}

// The diff dialog: two file lists, the option boxes and the -D symbol.
class DiffDialog : public UtilityDialog {
  public:
    DiffDialog() : UtilityDialog("diff", help::kDiff) {}

    // OK while a file list has the focus opens its selection instead.
    bool OpenFocusedList() {
        for (const DialogFileList& list : m_lists) {
            if (list.HasFocus()) {
                list.PostDoubleClick(Dialog());
                return true;
            }
        }
        return false;
    }

  protected:
    void SetDefaults() override {
        for (DialogFileList& list : m_lists)
            list.Fill(Dialog());
        m_names = {};
        SendDlgItemMessage(Dialog(), kParametersBox, EM_LIMITTEXT, 1024, 0);
        SendDlgItemMessage(Dialog(), diff_dialog::kSymbol, EM_LIMITTEXT, kMaxSymbol, 0);
    }

    bool OptionCommand(int id, WORD code) override {
        for (std::size_t index = 0; index < m_lists.size(); ++index) {
            if (id != m_lists[index].Id())
                continue;
            std::optional<std::string> name = m_lists[index].Notified(Dialog(), code);
            if (!name)
                return false;
            m_names[index] = *name;
            TakeNames();
            return true;
        }
        bool symbolEdited = id == diff_dialog::kSymbol && code == EN_CHANGE;
        bool boxClicked = code == BN_CLICKED && OptionLetterOf(kBoxes, id) != 0;
        if (!symbolEdited && !boxClicked)
            return false;
        m_options = OptionText();
        return true;
    }

    void ReadParameters(const std::string& command) override {
        for (const OptionBox& box : kBoxes)
            CheckDlgButton(Dialog(), box.id, BST_UNCHECKED);
        SetDlgItemText(Dialog(), diff_dialog::kSymbol, "");
        ArgScanner scanner(command, "-bitwD ");
        while (const char* option = scanner.NextOption()) {
            if (option[0] == 'D')
                SetDlgItemText(Dialog(), diff_dialog::kSymbol, option + 2);
            for (const OptionBox& box : kBoxes) {
                if (box.letter == option[0])
                    CheckDlgButton(Dialog(), box.id, BST_CHECKED);
            }
        }
        m_options = OptionText();
        m_names = {};
        for (std::string& name : m_names) {
            const char* argument = scanner.NextArgument();
            if (argument == nullptr)
                break;
            name = argument;
        }
        TakeNames();
    }

  private:
    static constexpr OptionBox kBoxes[] = {{diff_dialog::kTrimBlanks, 'b'},
                                     {diff_dialog::kIgnoreCase, 'i'},
                                     {diff_dialog::kExpandTabs, 't'},
                                     {diff_dialog::kRemoveBlanks, 'w'}};

    // "-b -i -t -w" for the checked boxes, then "-D SYMBOL" when a symbol is given.
    std::string OptionText() const {
        std::string text;
        for (const OptionBox& box : kBoxes) {
            if (IsDlgButtonChecked(Dialog(), box.id))
                text += std::string(text.empty() ? "" : " ") + "-" + box.letter;
        }
        char symbol[kMaxSymbol + 1] = {};
        GetDlgItemText(Dialog(), diff_dialog::kSymbol, symbol, sizeof symbol);
        if (symbol[0] != '\0')
            text += std::string(text.empty() ? "" : " ") + "-D " + symbol;
        return text;
    }

    void TakeNames() {
        m_arguments.clear();
        for (const std::string& name : m_names) {
            if (!name.empty())
                m_arguments += QuoteArgument(name) + " ";
        }
    }

    std::array<DialogFileList, 2> m_lists{
        DialogFileList(diff_dialog::kFileList1, diff_dialog::kDirectory1),
        DialogFileList(diff_dialog::kFileList2, diff_dialog::kDirectory2)};
    std::array<std::string, 2> m_names;
};

} // namespace

const Utility kDiffUtility = {"diff", "\tReport file differences", 1, DIFFDLGPROC, DiffRun};

int DiffRun(const char* stageText) {
    DiffJob job(stageText);
    return job.Run();
}

BOOL DIFFDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static DiffDialog diff;
    if (message == WM_COMMAND && CommandId(wParam) == IDOK && diff.OpenFocusedList())
        return TRUE;
    return diff.Handle(dialog, message, wParam, lParam);
}
