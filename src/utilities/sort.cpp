// sort: sorts the lines of its files, or of its redirected input, and writes
// them in order; or checks whether its input is in order.
//
//   sort [-b] [-c] [-f] [-r] [-u] [-z] [-t C] [-o FILE] [+F[.C] [-F[.C]]]... [FILE...]
//
//   +F.C  a key starts after F fields and C characters; -F.C ends it (at most
//         five keys; a sixth start moves the fifth)
//   -b -f -r  ignore leading blanks, fold case, reverse: for the last key
//         given before them, or for the whole line (and every key's default)
//   -c    check: write whether the (first) input is sorted
//   -u    of each group of equal lines (or keys) write only the last
//   -t C  fields are separated by C, taken in lower case
//   -o FILE  write into FILE, which is opened only once every input is read
//   -z    accepted, no effect
//
// Lines are whole records; a last line without a line end sorts and is
// written as the same line with one. Equal lines keep their input order. The
// work block's size is the setting WorkBlock (KiB) of section "Sort" of
// "vesk.ini" (64 MiB by default); more input spills sorted runs to work files.
// A file that cannot be read, an invalid key, or a failure of the sort
// engine (its work files cannot be written) stops sort without output and
// fails the stage.
#include "utilities/sort.h"

#include "command/arg_scanner.h"
#include "command/dialog_file_list.h"
#include "command/dialog_support.h"
#include "command/executor.h"
#include "command/key_option_reader.h"
#include "command/utility_dialog.h"
#include "output/messages.h"
#include "output/wstdio.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/host/dos_files.h"
#include "platform/host/profile.h"
#include "sortengine/sort_engine.h"
#include "utilities/filter_job.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr const char* kOptionLetters = "bc.+-1234567890fruzo t ";
constexpr unsigned kRecordsPerPoll = 64;
constexpr UINT kMinWorkBlockKiB = 16;

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string BaseName(const std::string& name) {
    std::size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::size_t WorkBlockSize() {
    UINT kib = GetPrivateProfileInt("Sort", "WorkBlock", SortEngine::kDefaultWorkBlock / 1024,
                                    "vesk.ini");
    return static_cast<std::size_t>(std::max(kib, kMinWorkBlockKiB)) * 1024;
}

// sort's own complaints go into the output window, never into an output file.
void Tell(const char* message) {
    if (WStdIO* window = CurrentOutputWindow())
        window->Printf("%s\n", message);
}

class SortJob : public FilterJob {
  public:
    explicit SortJob(const char* stageText)
        : FilterJob(stageText, kOptionLetters), m_text(stageText), m_engine(WorkBlockSize()) {}
    int Run();

  protected:
    // Key positions ("+1", "-2.3") count as options, so that they are no file names.
    std::unique_ptr<FileArgScanner> CreateScanner() override {
        auto scanner = std::make_unique<FileArgScanner>(m_text, kOptionLetters, kPlainFiles);
        scanner->SetOptionTest(KeyOptionReader::IsOption);
        return scanner;
    }
    bool ReadArguments() override;

  private:
    void TakeOption(std::string_view option);
    bool Poll() { return ++m_polls % kRecordsPerPoll == 0 && Progress()->Poll() != 0; }
    int Check();
    std::optional<bool> InOrder(StageInput& input);
    bool Collect();
    bool AddLines(StageInput& input);
    void EngineFailed();
    bool SortsOntoAnInput() const;
    bool OpenSortedTo();
    bool Write(std::string_view text) { return m_sortedTo ? m_sortedTo->Write(text) : WriteText(text); }
    bool WriteRecords();
    int Done(bool whole = true);

    std::string m_text;
    SortEngine m_engine;
    bool m_check = false;
    bool m_unique = false;
    bool m_keysGiven = false;
    std::string m_outputName; // -o
    std::unique_ptr<StageOutput> m_sortedTo;
    std::string m_ended; // a last line given its line end
    unsigned m_polls = 0;
};

bool SortJob::ReadArguments() {
    KeyOptionReader reader(Scanner());
    while (const char* option = reader.NextKeyOption())
        TakeOption(option);
    if (m_check)
        m_unique = false;
    return true;
}

void SortJob::TakeOption(std::string_view option) {
    if (option[0] == '+') {
        m_engine.AddKey(); // a sixth start moves the fifth key
        m_engine.SetKeyStart(option.substr(1));
        m_keysGiven = true;
        return;
    }
    if (option[0] == '-') {
        m_engine.SetKeyEnd(option.substr(1));
        return;
    }
    std::string_view argument = option.size() > 2 ? option.substr(2) : std::string_view();
    switch (Lower(option[0])) {
    case 'b':
        m_keysGiven ? m_engine.SetKeyIgnoreBlanks(1) : m_engine.SetIgnoreBlanks(1);
        break;
    case 'f':
        m_keysGiven ? m_engine.SetKeyFold(1) : m_engine.SetFold(1);
        break;
    case 'r':
        m_keysGiven ? m_engine.SetKeyOrder('d') : m_engine.SetOrder('d');
        break;
    case 'c':
        m_check = true;
        break;
    case 'u':
        m_unique = true;
        m_engine.SetUnique(1);
        break;
    case 'o':
        m_outputName = argument;
        break;
    case 't':
        if (!argument.empty())
            m_engine.SetSeparator(Lower(argument[0]));
        break;
    default: // -z and letters that mean nothing to sort
        break;
    }
}

int SortJob::Run() {
    if (!Setup("sort"))
        return Finish();
    if (int code = m_engine.ValidateSort(); code != kSortValid) {
        Tell(SortValidationMessage(code));
        Fail();
        return Finish();
    }
    if (m_check)
        return Check();
    if (!Collect())
        return Finish();
    Progress()->SetText("Sorting input records...");
    errno = 0;
    if (!m_engine.AddRecord()) {
        EngineFailed();
        return Finish();
    }
    if (!OpenSortedTo())
        return Finish();
    bool whole = WriteRecords();
    if (m_engine.Failed()) {
        ShowError(MessageOwner(), "Can't read the sort work files");
        Fail();
        whole = false;
    }
    return Done(whole);
}

// The engine lost records (its work files could not be written): nothing is
// written, and the -o file is not touched.
void SortJob::EngineFailed() {
    int error = errno;
    ShowError(MessageOwner(), "Can't write the sort work files%s%s", error != 0 ? ": " : "",
              error != 0 ? std::strerror(error) : "");
    Fail();
}

bool SortJob::SortsOntoAnInput() const {
    const std::vector<std::string>& inputs =
        InputRedirected() ? std::vector<std::string>{InputName()} : Names();
    return std::any_of(inputs.begin(), inputs.end(), [this](const std::string& input) {
        return DosSameRegularFile(m_outputName, input);
    });
}

// Opens the -o file, if one was given, once every input has been read. An
// input named by -o keeps every byte until the sorted text is whole.
bool SortJob::OpenSortedTo() {
    if (m_outputName.empty())
        return true;
    m_sortedTo = std::make_unique<StageOutput>(m_outputName.c_str(),
                                               "Unable to open output file %s%s",
                                               SortsOntoAnInput());
    if (m_sortedTo->Available())
        return true;
    Fail();
    return false;
}

// Closes the -o file; one that is not whole (a cancel, lost records) never
// takes an input's place.
int SortJob::Done(bool whole) {
    if (m_sortedTo) {
        if (whole)
            m_sortedTo->Close();
        else
            m_sortedTo->Discard();
        if (m_sortedTo->Failed())
            Fail();
    }
    return Finish();
}

// Reads every input into the engine; false when sort must stop (a file that
// cannot be read, a cancel, the engine's failure), after the message.
bool SortJob::Collect() {
    if (InputRedirected()) {
        Progress()->SetText("Reading standard input...");
        bool complete = false;
        ForEachInput("", [&](StageInput& input) { return complete = AddLines(input); });
        return complete;
    }
    for (const std::string& name : Names()) {
        std::unique_ptr<StageInput> input = StageInput::Open(name, nullptr);
        if (!input) {
            Tell("Unable to open input file");
            Fail();
            return false;
        }
        Progress()->SetText(("Reading " + BaseName(name) + " ...").c_str());
        if (!AddLines(*input))
            return false;
    }
    return true;
}

bool SortJob::AddLines(StageInput& input) {
    while (std::optional<std::string_view> line = input.NextLine()) {
        if (Poll())
            return false;
        std::string_view record = *line;
        if (record.back() != '\n') {
            m_ended.assign(record).push_back('\n');
            record = m_ended;
        }
        errno = 0;
        if (!m_engine.AddRecord(record)) {
            EngineFailed();
            return false;
        }
    }
    if (input.Failed()) {
        Fail();
        return false;
    }
    return true;
}

// Writes the records in order; with -u only the last of each group that
// compares equal. A cancel ends the writing (the held-back line still goes).
// False when the writing did not reach the end.
bool SortJob::WriteRecords() {
    Progress()->SetText("Retrieving sorted records...");
    std::string held;
    bool holding = false;
    bool whole = true;
    while (std::optional<std::string_view> record = m_engine.NextRecord()) {
        if (Poll()) {
            whole = false;
            break;
        }
        if (!m_unique) {
            if (!Write(*record))
                return false;
            continue;
        }
        if (holding && m_engine.CompareRecords(*record, held) != 0 && !Write(held))
            return false;
        held.assign(*record);
        holding = true;
    }
    return (!holding || Write(held)) && whole;
}

// Whether the lines of an input are in order (equal neighbours are); none
// when the check was cancelled or the input could not be read.
std::optional<bool> SortJob::InOrder(StageInput& input) {
    std::string previous;
    std::string current;
    bool first = true;
    while (std::optional<std::string_view> line = input.NextLine()) {
        if (Poll())
            return std::nullopt;
        current.assign(*line);
        if (current.back() != '\n')
            current += '\n';
        if (!first && m_engine.CompareRecords(current, previous) < 0)
            return false;
        previous.swap(current);
        first = false;
    }
    if (input.Failed()) {
        Fail();
        return std::nullopt;
    }
    return true;
}

// Check mode: whether the first input is in order.
int SortJob::Check() {
    std::optional<bool> sorted;
    std::string unsorted = "\nInput lines are not sorted\n";
    if (InputRedirected()) {
        Progress()->SetText("Checking standard input...");
        unsorted = "\nInput lines are not sorted...\n";
        ForEachInput("", [&](StageInput& input) {
            sorted = InOrder(input);
            return false;
        });
    } else if (!Names().empty()) {
        std::unique_ptr<StageInput> file = StageInput::Open(Names().front(), nullptr);
        if (!file) {
            Tell("Unable to open input file");
            Fail();
            return Finish();
        }
        Progress()->SetText(("Checking " + BaseName(Names().front()) + " ...").c_str());
        sorted = InOrder(*file);
    }
    if (!sorted || !OpenSortedTo())
        return Finish();
    Write(*sorted ? "\nInput lines are sorted correctly\n" : unsorted);
    return Done();
}

} // namespace

const Utility kSortUtility = {"sort", "\tSort lines", 1, SORTDLGPROC, SortRun};

int SortRun(const char* stageText) {
    SortJob job(stageText);
    return job.Run();
}

namespace {

// The sort dialog: option boxes, the key position and separator edits, the
// input list (files to sort) and the output list (the -o file).
class SortDialog : public UtilityDialog {
  public:
    SortDialog() : UtilityDialog("sort", help::kSort) {}

    // OK while a file list has the focus opens its selection instead.
    bool OpenFocusedList() {
        for (const DialogFileList* list : {&m_inputList, &m_outputList}) {
            if (list->HasFocus()) {
                list->PostDoubleClick(Dialog());
                return true;
            }
        }
        return false;
    }

  protected:
    void SetDefaults() override {
        m_inputList.Fill(Dialog());
        m_outputList.Fill(Dialog());
        m_outputOption.clear();
        SendDlgItemMessage(Dialog(), kParametersBox, EM_LIMITTEXT, 1023, 0);
        SendDlgItemMessage(Dialog(), sort_dialog::kKeyBegin, EM_LIMITTEXT, 10, 0);
        SendDlgItemMessage(Dialog(), sort_dialog::kKeyEnd, EM_LIMITTEXT, 10, 0);
        SendDlgItemMessage(Dialog(), sort_dialog::kSeparator, EM_LIMITTEXT, 2, 0);
    }

    bool OptionCommand(int id, WORD code) override {
        if (id == m_inputList.Id()) {
            std::optional<std::string> name = m_inputList.Notified(Dialog(), code);
            if (name)
                m_arguments += QuoteArgument(*name) + " ";
            return name.has_value();
        }
        if (id == m_outputList.Id()) {
            std::optional<std::string> name = m_outputList.Notified(Dialog(), code);
            if (!name)
                return false;
            m_outputOption = "-o " + QuoteArgument(*name);
        } else {
            bool edited = code == EN_CHANGE && (id == sort_dialog::kKeyBegin ||
                                                id == sort_dialog::kKeyEnd ||
                                                id == sort_dialog::kSeparator);
            bool clicked = code == BN_CLICKED && OptionLetterOf(kBoxes, id) != 0;
            if (!edited && !clicked)
                return false;
        }
        m_options = OptionText();
        return true;
    }

    void ReadParameters(const std::string& command) override {
        for (const OptionBox& box : kBoxes)
            CheckDlgButton(Dialog(), box.id, BST_UNCHECKED);
        for (int edit : {sort_dialog::kKeyBegin, sort_dialog::kKeyEnd, sort_dialog::kSeparator})
            SetDlgItemText(Dialog(), edit, "");
        m_outputOption.clear();
        ArgScanner scanner(command, kOptionLetters);
        scanner.SetOptionTest(KeyOptionReader::IsOption);
        KeyOptionReader reader(scanner);
        while (const char* option = reader.NextKeyOption())
            ShowOption(option);
        m_options = OptionText();
        m_arguments.clear();
        while (const char* argument = scanner.NextArgument())
            m_arguments += QuoteArgument(argument) + " ";
    }

  private:
    static constexpr OptionBox kBoxes[] = {{sort_dialog::kIgnoreBlanks, 'b'},
                                     {sort_dialog::kCheck, 'c'},
                                     {sort_dialog::kFold, 'f'},
                                     {sort_dialog::kReverse, 'r'},
                                     {sort_dialog::kUnique, 'u'}};

    std::string ItemText(int id) const {
        char text[16] = {};
        GetDlgItemText(Dialog(), id, text, sizeof text);
        return text;
    }

    // One option read back from the Parameters box into the controls.
    void ShowOption(std::string_view option) {
        std::string argument(option.size() > 2 ? option.substr(2) : std::string_view());
        if (option[0] == '+' || option[0] == '-') {
            int edit = option[0] == '+' ? sort_dialog::kKeyBegin : sort_dialog::kKeyEnd;
            SetDlgItemText(Dialog(), edit, std::string(option.substr(1)).c_str());
        } else if (option[0] == 't' && !argument.empty()) {
            SetDlgItemText(Dialog(), sort_dialog::kSeparator, argument.c_str());
        } else if (option[0] == 'o' && !argument.empty()) {
            m_outputOption = "-o " + QuoteArgument(argument);
        } else {
            for (const OptionBox& box : kBoxes) {
                if (box.letter == Lower(option[0]))
                    CheckDlgButton(Dialog(), box.id, BST_CHECKED);
            }
        }
    }

    // The checked boxes' options, the key positions, the separator and -o.
    std::string OptionText() const {
        std::string text;
        auto add = [&text](const std::string& option) {
            if (!option.empty())
                text += (text.empty() ? "" : " ") + option;
        };
        for (const OptionBox& box : kBoxes) {
            if (IsDlgButtonChecked(Dialog(), box.id))
                add(std::string("-") + box.letter);
        }
        std::string begin = ItemText(sort_dialog::kKeyBegin);
        std::string end = ItemText(sort_dialog::kKeyEnd);
        std::string separator = ItemText(sort_dialog::kSeparator);
        add(begin.empty() ? "" : "+" + begin);
        add(end.empty() ? "" : "-" + end);
        add(separator.empty() ? "" : "-t " + separator);
        add(m_outputOption);
        return text;
    }

    DialogFileList m_inputList{sort_dialog::kInputList, sort_dialog::kInputDirectory};
    DialogFileList m_outputList{sort_dialog::kOutputList, sort_dialog::kOutputDirectory};
    std::string m_outputOption; // "-o NAME" or empty
};

} // namespace

BOOL SORTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static SortDialog sort;
    if (message == WM_COMMAND && CommandId(wParam) == IDOK && sort.OpenFocusedList())
        return TRUE;
    return sort.Handle(dialog, message, wParam, lParam);
}
