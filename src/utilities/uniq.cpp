// uniq: writes each run of equal neighbouring lines once.
//
//   uniq [-c | -d | -u] [-F] [+C] [INPUT [OUTPUT]]
//   uniq [options] < INPUT [> OUTPUT]
//
// -c writes each group's first line after its count ("2: line"), -d only the
// lines of groups of two or more, -u only the lines that stand alone; -c wins
// over -d and -d over -u. -F compares from field F + 1 on (fields separated by
// spaces) and +C skips C more characters there; +C alone compares whole lines.
// Lines compare whole and without their line end, through the sort engine's
// record comparison.
//
// The output operand is taken as typed: it is never wildcard-expanded (a name
// with "*?[" is refused) and never one of the inputs; an input operand may be
// a pattern that names exactly one file.
#include "utilities/uniq.h"

#include "command/arg_scanner.h"
#include "command/dialog_support.h"
#include "command/executor.h"
#include "command/key_option_reader.h"
#include "command/path_helpers.h"
#include "command/utility_dialog.h"
#include "output/messages.h"
#include "output/progress_dialog.h"
#include "output/wstdio.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/dlg_dir.h"
#include "platform/core/window.h"
#include "sortengine/sort_engine.h"
#include "utilities/line_batch.h"
#include "utilities/stage_io.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kOptionLetters = "cdu+-1234567890";
constexpr std::string_view kWildcards = "*?[";

enum class Mode { All, Count, RepeatedOnly, UniqueOnly };

struct UniqSettings {
    Mode mode = Mode::All;
    std::string skipFields;     // digits, or empty
    std::string skipCharacters; // digits, or empty
};

UniqSettings ReadSettings(ArgScanner& scanner) {
    UniqSettings settings;
    bool count = false;
    bool repeated = false;
    bool unique = false;
    KeyOptionReader reader(scanner);
    while (const char* option = reader.NextKeyOption()) {
        std::string text = option;
        if (text.size() > 1 && text[0] == '-')
            settings.skipFields = text.substr(1);
        else if (text.size() > 1 && text[0] == '+')
            settings.skipCharacters = text.substr(1);
        else if (text == "c")
            count = true;
        else if (text == "d")
            repeated = true;
        else if (text == "u")
            unique = true;
    }
    if (count)
        settings.mode = Mode::Count;
    else if (repeated)
        settings.mode = Mode::RepeatedOnly;
    else if (unique)
        settings.mode = Mode::UniqueOnly;
    return settings;
}

// uniq's own messages go into the output window, not into message boxes.
void Tell(const char* message) {
    if (WStdIO* window = CurrentOutputWindow())
        window->Printf("%s\n", message);
}

struct Operand {
    std::string text;
    bool quoted;
};

std::vector<Operand> Operands(ArgScanner& scanner) {
    std::vector<Operand> operands;
    while (const char* argument = scanner.NextArgument())
        operands.push_back({argument, scanner.IsQuoted()});
    return operands;
}

// The file an input operand names: a pattern must match exactly one file (a
// pattern that matches none stays as typed, to be reported as unreadable).
// None, after a message, when it matches several.
std::optional<std::string> InputFile(const Operand& operand) {
    if (operand.quoted || operand.text.find_first_of(kWildcards) == std::string::npos)
        return operand.text;
    FileArgScanner expansion("uniq " + operand.text, "", kPlainFiles);
    std::string name = expansion.NextFileName();
    if (expansion.NextFileName() != nullptr) {
        ShowError(MessageOwner(), "More than one input file: %s", operand.text.c_str());
        return std::nullopt;
    }
    return name;
}

// The text of a line that takes part in comparisons: without its line end.
std::string_view Body(std::string_view line) {
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(line.size() > 1 && line[line.size() - 2] == '\r' ? 2 : 1);
    return line;
}

// Runs of equal lines, written as the mode asks; each group is written by its
// first line, with that line's line end as read.
class Grouper {
  public:
    Grouper(const SortEngine& engine, Mode mode, std::string& out)
        : m_engine(engine), m_mode(mode), m_out(out) {}

    // The line stays valid until Keep is called.
    void Add(std::string_view line) {
        if (m_count > 0 && m_engine.CompareRecords(Body(m_first), Body(line)) == 0) {
            ++m_count;
            return;
        }
        if (m_count > 0)
            WriteGroup();
        m_first = line;
        m_count = 1;
    }

    // The lines added are about to go: the group's first line is kept.
    void Keep() {
        if (m_count > 0 && m_first.data() != m_kept.data()) {
            m_kept.assign(m_first);
            m_first = m_kept;
        }
    }

    void Finish() {
        if (m_count > 0)
            WriteGroup();
    }

  private:
    void WriteGroup() {
        bool wanted = m_mode == Mode::All || m_mode == Mode::Count ||
                      (m_mode == Mode::RepeatedOnly && m_count > 1) ||
                      (m_mode == Mode::UniqueOnly && m_count == 1);
        if (!wanted)
            return;
        if (m_mode == Mode::Count)
            m_out += std::to_string(m_count) + ": ";
        m_out += m_first;
    }

    const SortEngine& m_engine;
    Mode m_mode;
    std::string& m_out;
    std::string_view m_first;
    std::string m_kept;
    std::uint64_t m_count = 0;
};

// The name without its directory.
std::string BaseName(const std::string& name) {
    std::size_t separator = name.find_last_of("/\\");
    return separator == std::string::npos ? name : name.substr(separator + 1);
}

// Reads the input and writes its groups; a cancel leaves the last group
// unwritten. False when the output failed. Only a group that reaches past its
// block of lines is copied.
bool Scan(StageInput& input, const SortEngine& engine, Mode mode, StageOutput& output,
          CancelDlg& progress) {
    LineBatch batch(output, &progress);
    Grouper grouper(engine, mode, batch.Text());
    std::size_t taken = 0;
    while (std::optional<std::string_view> lines = input.NextLines(kBlockOfLines, taken)) {
        while (!lines->empty()) {
            std::string_view line = TakeLine(*lines);
            grouper.Add(line);
            if (!batch.LineDone(line.size()))
                return !output.Failed();
        }
        grouper.Keep();
    }
    if (!progress.Poll())
        grouper.Finish();
    return batch.Flush();
}

constexpr UINT kListAttributes = DDL_DIRECTORY | DDL_DRIVES;
constexpr int kSkipBoxLimit = 10;

// One of the uniq dialog's two directory lists and the file picked in it. A
// list that moved away from the starting directory names its files by their
// full paths.
struct FilePicker {
    int list;
    int label;
    std::string directory; // the listed directory, ending in "/"
    bool navigated = false;
    std::string name;
};

// The uniq dialog has no common file list: it picks the input file and the
// output file from two directory lists of its own.
class UniqDialog : public UtilityDialog {
  public:
    UniqDialog() : UtilityDialog("uniq", help::kUniq) {}

  protected:
    void SetDefaults() override {
        CheckDlgButton(Dialog(), kUniqCountBox, BST_UNCHECKED);
        CheckDlgButton(Dialog(), kUniqRepeatedBox, BST_UNCHECKED);
        CheckDlgButton(Dialog(), kUniqUniqueBox, BST_UNCHECKED);
        SendDlgItemMessage(Dialog(), kUniqSkipCharacters, EM_LIMITTEXT, kSkipBoxLimit, 0);
        SendDlgItemMessage(Dialog(), kUniqSkipFields, EM_LIMITTEXT, kSkipBoxLimit, 0);
        SetDlgItemText(Dialog(), kUniqSkipCharacters, "");
        SetDlgItemText(Dialog(), kUniqSkipFields, "");
        std::string start;
        DirectoryFullPath(".", start);
        for (FilePicker* picker : {&m_input, &m_output}) {
            picker->directory = start + "/";
            picker->navigated = false;
            picker->name.clear();
            std::string request = picker->directory + "*.*";
            DlgDirList(Dialog(), request, picker->list, picker->label, kListAttributes);
        }
    }

    bool OptionCommand(int id, WORD code) override {
        switch (id) {
        case kUniqCountBox:
        case kUniqRepeatedBox:
        case kUniqUniqueBox:
            if (code != BN_CLICKED)
                return false;
            break;
        case kUniqSkipCharacters:
        case kUniqSkipFields:
            if (code != EN_CHANGE)
                return false;
            break;
        case kUniqInputList:
        case kUniqOutputList:
            if (code != LBN_DBLCLK)
                return false;
            Open(id == kUniqInputList ? m_input : m_output);
            break;
        default:
            return false;
        }
        BuildOptions();
        JoinFiles();
        return true;
    }

    void ReadParameters(const std::string& command) override {
        for (int box : {kUniqCountBox, kUniqRepeatedBox, kUniqUniqueBox})
            CheckDlgButton(Dialog(), box, BST_UNCHECKED);
        SetDlgItemText(Dialog(), kUniqSkipCharacters, "");
        SetDlgItemText(Dialog(), kUniqSkipFields, "");
        ArgScanner options(command, kOptionLetters);
        options.SetOptionTest(KeyOptionReader::IsOption);
        KeyOptionReader reader(options);
        while (const char* option = reader.NextKeyOption()) {
            std::string text = option;
            if (text.size() > 1 && (text[0] == '+' || text[0] == '-'))
                SetDlgItemText(Dialog(), text[0] == '+' ? kUniqSkipCharacters : kUniqSkipFields,
                               text.c_str() + 1);
            else if (text == "c" || text == "d" || text == "u")
                CheckDlgButton(Dialog(), BoxOf(text[0]), BST_CHECKED);
        }
        BuildOptions();
        ArgScanner plain(command);
        m_input.name.clear();
        m_output.name.clear();
        while (const char* argument = plain.NextArgument()) {
            if (m_input.name.empty() && argument[0] != '+')
                m_input.name = argument;
            else if (!m_input.name.empty() && m_output.name.empty())
                m_output.name = argument;
        }
        JoinFiles();
    }

    // Enter in one of the lists opens its selection, as a double-click does.
    bool OkTakenByFocus() override {
        for (FilePicker* picker : {&m_input, &m_output}) {
            if (GetFocus() == Item(picker->list)) {
                Open(*picker);
                ShowFiles();
                return true;
            }
        }
        return false;
    }

  private:
    static int BoxOf(char letter) {
        return letter == 'c' ? kUniqCountBox : letter == 'd' ? kUniqRepeatedBox : kUniqUniqueBox;
    }

    // A directory moves the list there; a file becomes the picker's name.
    void Open(FilePicker& picker) {
        std::string selection;
        if (!DlgDirSelect(Dialog(), selection, picker.list)) {
            if (!selection.empty())
                picker.name = picker.navigated ? picker.directory + selection : selection;
            return;
        }
        bool drive = selection.back() == ':';
        std::string request = (drive ? selection : picker.directory + selection) + "*.*";
        if (!DlgDirList(Dialog(), request, picker.list, picker.label, kListAttributes))
            return;
        DirectoryFullPath(".", picker.directory);
        picker.directory += "/";
        picker.navigated = true;
    }

    void BuildOptions() {
        m_options.clear();
        auto add = [this](const std::string& word) {
            m_options += (m_options.empty() ? std::string() : std::string(" ")) + word;
        };
        for (char letter : {'c', 'd', 'u'}) {
            if (IsDlgButtonChecked(Dialog(), BoxOf(letter)) == BST_CHECKED)
                add(std::string("-") + letter);
        }
        std::string characters = WindowText(Item(kUniqSkipCharacters));
        if (!characters.empty())
            add("+" + characters);
        std::string fields = WindowText(Item(kUniqSkipFields));
        if (!fields.empty())
            add("-" + fields);
    }

    void JoinFiles() {
        m_arguments.clear();
        for (const FilePicker* picker : {&m_input, &m_output}) {
            if (!picker->name.empty())
                m_arguments += QuoteArgument(picker->name) + " ";
        }
    }

    void ShowFiles() {
        JoinFiles();
        ShowParameters();
    }

    FilePicker m_input{kUniqInputList, kUniqInputDirectory, {}, false, {}};
    FilePicker m_output{kUniqOutputList, kUniqOutputDirectory, {}, false, {}};
};

} // namespace

const Utility kUniqUtility = {"uniq", "\tReport duplicate lines", 1, UNIQDLGPROC, UniqRun};

int UniqRun(const char* stageText) {
    FileArgScanner scanner(stageText, kOptionLetters, kPlainFiles);
    scanner.SetOptionTest(KeyOptionReader::IsOption);
    if (!scanner.Validate()) {
        std::string message;
        ArgScanner::ErrorRange range;
        scanner.GetError(message, range);
        ShowError(MessageOwner(), "%s", message.c_str());
        return 0;
    }
    UniqSettings settings = ReadSettings(scanner);
    // A key with a start only passes the engine's validation unless a number
    // does not fit.
    SortEngine engine;
    if (!settings.skipFields.empty() || !settings.skipCharacters.empty()) {
        engine.AddKey();
        engine.SetKeyStart((settings.skipFields.empty() ? "0" : settings.skipFields) + "." +
                           (settings.skipCharacters.empty() ? "0" : settings.skipCharacters));
        if (engine.ValidateSort() != kSortValid) {
            std::string options = settings.skipFields.empty() ? "" : "-" + settings.skipFields;
            if (!settings.skipCharacters.empty())
                options += (options.empty() ? "+" : " +") + settings.skipCharacters;
            ShowError(MessageOwner(), "Number too large: %s", options.c_str());
            return 0;
        }
    }

    const char* redirectedInput = scanner.InputName();
    std::optional<std::string> inputName;
    if (redirectedInput != nullptr)
        inputName = redirectedInput;
    const char* redirectedOutput = scanner.OutputName();
    std::optional<std::string> outputName;
    if (redirectedOutput != nullptr)
        outputName = redirectedOutput;
    std::vector<Operand> operands = Operands(scanner);
    if (!inputName && !operands.empty()) {
        inputName = InputFile(operands[0]);
        if (!inputName)
            return 0;
    }
    if (!inputName) {
        Tell("No input file specified.");
        return 0;
    }
    if (!outputName && operands.size() > 1) {
        if (operands[1].text.find_first_of(kWildcards) != std::string::npos) {
            ShowError(MessageOwner(), "No wildcards in an output file name: %s",
                      operands[1].text.c_str());
            return 0;
        }
        outputName = operands[1].text;
    }
    if (OutputIsAnInput(outputName ? outputName->c_str() : nullptr, {*inputName}))
        return 0;

    // A file that cannot be opened is reported once, naming it.
    std::unique_ptr<StageInput> input = StageInput::Open(*inputName);
    if (!input)
        return 0;
    StageOutput output(outputName ? outputName->c_str() : nullptr);
    if (!output.Available())
        return 0;
    CancelDlgProfile progress(output.Window(), "uniq",
                              ("Scanning " + BaseName(*inputName) + " ...").c_str());
    bool written = Scan(*input, engine, settings.mode, output, progress);
    written = output.Close() && written;
    return written && !input->Failed() ? 1 : 0;
}

BOOL UNIQDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static UniqDialog uniq;
    return uniq.Handle(dialog, message, wParam, lParam);
}
