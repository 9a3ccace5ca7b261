// wc: counts the lines, words and characters of files.
//
//   wc [-l] [-w] [-c] [FILE...] [< INPUT] [> OUTPUT]
//
// One line per file: the chosen counts (all three without an option) in the
// order lines, words, characters, each followed by a TAB, then the name. Named
// files come sorted by name, letters folded, with a total line when more than
// one was counted; a file that cannot be read is reported and left out. With
// "<" only that input is counted; the input of a pipe is named "stdin" and
// the clipboard "clipboard".
//
// Every byte is a character; words are runs of bytes other than space, TAB,
// LF and CR; a last line without a line feed is still a line. Counting goes
// block by block, whatever the length of a line.
#include "utilities/wc.h"

#include "command/arg_scanner.h"
#include "command/dialog_support.h"
#include "command/executor.h"
#include "command/utility_dialog.h"
#include "output/progress_dialog.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "sortengine/sort_engine.h"
#include "textio/byte_search.h"
#include "utilities/stage_io.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

struct Counts {
    std::uint64_t lines = 0;
    std::uint64_t words = 0;
    std::uint64_t characters = 0;

    Counts& operator+=(const Counts& other) {
        lines += other.lines;
        words += other.words;
        characters += other.characters;
        return *this;
    }
};

struct Selection {
    bool lines = false;
    bool words = false;
    bool characters = false;

    // How many counts stand before the name on a result line.
    int Columns() const { return int{lines} + int{words} + int{characters}; }
};

bool IsSeparator(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The high bit of every byte of x that is 0.
std::uint64_t ZeroBytes(std::uint64_t x) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// Words and lines, eight bytes at a time: a word starts at every byte that is
// no separator and follows one (or starts the input).
class WordCounter {
  public:
    void Add(std::string_view block) {
        static_assert(std::endian::native == std::endian::little);
        constexpr std::uint64_t kEach = 0x0101010101010101ULL;
        // Gathers the high bits of the eight bytes into one byte, the first byte lowest.
        constexpr std::uint64_t kGather = 0x0102040810204080ULL;
        std::size_t i = 0;
        for (; i + 8 <= block.size(); i += 8) {
            std::uint64_t bytes;
            std::memcpy(&bytes, block.data() + i, 8);
            std::uint64_t lineFeeds = ZeroBytes(bytes ^ (kEach * '\n'));
            std::uint64_t separators = lineFeeds | ZeroBytes(bytes ^ (kEach * ' ')) |
                                       ZeroBytes(bytes ^ (kEach * '\t')) |
                                       ZeroBytes(bytes ^ (kEach * '\r'));
            std::uint64_t mask = ((separators >> 7) * kGather) >> 56;
            std::uint64_t afterSeparator = ((mask << 1) | m_afterSeparator) & 0xFF;
            m_words += static_cast<unsigned>(std::popcount(afterSeparator & ~mask & 0xFF));
            m_lineFeeds += static_cast<unsigned>(std::popcount(lineFeeds));
            m_afterSeparator = mask >> 7;
        }
        for (; i < block.size(); ++i) {
            std::uint64_t separator = IsSeparator(static_cast<unsigned char>(block[i])) ? 1 : 0;
            m_words += m_afterSeparator & (separator ^ 1);
            m_lineFeeds += block[i] == '\n';
            m_afterSeparator = separator;
        }
    }

    std::uint64_t Words() const { return m_words; }
    std::uint64_t LineFeeds() const { return m_lineFeeds; }

  private:
    std::uint64_t m_words = 0;
    std::uint64_t m_lineFeeds = 0;
    std::uint64_t m_afterSeparator = 1;
};

// The counts of one input; none when the user cancelled (progress polled per
// block) or the input could not be read to its end.
std::optional<Counts> CountInput(StageInput& input, const Selection& selection,
                                 CancelDlg* progress) {
    Counts counts;
    WordCounter words;
    char last = '\n';
    while (std::optional<std::string_view> block = input.NextBlock()) {
        if (progress != nullptr && progress->Poll())
            return std::nullopt;
        if (block->empty())
            continue;
        counts.characters += block->size();
        last = block->back();
        if (selection.words)
            words.Add(*block);
        else if (selection.lines)
            counts.lines += CountByte(block->data(), block->data() + block->size(), '\n');
    }
    if (input.Failed())
        return std::nullopt;
    if (selection.words) {
        counts.words = words.Words();
        counts.lines = words.LineFeeds();
    }
    if (last != '\n')
        ++counts.lines; // the last line has no line feed
    return counts;
}

// The chosen counts, each followed by a TAB, then the name.
std::string ResultLine(const Counts& counts, const Selection& selection, std::string_view name) {
    std::string line;
    for (auto [chosen, count] : {std::pair{selection.lines, counts.lines},
                                 std::pair{selection.words, counts.words},
                                 std::pair{selection.characters, counts.characters}}) {
        if (chosen)
            line += std::to_string(count) + '\t';
    }
    line += name;
    return line;
}

Selection ReadSelection(ArgScanner& scanner) {
    Selection selection;
    while (const char* option = scanner.NextOption()) {
        switch (option[0]) {
        case 'l':
            selection.lines = true;
            break;
        case 'w':
            selection.words = true;
            break;
        case 'c':
            selection.characters = true;
            break;
        }
    }
    if (selection.Columns() == 0)
        selection = {true, true, true};
    return selection;
}

// The name a redirected input is shown by.
std::string InputLabel(const std::string& name) {
    if (IsPipeFile(name))
        return "stdin";
    if (IsClipboardFile(name))
        return "clipboard";
    return name;
}

// Counts the named files and writes their lines in the order of their names.
void CountFiles(Stage& stage, const Selection& selection) {
    SortEngine order;
    order.SetSeparator('\t');
    order.SetFold(1);
    order.SetIgnoreBlanks(1);
    order.AddKey();
    order.SetKeyStart(std::to_string(selection.Columns()) + ".0");
    Counts total;
    int counted = 0;
    {
        CancelDlgProfile progress(stage.Output().Window(), "wc", "");
        stage.ForEachInput(&progress, "Processing %s", [&](StageInput& input) {
            std::optional<Counts> counts = CountInput(input, selection, &progress);
            if (!counts)
                return input.Failed(); // a cancel ends the loop, a read error only this file
            total += *counts;
            ++counted;
            return order.AddRecord(ResultLine(*counts, selection, input.Name()));
        });
    }
    order.AddRecord();
    while (std::optional<std::string_view> line = order.NextRecord()) {
        if (!stage.Output().Write(std::string(*line) + '\n'))
            return;
    }
    if (counted > 1)
        stage.Output().Write(ResultLine(total, selection, "total\n"));
}

constexpr const char* kAllCounts = "-clw";

// The wc dialog: three check boxes, all checked at first, kept in step with
// an options word such as "-lw".
class WcDialog : public UtilityDialog {
  public:
    WcDialog() : UtilityDialog("wc", help::kWc) {}

  protected:
    void SetDefaults() override { ShowOptions(kAllCounts); }

    bool OptionCommand(int id, WORD code) override {
        char letter = OptionLetterOf(kBoxes, id);
        if (letter == 0 || code != BN_CLICKED)
            return false;
        bool checked = IsDlgButtonChecked(Dialog(), id) != BST_CHECKED;
        CheckDlgButton(Dialog(), id, checked ? BST_CHECKED : BST_UNCHECKED);
        if (checked) {
            if (m_options.empty())
                m_options = std::string(1, '-');
            if (m_options.find(letter) == std::string::npos)
                m_options += letter;
        } else {
            std::erase(m_options, letter);
            if (m_options == "-")
                m_options.clear();
        }
        return true;
    }

    void ReadParameters(const std::string& command) override {
        FileArgScanner scanner(command, "clw", kPlainFiles);
        std::string options = "-";
        while (const char* option = scanner.NextOption()) {
            if (options.find(option[0]) == std::string::npos)
                options += option[0];
        }
        ShowOptions(options == "-" ? kAllCounts : options);
        m_arguments.clear();
        while (const char* argument = scanner.NextArgument())
            m_arguments += QuoteArgument(argument) + " ";
    }

  private:
    static constexpr OptionBox kBoxes[] = {
        {kWcCharactersBox, 'c'}, {kWcLinesBox, 'l'}, {kWcWordsBox, 'w'}};

    void ShowOptions(const std::string& options) {
        m_options = options;
        for (const OptionBox& box : kBoxes) {
            bool checked = options.find(box.letter) != std::string::npos;
            CheckDlgButton(Dialog(), box.id, checked ? BST_CHECKED : BST_UNCHECKED);
        }
    }
};

} // namespace

const Utility kWcUtility = {"wc", "\tWord counter", 1, WCDLGPROC, WcRun};

int WcRun(const char* stageText) {
    FileArgScanner scanner(stageText, "clw", kPlainFiles);
    Selection selection = ReadSelection(scanner);
    Stage stage;
    if (!stage.Open(scanner))
        return 0;
    if (stage.InputRedirected()) {
        stage.ForEachInput(nullptr, "", [&](StageInput& input) {
            std::optional<Counts> counts = CountInput(input, selection, nullptr);
            return counts && stage.Output().Write(
                                 ResultLine(*counts, selection, InputLabel(input.Name()) + "\n"));
        });
    } else {
        CountFiles(stage, selection);
    }
    return stage.Finish();
}

BOOL WCDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static WcDialog wc;
    return wc.Handle(dialog, message, wParam, lParam);
}
