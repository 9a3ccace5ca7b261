// od: dumps files, or its redirected input, byte by byte.
//
//   od [-S] [-c] [-x] [+N] [FILE...] [< INPUT] [> OUTPUT]
//
// -S (the default) writes 16 bytes a line, as hexadecimal pairs and then, from
// column 57, as characters; -c writes 24 bytes a line as characters, -x as
// hexadecimal pairs, and both together a character line above a hexadecimal
// line. -S after -c or -x switches to the split format; -c or -x after -S is
// ignored. +N starts N bytes (decimal) into each input. Bytes 32..126 show as
// themselves, all others as ".". There is no offset column.
#include "utilities/od.h"

#include "command/arg_scanner.h"
#include "command/dialog_support.h"
#include "command/executor.h"
#include "command/utility_dialog.h"
#include "output/messages.h"
#include "output/progress_dialog.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/window.h"
#include "utilities/stage_io.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kSplitBytes = 16;
constexpr std::size_t kLineBytes = 24;
constexpr std::size_t kCharacterColumn = 56; // characters start after this many columns
// Formatted text goes to the output in pieces of about this size.
constexpr std::size_t kOutputPiece = 256 * 1024;

struct OdSettings {
    bool split = false;
    bool characters = false;
    bool hex = false;
    std::uint64_t offset = 0;
};

// The decimal offset of "+N"; none when it is not a number that fits.
std::optional<std::uint64_t> OffsetOf(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    std::uint64_t offset = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        unsigned digit = static_cast<unsigned>(c - '0');
        if (offset > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return std::nullopt;
        offset = offset * 10 + digit;
    }
    return offset;
}

// The options in order; none, after a message, for an offset that is no number.
std::optional<OdSettings> ReadSettings(ArgScanner& scanner) {
    OdSettings settings;
    while (const char* option = scanner.NextOption()) {
        switch (option[0]) {
        case 'S':
            settings = {true, false, false, settings.offset};
            break;
        case 'c':
            settings.characters = settings.characters || !settings.split;
            break;
        case 'x':
            settings.hex = settings.hex || !settings.split;
            break;
        case '+': {
            std::optional<std::uint64_t> offset = OffsetOf(option + 2);
            if (!offset) {
                ShowError(MessageOwner(), "Invalid offset %s", option + 2);
                return std::nullopt;
            }
            settings.offset = *offset;
            break;
        }
        default:
            break;
        }
    }
    if (!settings.characters && !settings.hex)
        settings.split = true;
    return settings;
}

// How each byte looks: its two hexadecimal digits and a space, and its
// printable character or ".".
struct ByteLooks {
    ByteLooks() {
        const char* digits = "0123456789abcdef";
        for (unsigned byte = 0; byte < 256; ++byte) {
            hex[byte] = {digits[byte >> 4], digits[byte & 15], ' '};
            character[byte] = byte >= 32 && byte <= 126 ? static_cast<char>(byte) : '.';
        }
    }
    std::array<std::array<char, 3>, 256> hex;
    std::array<char, 256> character;
};

const ByteLooks& Looks() {
    static const ByteLooks looks;
    return looks;
}

// Formats the lines of one input: the bytes arrive in pieces of any size and
// go out as whole lines; a short last line is written at the end.
class Dumper {
  public:
    Dumper(const OdSettings& settings, StageOutput& output)
        : m_settings(settings), m_output(output),
          m_lineBytes(settings.split ? kSplitBytes : kLineBytes) {
        m_text.reserve(kOutputPiece + 1024);
    }

    // False when the output can take no more.
    bool Add(std::string_view bytes) {
        if (!m_pending.empty()) {
            std::size_t taken = std::min(bytes.size(), m_lineBytes - m_pending.size());
            m_pending.append(bytes.substr(0, taken));
            bytes.remove_prefix(taken);
            if (m_pending.size() < m_lineBytes)
                return true;
            FormatLine(m_pending);
            m_pending.clear();
        }
        while (bytes.size() >= m_lineBytes) {
            FormatLine(bytes.substr(0, m_lineBytes));
            bytes.remove_prefix(m_lineBytes);
            if (m_text.size() >= kOutputPiece && !Send())
                return false;
        }
        m_pending.assign(bytes);
        return true;
    }

    bool Finish() {
        if (!m_pending.empty())
            FormatLine(m_pending);
        m_pending.clear();
        return Send();
    }

  private:
    void FormatLine(std::string_view bytes) {
        const ByteLooks& looks = Looks();
        if (m_settings.split) {
            for (unsigned char byte : bytes)
                m_text.append(looks.hex[byte].data(), 3);
            m_text.append(kCharacterColumn - 3 * bytes.size(), ' ');
            for (unsigned char byte : bytes)
                m_text += looks.character[byte];
            m_text += '\n';
            return;
        }
        if (m_settings.characters) {
            for (unsigned char byte : bytes) {
                m_text += looks.character[byte];
                m_text.append(2, ' ');
            }
            m_text += '\n';
        }
        if (m_settings.hex) {
            for (unsigned char byte : bytes)
                m_text.append(looks.hex[byte].data(), 3);
            m_text += '\n';
        }
    }

    bool Send() {
        bool written = m_text.empty() || m_output.Write(m_text);
        m_text.clear();
        return written;
    }

    const OdSettings& m_settings;
    StageOutput& m_output;
    const std::size_t m_lineBytes;
    std::string m_pending;
    std::string m_text;
};

// Passes over the first offset bytes: a seek in a regular file, else reading
// them. Answers the bytes of the last block read that lie past the offset
// (empty when a seek did the work; none when the input ended first).
std::optional<std::string_view> SkipTo(StageInput& input, std::uint64_t offset) {
    if (offset == 0 ||
        (DosRegularFileSize(input.Stream()) && DosSetStreamPosition(input.Stream(), offset)))
        return std::string_view();
    while (std::optional<std::string_view> block = input.NextBlock()) {
        if (block->size() > offset)
            return block->substr(static_cast<std::size_t>(offset));
        offset -= block->size();
    }
    return std::nullopt;
}

// Dumps one input; false when the run must end (cancel, stop, or an output
// that can take no more).
bool DumpInput(StageInput& input, const OdSettings& settings, StageOutput& output,
               CancelDlg& progress) {
    std::optional<std::string_view> first = SkipTo(input, settings.offset);
    if (!first)
        return true;
    Dumper dumper(settings, output);
    if (!dumper.Add(*first))
        return false;
    for (;;) {
        if (progress.Poll())
            return false;
        std::optional<std::string_view> block = input.NextBlock();
        if (!block)
            break;
        if (!dumper.Add(*block))
            return false;
    }
    return dumper.Finish();
}

constexpr int kCharactersBox = 130;
constexpr int kHexBox = 410;
constexpr int kSplitBox = 1170;
constexpr int kOffsetBox = 600;
constexpr WPARAM kOffsetLimit = 14;

std::string TextOf(HWND window) {
    char text[64] = {};
    GetWindowText(window, text, sizeof text);
    return text;
}

// The od dialog keeps its options as a list of words ("-c", "-x", "-S",
// "+128"); the split format and the other two exclude each other.
class OdDialog : public UtilityDialog {
  public:
    OdDialog() : UtilityDialog("od", help::kOd) {}

  protected:
    void SetDefaults() override {
        m_words.clear();
        SendDlgItemMessage(Dialog(), kOffsetBox, EM_LIMITTEXT, kOffsetLimit, 0);
        SetDlgItemText(Dialog(), kOffsetBox, "0");
    }

    bool OptionCommand(int id, WORD code) override {
        if (id == kOffsetBox)
            return code == EN_CHANGE && OffsetChanged();
        if (code != BN_CLICKED || (id != kCharactersBox && id != kHexBox && id != kSplitBox))
            return false;
        bool checked = IsDlgButtonChecked(Dialog(), id) != 0;
        if (id == kSplitBox) {
            Remove("-S");
            if (checked) {
                Remove("-c");
                Remove("-x");
                CheckDlgButton(Dialog(), kCharactersBox, 0);
                CheckDlgButton(Dialog(), kHexBox, 0);
                m_words.push_back("-S");
            }
        } else {
            std::string word = id == kCharactersBox ? "-c" : "-x";
            Remove(word);
            if (checked) {
                Remove("-S");
                CheckDlgButton(Dialog(), kSplitBox, 0);
                m_words.push_back(word);
            }
        }
        m_options = JoinWords(m_words);
        return true;
    }

    void ReadParameters(const std::string& command) override {
        for (int box : {kCharactersBox, kHexBox, kSplitBox})
            CheckDlgButton(Dialog(), box, 0);
        SetDlgItemText(Dialog(), kOffsetBox, "0");
        m_words.clear();
        LeadFileArgScanner scanner(command, "cSx+ ", "+", kPlainFiles);
        while (const char* option = scanner.NextOption()) {
            char letter = option[0];
            if (letter == '+') {
                SetDlgItemText(Dialog(), kOffsetBox, option + 2);
                m_words.push_back(std::string("+") + (option + 2));
            } else if (Accept(letter)) {
                m_words.push_back(std::string("-") + letter);
            }
        }
        m_options = JoinWords(m_words);
        m_arguments.clear();
        while (const char* name = scanner.NextFileName())
            m_arguments += QuoteArgument(name) + " ";
    }

  private:
    // Checks the box of a letter read from the Parameters box, unless it
    // clashes with one already checked (then says so); false when dropped.
    bool Accept(char letter) {
        bool split = IsDlgButtonChecked(Dialog(), kSplitBox) != 0;
        bool lines = IsDlgButtonChecked(Dialog(), kCharactersBox) != 0 ||
                     IsDlgButtonChecked(Dialog(), kHexBox) != 0;
        const char* clash = letter == 'S' && lines   ? "Incompatible Options: -S and -c or -x"
                            : letter == 'c' && split ? "Incompatible Options: -c and -S"
                            : letter == 'x' && split ? "Incompatible Options: -x and -S"
                                                     : nullptr;
        if (clash != nullptr) {
            ShowError(Dialog(), "%s", clash);
            return false;
        }
        CheckDlgButton(Dialog(), letter == 'S' ? kSplitBox : letter == 'c' ? kCharactersBox : kHexBox, 1);
        return true;
    }

    bool OffsetChanged() {
        std::string offset = TextOf(Item(kOffsetBox));
        if (!offset.empty() && !IsAllDigits(offset)) {
            // Its own change brings the offset option back as "+0".
            SetDlgItemText(Dialog(), kOffsetBox, "0");
            return false;
        }
        std::erase_if(m_words, [](const std::string& word) { return word[0] == '+'; });
        if (!offset.empty())
            m_words.push_back("+" + offset);
        m_options = JoinWords(m_words);
        return true;
    }

    void Remove(const std::string& word) { std::erase(m_words, word); }

    std::vector<std::string> m_words;
};

} // namespace

const Utility kOdUtility = {"od", "\tHex dump", 1, ODDLGPROC, OdRun};

int OdRun(const char* stageText) {
    LeadFileArgScanner scanner(stageText, "cSx+ ", "+", kPlainFiles);
    std::optional<OdSettings> settings = ReadSettings(scanner);
    if (!settings)
        return 0;
    Stage stage;
    if (!stage.Open(scanner))
        return 0;
    StageOutput& output = stage.Output();
    CancelDlgProfile progress(output.Window(), "od",
                              stage.InputRedirected() ? "Processing standard input" : "");
    stage.ForEachInput(&progress, "Dumping %s", [&](StageInput& input) {
        return DumpInput(input, *settings, output, progress);
    });
    return stage.Finish();
}

BOOL ODDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static OdDialog od;
    return od.Handle(dialog, message, wParam, lParam);
}
