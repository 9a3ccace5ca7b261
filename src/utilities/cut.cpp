// cut: copies chosen character positions or chosen fields of every line.
//
//   cut -c LIST [FILE...] [< INPUT] [> OUTPUT]
//   cut -f LIST [-d X] [-s] [FILE...] [< INPUT] [> OUTPUT]
//
// LIST is items "n", "n-m", "n-" (n to the end of the line) or "-m" (1 to m),
// separated by commas, each starting after the end of the one before; "5-3"
// means 3-5. Fields are runs of characters other than the delimiter (TAB
// unless -d gives another): delimiters at the start of a line are skipped and
// several in a row are one separator. Chosen fields are joined by one
// delimiter; -s leaves out lines without the delimiter. The first of -c and -f
// counts. Every output line ends with exactly one line end: the input line's
// own (LF or CR LF), or LF for a last line that had none.
#include "utilities/cut.h"

#include "command/arg_scanner.h"
#include "command/dialog_support.h"
#include "command/executor.h"
#include "command/utility_dialog.h"
#include "output/messages.h"
#include "output/progress_dialog.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/system.h"
#include "platform/core/window.h"
#include "utilities/line_batch.h"
#include "utilities/stage_io.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint64_t kToTheEnd = std::numeric_limits<std::uint64_t>::max();

// Positions or fields from..to, counted from 1.
struct Range {
    std::uint64_t from;
    std::uint64_t to;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A run of digits at the front of text, taken off it; none when there is no
// digit or the number does not fit.
std::optional<std::uint64_t> TakeNumber(std::string_view& text) {
    if (text.empty() || !IsDigit(text.front()))
        return std::nullopt;
    std::uint64_t value = 0;
    while (!text.empty() && IsDigit(text.front())) {
        auto digit = static_cast<std::uint64_t>(text.front() - '0');
        if (value > (kToTheEnd - 1 - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
        text.remove_prefix(1);
    }
    return value;
}

// One item: "n", "n-m", "n-" or "-m"; none when it is none of these.
std::optional<Range> ParseItem(std::string_view item) {
    while (!item.empty() && item.front() == ' ')
        item.remove_prefix(1);
    std::optional<std::uint64_t> from;
    std::optional<std::uint64_t> to;
    bool range = false;
    if (!item.empty() && IsDigit(item.front()) && !(from = TakeNumber(item)))
        return std::nullopt;
    if (!item.empty() && item.front() == '-') {
        range = true;
        item.remove_prefix(1);
        if (!item.empty() && !(to = TakeNumber(item)))
            return std::nullopt;
    }
    if (!item.empty() || (!from && !to))
        return std::nullopt;
    if (!range)
        return Range{*from, *from};
    std::uint64_t first = from.value_or(1);
    std::uint64_t last = to.value_or(kToTheEnd);
    return Range{std::min(first, last), std::max(first, last)};
}

// The items of a list, each starting after the end of the one before; none when
// the list is malformed or does not go upwards.
std::optional<std::vector<Range>> ParseList(std::string_view list) {
    std::vector<Range> ranges;
    std::uint64_t end = 0;
    for (;;) {
        std::size_t comma = list.find(',');
        std::optional<Range> range = ParseItem(list.substr(0, comma));
        if (!range || range->from <= end)
            return std::nullopt;
        ranges.push_back(*range);
        end = range->to;
        if (comma == std::string_view::npos)
            return ranges;
        if (end == kToTheEnd)
            return std::nullopt; // nothing can follow "n-"
        list.remove_prefix(comma + 1);
    }
}

// The delimiter an argument of -d gives: its first character, or after a
// backslash TAB for "t" and the character itself for a quote or a backslash;
// anything else (an empty argument included) leaves the delimiter as it was.
char DelimiterOf(std::string_view argument, char delimiter) {
    if (argument.empty())
        return delimiter;
    if (argument.front() != '\\')
        return argument.front();
    char escaped = argument.size() > 1 ? argument[1] : '\0';
    if (escaped == 't')
        return '\t';
    if (escaped == '"' || escaped == '\'' || escaped == '\\')
        return escaped;
    return delimiter;
}

struct CutSettings {
    char mode = 0; // 'c' or 'f'
    std::string list;
    std::vector<Range> ranges;
    char delimiter = '\t';
    bool suppress = false;
};

// The options of a cut command; none, after a message, when the command
// cannot run (no -c or -f, a bad list).
std::optional<CutSettings> ReadSettings(FileArgScanner& scanner) {
    CutSettings settings;
    while (const char* option = scanner.NextOption()) {
        std::string_view argument = std::strlen(option) > 2 ? option + 2 : "";
        switch (option[0]) {
        case 'c':
        case 'f':
            if (settings.mode == 0) {
                settings.mode = option[0];
                settings.list = argument;
            }
            break;
        case 'd':
            settings.delimiter = DelimiterOf(argument, settings.delimiter);
            break;
        case 's':
            settings.suppress = true;
            break;
        }
    }
    if (settings.mode == 0) {
        ShowError(MessageOwner(), "cut must have -c or -f");
        return std::nullopt;
    }
    std::optional<std::vector<Range>> ranges = ParseList(settings.list);
    if (!ranges) {
        ShowError(MessageOwner(), "Invalid list: %s", settings.list.c_str());
        return std::nullopt;
    }
    settings.ranges = std::move(*ranges);
    return settings;
}

// Cuts lines that arrive in pieces, so that a line longer than the reader's
// block is never held whole: positions and fields are counted across the
// pieces. Only with -s is the start of a line held, until its first
// delimiter shows whether the line is cut at all.
class LineCutter {
  public:
    LineCutter(const CutSettings& settings, std::string& out)
        : m_settings(settings), m_out(out), m_range(settings.ranges.begin()) {}

    // The next bytes of the current line, without its line feed.
    void Take(std::string_view bytes) {
        if (bytes.empty())
            return;
        if (m_pendingReturn) {
            m_pendingReturn = false;
            Text("\r");
        }
        // A CR at the end may be the first half of a CR LF line end.
        if (!bytes.empty() && bytes.back() == '\r') {
            m_pendingReturn = true;
            bytes.remove_suffix(1);
        }
        Text(bytes);
    }

    // The line ends: with a line feed, or (fed false) with the input.
    void End(bool fed) {
        std::string_view lineEnd = m_pendingReturn && fed ? "\r\n" : "\n";
        if (m_pendingReturn && !fed)
            Text("\r");
        bool cut = !Holding() || m_delimiterSeen;
        if (Holding() && m_delimiterSeen)
            m_out.append(m_held);
        if (cut)
            m_out.append(lineEnd);
        m_held.clear();
        m_position = 0;
        m_field = 0;
        m_inField = m_selected = m_delimiterSeen = m_pendingReturn = false;
        m_first = true;
        m_range = m_settings.ranges.begin();
    }

  private:
    // With -s the output waits until the line shows its delimiter.
    bool Holding() const { return m_settings.mode == 'f' && m_settings.suppress; }
    std::string& Output() { return Holding() && !m_delimiterSeen ? m_held : m_out; }

    void Text(std::string_view text) {
        if (m_settings.mode == 'f')
            Fields(text);
        else
            Characters(text);
    }

    // Character positions count from 1 across the pieces of the line.
    void Characters(std::string_view text) {
        const std::uint64_t start = m_position;
        m_position += text.size();
        for (; m_range != m_settings.ranges.end(); ++m_range) {
            if (m_range->from > m_position)
                return;
            const std::uint64_t from = std::max(m_range->from - 1, start);
            const std::uint64_t to = std::min(m_range->to, m_position);
            if (to > from)
                m_out.append(text.substr(static_cast<std::size_t>(from - start),
                                         static_cast<std::size_t>(to - from)));
            if (m_range->to > m_position)
                return;
        }
    }

    // Fields are runs of bytes other than the delimiter; the chosen ones are
    // joined by one delimiter.
    void Fields(std::string_view text) {
        const char delimiter = m_settings.delimiter;
        while (!text.empty()) {
            if (!m_inField) {
                std::size_t at = text.find_first_not_of(delimiter);
                if (at > 0 && !m_delimiterSeen) {
                    m_delimiterSeen = true;
                    m_out.append(m_held);
                    m_held.clear();
                }
                if (at == std::string_view::npos || m_range == m_settings.ranges.end())
                    return;
                text.remove_prefix(at);
                m_inField = true;
                m_selected = ++m_field >= m_range->from;
                if (m_selected && !m_first)
                    Output() += delimiter;
                m_first = m_first && !m_selected;
            }
            std::size_t end = text.find(delimiter);
            if (m_selected)
                Output().append(text.substr(0, end));
            if (end == std::string_view::npos)
                return;
            m_inField = false;
            if (m_field == m_range->to)
                ++m_range;
            text.remove_prefix(end);
        }
    }

    const CutSettings& m_settings;
    std::string& m_out;
    std::string m_held;
    std::vector<Range>::const_iterator m_range;
    std::uint64_t m_position = 0;
    std::uint64_t m_field = 0;
    bool m_inField = false;
    bool m_selected = false;
    bool m_first = true;
    bool m_delimiterSeen = false;
    bool m_pendingReturn = false;
};

// Answers false when the work must end (a cancel, or an output that can take
// no more).
bool CutLines(StageInput& input, const CutSettings& settings, StageOutput& output,
              CancelDlg* progress) {
    LineBatch batch(output, progress);
    LineCutter cutter(settings, batch.Text());
    bool lineOpen = false;
    std::size_t taken = 0;
    while (std::optional<std::string_view> piece = input.NextPiece(kBlockOfLines, taken)) {
        while (!piece->empty()) {
            std::string_view line = TakeLine(*piece);
            bool fed = line.back() == '\n';
            cutter.Take(fed ? line.substr(0, line.size() - 1) : line);
            lineOpen = !fed;
            if (fed)
                cutter.End(true);
            if (!batch.LineDone(line.size()))
                return false;
        }
    }
    if (lineOpen)
        cutter.End(false);
    return batch.Flush();
}

// A list the Field Numbers box takes from the Parameters box: items of digits
// "n" or ranges "n-m" with n below m.
bool IsPlainList(std::string_view list) {
    for (;;) {
        std::optional<std::uint64_t> from = TakeNumber(list);
        if (!from)
            return false;
        if (!list.empty() && list.front() == '-') {
            list.remove_prefix(1);
            std::optional<std::uint64_t> to = TakeNumber(list);
            if (!to || *from >= *to)
                return false;
        }
        if (list.empty())
            return true;
        if (list.front() != ',')
            return false;
        list.remove_prefix(1);
    }
}

// The -d option for the text of the Delimiter box, in apostrophes unless the
// text brings its own quotes.
std::string DelimiterOption(const std::string& text) {
    std::string option = "-d";
    if (text.front() != '\'' && text.front() != '"')
        option += '\'';
    option += text;
    if (text.back() != '\'' && text.back() != '"')
        option += '\'';
    return option;
}

constexpr int kDelimiterBoxLimit = 6;
constexpr std::string_view kDefaultList = "1";

// The cut dialog: the mode radios, the list, the delimiter and -s. Its options
// are kept as a list of option words, each removed and appended as the controls
// change, so that the Parameters box shows them in the order they were chosen.
class CutDialog : public UtilityDialog {
  public:
    CutDialog() : UtilityDialog("cut", help::kCut) {}

  protected:
    void SetDefaults() override {
        m_list = std::string(kDefaultList);
        m_words.clear();
        SetDlgItemText(Dialog(), kCutFieldNumbers, m_list.c_str());
        SendDlgItemMessage(Dialog(), kCutDelimiterBox, EM_LIMITTEXT, kDelimiterBoxLimit, 0);
        ClearControls();
    }

    bool OptionCommand(int id, WORD code) override {
        switch (id) {
        case kCutFieldNumbers:
            if (code != EN_CHANGE)
                return false;
            m_list = WindowText(Item(kCutFieldNumbers));
            for (Word& word : m_words) {
                if (word.letter == 'c' || word.letter == 'f')
                    word.text = std::string("-") + word.letter + " " + m_list;
            }
            break;
        case kCutFieldsRadio:
        case kCutCharactersRadio:
            if (code != BN_CLICKED)
                return false;
            ToggleMode(id);
            break;
        case kCutDelimiterBox: {
            if (code != EN_CHANGE)
                return false;
            std::string text = WindowText(Item(kCutDelimiterBox));
            Remove('d');
            if (!text.empty())
                m_words.push_back({'d', DelimiterOption(text)});
            break;
        }
        case kCutSuppressBox: {
            if (code != BN_CLICKED)
                return false;
            bool suppress = IsDlgButtonChecked(Dialog(), kCutSuppressBox) != BST_CHECKED;
            CheckDlgButton(Dialog(), kCutSuppressBox, suppress ? BST_CHECKED : BST_UNCHECKED);
            Remove('s');
            if (suppress)
                m_words.push_back({'s', "-s"});
            break;
        }
        default:
            return false;
        }
        JoinWords();
        return true;
    }

    void ReadParameters(const std::string& command) override {
        ClearControls();
        m_words.clear();
        char mode = 0;
        FileArgScanner options(command, "c d f s", kPlainFiles);
        while (const char* option = options.NextOption()) {
            char letter = option[0];
            std::string argument = std::strlen(option) > 2 ? option + 2 : "";
            if (letter == 'c' || letter == 'f') {
                if (mode != 0 && mode != letter) {
                    MessageBeep(0);
                    continue;
                }
                mode = letter;
                ShowMode(letter == 'f');
                if (IsPlainList(argument)) {
                    m_list = argument;
                    SetDlgItemText(Dialog(), kCutFieldNumbers, m_list.c_str());
                }
                m_words.push_back({letter, std::string("-") + letter + " " + argument});
            } else if (letter == 'd' && mode != 'c' && !argument.empty()) {
                SetDlgItemText(Dialog(), kCutDelimiterBox, argument.c_str());
                m_words.push_back({'d', DelimiterOption(argument)});
            } else if (letter == 's') {
                CheckDlgButton(Dialog(), kCutSuppressBox, BST_CHECKED);
                m_words.push_back({'s', "-s"});
            }
        }
        JoinWords();
        FileArgScanner names(command, "c d f s", kPlainFiles);
        m_arguments.clear();
        while (const char* name = names.NextArgument())
            m_arguments += QuoteArgument(name) + " ";
        FocusEnd(Item(kParametersBox));
    }

  private:
    struct Word {
        char letter;
        std::string text;
    };

    void ClearControls() {
        CheckDlgButton(Dialog(), kCutFieldsRadio, BST_UNCHECKED);
        CheckDlgButton(Dialog(), kCutCharactersRadio, BST_UNCHECKED);
        CheckDlgButton(Dialog(), kCutSuppressBox, BST_UNCHECKED);
        SetDlgItemText(Dialog(), kCutDelimiterBox, "\\t");
        EnableFieldControls(false);
    }

    void EnableFieldControls(bool enable) {
        EnableWindow(Item(kCutDelimiterBox), enable);
        EnableWindow(Item(kCutSuppressBox), enable);
    }

    void ShowMode(bool fields) {
        CheckDlgButton(Dialog(), kCutFieldsRadio, fields ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(Dialog(), kCutCharactersRadio, fields ? BST_UNCHECKED : BST_CHECKED);
        EnableFieldControls(fields);
    }

    // A click toggles its radio and sets the other to the opposite; the mode
    // word follows, and characters take no delimiter.
    void ToggleMode(int clicked) {
        bool checked = IsDlgButtonChecked(Dialog(), clicked) != BST_CHECKED;
        bool fields = (clicked == kCutFieldsRadio) == checked;
        ShowMode(fields);
        Remove('c');
        Remove('f');
        if (!fields)
            Remove('d');
        m_words.push_back({fields ? 'f' : 'c', std::string(fields ? "-f " : "-c ") + m_list});
    }

    void Remove(char letter) {
        std::erase_if(m_words, [letter](const Word& word) { return word.letter == letter; });
    }

    void JoinWords() {
        m_options.clear();
        for (const Word& word : m_words) {
            if (!m_options.empty())
                m_options += ' ';
            m_options += word.text;
        }
    }

    std::string m_list;
    std::vector<Word> m_words;
};

} // namespace

const Utility kCutUtility = {"cut", "\tCut fields from lines", 1, CUTDLGPROC, CutRun};

int CutRun(const char* stageText) {
    FileArgScanner scanner(stageText, "c d f s", kPlainFiles);
    std::optional<CutSettings> settings = ReadSettings(scanner);
    if (!settings)
        return 0;
    Stage stage;
    if (!stage.Open(scanner))
        return 0;
    StageOutput& output = stage.Output();
    if (stage.InputRedirected()) {
        stage.ForEachInput(nullptr, "", [&](StageInput& input) {
            return CutLines(input, *settings, output, nullptr);
        });
        return stage.Finish();
    }
    CancelDlgProfile progress(output.Window(), "cut", "");
    stage.ForEachInput(&progress, "Processing %s", [&](StageInput& input) {
        return CutLines(input, *settings, output, &progress);
    });
    return stage.Finish();
}

BOOL CUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static CutDialog cut;
    return cut.Handle(dialog, message, wParam, lParam);
}
