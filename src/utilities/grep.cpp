// grep: finds the lines of files, or of its redirected input, that hold a
// search string, and writes them, their count, or the names of the files.
//
//   grep [-c] [-h] [-i] [-l] [-n] [-o] [-v] SEARCH-STRING [FILE...] [< INPUT] [> OUTPUT]
//   grep [options] -e STRING [FILE...]
//
//   -c  count only: "N lines match" for each file with selected lines
//   -e  STRING is the search string, always a plain string; the first plain
//       argument is then a file
//   -h  no file names
//   -i  ignore the case of ASCII letters
//   -l  names only: each file with a selected line, once
//   -n  line numbers (only if -c, -l and -o are all off when -n is read)
//   -o  each line after its file's name ("UNIX output format")
//   -v  select the lines that do not match
// Options act in command-line order; each of -c -h -l -o turns others off.
//
// A search string with one of `^ $ * . [ ] | + ? ( ) ~ / \` is a pattern of
// the engine (see pattern_compiler.h), else a plain substring. An unquoted
// search string with `*`, `?` or `[` is expanded like a file name, so patterns
// are written in quotes. Each file with selected lines gets the header
// "File NAME:" (not with -h, -o or "<" input), then its lines, each written as
// read after two spaces, "NUMBER    " (first line of a file) or "NUMBER   ",
// or "NAME  ".
#include "utilities/grep.h"

#include "command/arg_scanner.h"
#include "command/dialog_support.h"
#include "command/executor.h"
#include "command/path_helpers.h"
#include "command/utility_dialog.h"
#include "output/messages.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/window.h"
#include "utilities/file_types.h"
#include "utilities/filter_job.h"
#include "utilities/grep_search.h"

#include <cstdint>
#include <optional>
#include <string>

namespace {

struct GrepOptions {
    bool countOnly = false;      // -c
    bool suppressNames = false;  // -h
    bool ignoreCase = false;     // -i
    bool namesOnly = false;      // -l
    bool lineNumbers = false;    // -n
    bool namePrefix = false;     // -o
    bool invert = false;         // -v

    // Applies one option letter, in command-line order.
    void Apply(char letter) {
        switch (letter) {
        case 'c':
            countOnly = true;
            namePrefix = namesOnly = false;
            break;
        case 'h':
            suppressNames = true;
            namePrefix = namesOnly = false;
            break;
        case 'i':
            ignoreCase = true;
            break;
        case 'l':
            namesOnly = true;
            suppressNames = countOnly = namePrefix = false;
            break;
        case 'n':
            lineNumbers = lineNumbers || (!countOnly && !namesOnly && !namePrefix);
            break;
        case 'o':
            namePrefix = true;
            namesOnly = suppressNames = countOnly = false;
            break;
        case 'v':
            invert = true;
            break;
        default:
            break;
        }
    }
};

class GrepJob : public FilterJob {
  public:
    explicit GrepJob(const char* stageText) : FilterJob(stageText, "-ce hilnov") {}

    int Run();

  protected:
    bool ReadArguments() override;

  private:
    bool SearchInput(StageInput& input, const std::string& name);
    void SearchLines(std::string_view lines);
    // Takes a selected line with its number; it may find that the file, or
    // the whole search, needs no more reading.
    void Select(const char* line, const char* lineEnd, std::int64_t number);
    void Write(const std::string& text);
    void BeginFile(const std::string& name);
    bool EndFile();

    GrepOptions m_options;
    std::optional<LineSearch> m_search;

    // The file being searched.
    std::string m_name;
    bool m_first = true;       // no output of the file yet
    bool m_done = false;       // the file needs no more reading
    bool m_stopped = false;    // the output can take no more, or the user cancelled
    std::int64_t m_linesBefore = 0; // lines of the file before the search position
    std::int64_t m_count = 0;
};

bool GrepJob::ReadArguments() {
    FileArgScanner& scanner = Scanner();
    std::optional<std::string> literal;
    while (const char* option = scanner.NextOption()) {
        if (option[0] == 'e')
            literal = std::string(option + 2);
        else
            m_options.Apply(option[0]);
    }
    std::string searchString;
    if (literal) {
        searchString = *literal;
    } else {
        const char* argument = scanner.NextFileName();
        if (argument == nullptr) {
            ShowError(MessageOwner(), "No search string specified");
            return false;
        }
        searchString = argument;
    }
    m_search.emplace(searchString, literal.has_value(), m_options.ignoreCase);
    if (!m_search->Ready()) {
        ShowError(MessageOwner(), "Errors in regular expression string");
        return false;
    }
    // A line number goes before the name, so the name prefix gives way.
    if (m_options.namePrefix && m_options.lineNumbers)
        m_options.namePrefix = false;
    if (InputRedirected())
        m_options.suppressNames = true;
    return true;
}

int GrepJob::Run() {
    if (!Setup("grep"))
        return Finish();
    if (InputRedirected())
        Progress()->SetText("Scanning standard input ...");
    ForEachInput("Scanning %s ...", [&](StageInput& input) {
        return SearchInput(input, InputRedirected() ? std::string() : input.Name());
    });
    return Finish();
}

bool GrepJob::SearchInput(StageInput& input, const std::string& name) {
    BeginFile(name);
    while (!m_done && !m_stopped) {
        std::optional<std::string_view> lines = input.NextLines();
        if (!lines)
            break;
        if (Progress()->Poll()) {
            m_stopped = true;
            break;
        }
        SearchLines(*lines);
    }
    return EndFile();
}

void GrepJob::BeginFile(const std::string& name) {
    m_name = name;
    m_first = true;
    m_done = false;
    m_linesBefore = 0;
    m_count = 0;
}

// Lines between two selected lines are only counted (and only when their
// numbers are shown), never split off one by one.
void GrepJob::SearchLines(std::string_view lines) {
    const char* at = lines.data();
    const char* end = at + lines.size();
    while (at < end && !m_done && !m_stopped) {
        const char* match = m_search->NextMatchingLine(at, end);
        if (m_options.invert) {
            for (const char* line = at; line < match && !m_done && !m_stopped;) {
                const char* lineEnd = LineEnd(line, match);
                Select(line, lineEnd, ++m_linesBefore);
                line = lineEnd;
            }
            if (match == end)
                break;
            ++m_linesBefore;
            at = LineEnd(match, end);
            continue;
        }
        if (match == end) {
            if (m_options.lineNumbers)
                m_linesBefore += static_cast<std::int64_t>(CountByte(at, end, '\n'));
            break;
        }
        if (m_options.lineNumbers)
            m_linesBefore += static_cast<std::int64_t>(CountByte(at, match, '\n'));
        const char* lineEnd = LineEnd(match, end);
        Select(match, lineEnd, ++m_linesBefore);
        at = lineEnd;
    }
}

void GrepJob::Select(const char* line, const char* lineEnd, std::int64_t number) {
    if (m_options.countOnly) {
        ++m_count;
        return;
    }
    if (m_options.namesOnly) {
        m_done = true;
        Write(m_name + "\n");
        return;
    }
    std::string output;
    if (m_first) {
        m_first = false;
        if (!m_options.suppressNames && !m_options.namePrefix)
            output = "File " + m_name + ":\n";
        if (m_options.lineNumbers)
            output += std::to_string(number) + "    ";
        else
            output += m_options.namePrefix ? m_name + "  " : "  ";
    } else if (m_options.lineNumbers) {
        output = std::to_string(number) + "   ";
    } else {
        output = m_options.namePrefix ? m_name + "  " : "  ";
    }
    output.append(line, lineEnd);
    Write(output);
}

// A cancel keeps back the text obtained just before it.
void GrepJob::Write(const std::string& text) {
    if (m_stopped || Progress()->Poll() || !WriteText(text))
        m_stopped = true;
}

bool GrepJob::EndFile() {
    if (m_options.countOnly && m_count != 0 && !m_stopped) {
        std::string output = m_options.suppressNames ? "" : "File " + m_name + ":\n";
        Write(output + std::to_string(m_count) + " lines match\n");
    }
    return !m_stopped;
}

// The option boxes of the grep dialog, in the order their options are written.
constexpr OptionBox kOptionBoxes[] = {{630, 'c'}, {680, 'h'}, {690, 'i'}, {720, 'l'},
                                      {740, 'n'}, {750, 'o'}, {820, 'v'}};
constexpr int kSearchStringBox = 1070;

std::string TextOf(HWND window) {
    std::string text(static_cast<std::size_t>(GetWindowTextLength(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        GetWindowText(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The grep dialog adds the option boxes, the "-e" search string, and the
// file types: a type picked in the combo box joins the file names.
class GrepDialog : public UtilityDialog {
  public:
    GrepDialog() : UtilityDialog("grep", help::kGrep) {}

  protected:
    void SetDefaults() override {
        m_comboHasFocus = false;
        FillFileTypes(Item(kFileTypeCombo));
    }

    bool OptionCommand(int id, WORD code) override {
        switch (id) {
        case kSearchStringBox:
            if (code != EN_CHANGE)
                return false;
            BuildOptions();
            return true;
        case kFileTypeCombo:
            if (code == CBN_SETFOCUS || code == CBN_KILLFOCUS)
                m_comboHasFocus = code == CBN_SETFOCUS;
            else if (code == CBN_SELCHANGE)
                TypeChosen();
            return false;
        case kAddTypeButton:
            if (code == BN_CLICKED)
                AddType();
            return false;
        default:
            if (code != BN_CLICKED)
                return false;
            BuildOptions();
            return true;
        }
    }

    bool OkTakenByFocus() override {
        if (!m_comboHasFocus)
            return false;
        TypeChosen();
        return true;
    }

    // The Parameters box is read back: its options check their boxes, its
    // "-e" string goes to the search-string box, and its arguments become the
    // file names.
    void ReadParameters(const std::string& command) override {
        for (const OptionBox& box : kOptionBoxes)
            CheckDlgButton(Dialog(), box.id, BST_UNCHECKED);
        SetDlgItemText(Dialog(), kSearchStringBox, "");
        FileArgScanner scanner(command, "-ce hilnov", kPlainFiles);
        while (const char* option = scanner.NextOption()) {
            if (option[0] == 'e')
                SetDlgItemText(Dialog(), kSearchStringBox, option + 2);
            for (const OptionBox& box : kOptionBoxes)
                if (box.letter == option[0])
                    CheckDlgButton(Dialog(), box.id, BST_CHECKED);
        }
        BuildOptions();
        m_arguments.clear();
        while (const char* argument = scanner.NextArgument())
            m_arguments += QuoteArgument(argument) + " ";
    }

    // OK returns the Parameters box as it stands, so options keep the order
    // they were typed in.
    std::string Result() const override {
        return "grep " + TextOf(Item(kParametersBox));
    }

  private:
    void BuildOptions() {
        m_options.clear();
        for (const OptionBox& box : kOptionBoxes) {
            if (IsDlgButtonChecked(Dialog(), box.id) != BST_CHECKED)
                continue;
            if (!m_options.empty())
                m_options += " ";
            m_options += std::string("-") + box.letter;
        }
        const std::string searchString = TextOf(Item(kSearchStringBox));
        if (!searchString.empty())
            m_options += std::string(m_options.empty() ? "" : " ") + "-e " +
                         QuoteSearchString(searchString);
    }

    // The "-e" string in the quote it does not hold.
    static std::string QuoteSearchString(const std::string& text) {
        const char quote = text.find('\'') == std::string::npos ? '\'' : '"';
        return quote + text + quote;
    }

    // The type picked joins the file names (with the directory the list
    // wandered to).
    void TypeChosen() {
        const HWND combo = Item(kFileTypeCombo);
        const LRESULT index = SendMessage(combo, CB_GETCURSEL, 0, 0);
        if (index == CB_ERR)
            return;
        std::string type(static_cast<std::size_t>(SendMessage(combo, CB_GETLBTEXTLEN,
                                                               static_cast<WPARAM>(index), 0)) + 1,
                         '\0');
        SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(index),
                    reinterpret_cast<LPARAM>(type.data()));
        type.resize(type.find('\0'));
        std::string full;
        if (Navigated() && FullPath(type, full) != nullptr)
            type = full;
        m_arguments += QuoteArgument(type) + " ";
        ShowParameters();
    }

    void AddType() {
        const HWND combo = Item(kFileTypeCombo);
        SendMessage(combo, CB_RESETCONTENT, 0, 0);
        RunAddFileType(MessageOwner());
        FillFileTypes(combo);
        FocusEnd(Item(kParametersBox));
    }

    bool m_comboHasFocus = false;
};

} // namespace

const Utility kGrepUtility = {"grep", "\tString finder", 1, GREPDLGPROC, GrepRun};

int GrepRun(const char* stageText) {
    GrepJob job(stageText);
    return job.Run();
}

BOOL GREPDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static GrepDialog grep;
    return grep.Handle(dialog, message, wParam, lParam);
}
