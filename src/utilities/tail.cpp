// tail: shows the end of each file, or of its redirected input.
//
//   tail [-N | +N] [-l | -c | -b] [-f] [FILE...] [< INPUT] [> OUTPUT]
//
// -N shows the last N units (10 lines by default), +N skips the first N units
// and shows the rest. The units are lines (-l), characters (-c) or blocks of
// 1024 bytes (-b); the first of the three on the line wins, and of several
// counts the last. A count is the digits right after the sign; letters may
// follow in the same word (-5c). -f shows the named files again every two
// seconds until cancelled, with an empty line between passes. With "<" only
// that input is shown and the names and -f are ignored.
//
// A file that can seek is positioned without reading what is not shown: the
// last lines are found by scanning back from its end. An input that cannot
// seek (a FIFO, a terminal), or whose size cannot be trusted (0, as the
// kernel's own files say), is read through, keeping only what will be shown.
#include "utilities/tail.h"

#include "command/arg_scanner.h"
#include "command/dialog_support.h"
#include "command/executor.h"
#include "command/key_option_reader.h"
#include "command/utility_dialog.h"
#include "output/messages.h"
#include "output/progress_dialog.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/system.h"
#include "platform/core/window.h"
#include "utilities/line_batch.h"
#include "utilities/stage_io.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

enum class Unit { Lines, Characters, Blocks };

struct TailSettings {
    Unit unit = Unit::Lines;
    bool fromEnd = true;
    std::uint64_t count = 10;
    bool follow = false;
};

constexpr std::uint64_t kBlockBytes = 1024;
constexpr std::size_t kScanBlock = 64 * 1024;
constexpr DWORD kPassInterval = 2000;
constexpr auto kWaitStep = std::chrono::milliseconds(50);

// The count of a number option ("-20", "+3.5" counts 3); none when its digits
// do not fit.
std::optional<std::uint64_t> CountOf(std::string_view option) {
    std::uint64_t count = 0;
    for (char c : option.substr(1)) {
        if (c < '0' || c > '9')
            break;
        unsigned digit = static_cast<unsigned>(c - '0');
        if (count > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return std::nullopt;
        count = count * 10 + digit;
    }
    return count;
}

// The options of a tail line; none, after a message, when a count does not fit.
std::optional<TailSettings> ReadSettings(FileArgScanner& scanner) {
    TailSettings settings;
    bool unitChosen = false;
    KeyOptionReader reader(scanner);
    while (const char* option = reader.NextKeyOption()) {
        std::string_view text = option;
        if (text.empty())
            continue;
        if (text[0] == '-' || text[0] == '+') {
            std::optional<std::uint64_t> count = CountOf(text);
            if (!count) {
                ShowError(MessageOwner(), "Count too large: %s", option);
                return std::nullopt;
            }
            settings.count = *count;
            settings.fromEnd = text[0] == '-';
            continue;
        }
        char letter = text[0];
        if (letter == 'f') {
            settings.follow = true;
        } else if (!unitChosen && (letter == 'l' || letter == 'c' || letter == 'b')) {
            unitChosen = true;
            settings.unit = letter == 'l'   ? Unit::Lines
                            : letter == 'c' ? Unit::Characters
                                            : Unit::Blocks;
        }
    }
    if (settings.unit == Unit::Blocks) {
        if (settings.count > std::numeric_limits<std::uint64_t>::max() / kBlockBytes) {
            ShowError(MessageOwner(), "Count too large: %s blocks",
                      std::to_string(settings.count).c_str());
            return std::nullopt;
        }
        settings.count *= kBlockBytes;
        settings.unit = Unit::Characters;
    }
    return settings;
}

// Where the last count lines of a file of the given size begin, found by
// reading back from its end (beside the stream, whose position stays for the
// copy that follows); none on a read error. The line feed that ends the last
// line starts no line; a last line without one is a line.
std::optional<std::uint64_t> LastLinesStart(std::FILE* stream, std::uint64_t size,
                                            std::uint64_t count) {
    if (count == 0)
        return size;
    std::vector<char> block(kScanBlock);
    std::uint64_t end = size;
    while (end > 0) {
        std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(kScanBlock, end));
        std::uint64_t begin = end - length;
        if (DosReadAt(stream, begin, block.data(), length) != static_cast<long long>(length))
            return std::nullopt;
        for (std::size_t i = length; i-- > 0;) {
            std::uint64_t lineStart = begin + i + 1;
            if (block[i] == '\n' && lineStart != size && --count == 0)
                return lineStart;
        }
        end = begin;
    }
    return 0;
}

// Shows one input as the settings ask; false when the work must end (cancel,
// stop, or an output that can take no more).
class TailShow {
  public:
    TailShow(const TailSettings& settings, Stage& stage, CancelDlg* progress)
        : m_settings(settings), m_stage(stage), m_output(stage.Output()), m_progress(progress) {}

    bool operator()(StageInput& input) {
        if (m_settings.fromEnd && m_settings.count == 0)
            return true;
        if (m_settings.unit == Unit::Lines && !m_settings.fromEnd)
            return SkipLines(input);
        // A size of 0 says nothing: the kernel's own files (/proc) report it
        // and hold text all the same. Such a file, like one that cannot seek,
        // is read to its end.
        std::optional<std::uint64_t> size = DosRegularFileSize(input.Stream());
        if (!size || *size == 0)
            return m_settings.unit == Unit::Lines ? KeepLastLines(input) : StreamBytes(input);
        std::uint64_t start = 0;
        if (m_settings.unit == Unit::Characters) {
            std::uint64_t amount = std::min(m_settings.count, *size);
            start = m_settings.fromEnd ? *size - amount : amount;
        } else {
            std::optional<std::uint64_t> found =
                LastLinesStart(input.Stream(), *size, m_settings.count);
            if (!found)
                return ReadFailed(input);
            start = *found;
        }
        if (!DosSetStreamPosition(input.Stream(), start))
            return ReadFailed(input);
        return CopyBlocks(input, m_output, m_progress);
    }

  private:
    bool ReadFailed(const StageInput& input) {
        ShowError(MessageOwner(), "Can't read %s", input.Name().c_str());
        m_stage.Fail();
        return true;
    }

    // The lines skipped pass in pieces: a long one is never held.
    bool SkipLines(StageInput& input) {
        for (std::uint64_t left = m_settings.count; left > 0;) {
            std::size_t taken = 0;
            if (!input.NextPiece(static_cast<std::size_t>(std::min<std::uint64_t>(left, SIZE_MAX)),
                                 taken))
                return true;
            left -= taken;
        }
        return CopyBlocks(input, m_output, m_progress);
    }

    // An input that cannot seek: only the last count lines are kept, each
    // gathered from its pieces (the reader holds none of them).
    bool KeepLastLines(StageInput& input) {
        std::deque<std::string> lines;
        bool open = false; // the last line kept has not ended yet
        std::size_t taken = 0;
        while (std::optional<std::string_view> piece = input.NextPiece(kBlockOfLines, taken)) {
            while (!piece->empty()) {
                std::string_view line = TakeLine(*piece);
                if (!open) {
                    if (lines.size() == m_settings.count)
                        lines.pop_front();
                    lines.emplace_back();
                }
                lines.back().append(line);
                open = line.back() != '\n';
            }
        }
        for (const std::string& line : lines)
            if (!m_output.Write(line))
                return false;
        return true;
    }

    // An input that cannot seek, counted in characters: the first count bytes
    // are passed over, or only the last count bytes are kept.
    bool StreamBytes(StageInput& input) {
        std::uint64_t count = m_settings.count;
        if (!m_settings.fromEnd) {
            while (std::optional<std::string_view> block = input.NextBlock()) {
                if (block->size() <= count) {
                    count -= block->size();
                    continue;
                }
                if (!m_output.Write(block->substr(static_cast<std::size_t>(count))))
                    return false;
                return CopyBlocks(input, m_output, m_progress);
            }
            return true;
        }
        // Trimmed only when twice the count is held, so each byte moves once.
        std::string kept;
        while (std::optional<std::string_view> block = input.NextBlock()) {
            kept.append(*block);
            if (kept.size() / 2 > count)
                kept.erase(0, kept.size() - static_cast<std::size_t>(count));
        }
        if (kept.size() > count)
            kept.erase(0, kept.size() - static_cast<std::size_t>(count));
        return m_output.Write(kept);
    }

    const TailSettings& m_settings;
    Stage& m_stage;
    StageOutput& m_output;
    CancelDlg* m_progress;
};

// Waits until the tick count reaches the deadline, in short sleeps that keep
// the interface answering; false once the user cancelled or a stop came.
bool WaitUntil(DWORD deadline, CancelDlg& progress) {
    while (static_cast<std::int32_t>(deadline - GetTickCount()) > 0) {
        if (progress.Poll())
            return false;
        std::this_thread::sleep_for(kWaitStep);
    }
    return !progress.Poll();
}

// Shows the named files again every two seconds until cancelled. Every pass
// reopens the files, so lines appended since show up and a file cut short is
// shown from its new end.
void FollowFiles(Stage& stage, const TailSettings& settings) {
    StageOutput& output = stage.Output();
    CancelDlgProfile progress(output.Window(), "tail", "");
    TailShow show(settings, stage, &progress);
    for (;;) {
        DWORD deadline = GetTickCount() + kPassInterval;
        stage.ForEachInput(&progress, "Processing %s", show);
        if (!output.Flush() || !WaitUntil(deadline, progress) || !output.Write("\n"))
            return;
    }
}

std::string TextOf(HWND window) {
    char text[64] = {};
    GetWindowText(window, text, sizeof text);
    return text;
}

constexpr int kLoopBox = 535;
constexpr int kOffsetBox = 495;
constexpr int kLinesRadio = 510;
constexpr int kBlocksRadio = 125;
constexpr int kCharactersRadio = 135;
constexpr int kFromEndBox = 385;
constexpr int kUnitRadios[] = {kLinesRadio, kBlocksRadio, kCharactersRadio};

bool IsNumberOption(const std::string& option) {
    return option.size() > 1 && (option[0] == '-' || option[0] == '+') && option[1] >= '0' &&
           option[1] <= '9';
}

bool IsUnitOption(const std::string& option) {
    return option == "-l" || option == "-b" || option == "-c";
}

// The tail dialog keeps its options as a list of words ("-f", "-20", "+3",
// "-c"); each control removes the words it stands for and appends its own, and
// the rest keep their order.
class TailDialog : public UtilityDialog {
  public:
    TailDialog() : UtilityDialog("tail", help::kTail) {}

  protected:
    void SetDefaults() override {
        m_words.clear();
        ResetControls();
    }

    bool OptionCommand(int id, WORD code) override {
        switch (id) {
        case kOffsetBox:
            return code == EN_CHANGE && OffsetChanged();
        case kLoopBox:
            if (code != BN_CLICKED)
                return false;
            Remove([](const std::string& word) { return word == "-f"; });
            if (IsDlgButtonChecked(Dialog(), kLoopBox))
                m_words.push_back("-f");
            break;
        case kFromEndBox:
            if (code != BN_CLICKED)
                return false;
            for (std::string& word : m_words)
                if (IsNumberOption(word))
                    word[0] = IsDlgButtonChecked(Dialog(), kFromEndBox) ? '-' : '+';
            break;
        case kLinesRadio:
        case kBlocksRadio:
        case kCharactersRadio:
            if (code != BN_CLICKED || IsDlgButtonChecked(Dialog(), id))
                return false;
            CheckUnit(id);
            Remove(IsUnitOption);
            m_words.push_back(id == kLinesRadio ? "-l" : id == kBlocksRadio ? "-b" : "-c");
            break;
        default:
            return false;
        }
        m_options = JoinWords(m_words);
        return true;
    }

    void ReadParameters(const std::string& command) override {
        ResetControls();
        m_words.clear();
        int unit = 0;
        FileArgScanner scanner(command, "bcfl", kPlainFiles);
        scanner.SetOptionTest(KeyOptionReader::IsOption);
        KeyOptionReader reader(scanner);
        while (const char* option = reader.NextKeyOption()) {
            std::string word = option;
            if (word.empty())
                continue;
            if (IsNumberOption(word)) {
                SetDlgItemText(Dialog(), kOffsetBox, word.c_str() + 1);
                CheckDlgButton(Dialog(), kFromEndBox, word[0] == '-');
                m_words.push_back(word);
                continue;
            }
            m_words.push_back("-" + word);
            if (word == "f") {
                CheckDlgButton(Dialog(), kLoopBox, 1);
            } else if (word == "l" || word == "b" || word == "c") {
                if (unit != 0)
                    MessageBeep(0);
                else
                    unit = word == "l" ? kLinesRadio : word == "b" ? kBlocksRadio : kCharactersRadio;
            }
        }
        CheckUnit(unit == kBlocksRadio || unit == kCharactersRadio ? unit : kLinesRadio);
        m_options = JoinWords(m_words);
        m_arguments.clear();
        while (const char* name = scanner.NextFileName())
            m_arguments += QuoteArgument(name) + " ";
    }

  private:
    void ResetControls() {
        CheckDlgButton(Dialog(), kLoopBox, 0);
        CheckDlgButton(Dialog(), kFromEndBox, 1);
        CheckUnit(kLinesRadio);
        SetDlgItemText(Dialog(), kOffsetBox, "10");
    }

    // Checks one unit radio and clears the others (none for 0).
    void CheckUnit(int id) {
        for (int radio : kUnitRadios)
            CheckDlgButton(Dialog(), radio, radio == id);
    }

    bool OffsetChanged() {
        std::string offset = TextOf(Item(kOffsetBox));
        if (!offset.empty() && !IsAllDigits(offset)) {
            // Its own change brings the count option back as "10".
            SetDlgItemText(Dialog(), kOffsetBox, "10");
            return false;
        }
        Remove(IsNumberOption);
        if (!offset.empty())
            m_words.push_back((IsDlgButtonChecked(Dialog(), kFromEndBox) ? "-" : "+") + offset);
        m_options = JoinWords(m_words);
        return true;
    }

    template <typename Test> void Remove(Test test) {
        std::erase_if(m_words, test);
    }

    std::vector<std::string> m_words;
};

} // namespace

const Utility kTailUtility = {"tail", "\tDisplay end of file", 1, TAILDLGPROC, TailRun};

int TailRun(const char* stageText) {
    FileArgScanner scanner(stageText, "bcfl", kPlainFiles);
    scanner.SetOptionTest(KeyOptionReader::IsOption);
    std::optional<TailSettings> settings = ReadSettings(scanner);
    if (!settings)
        return 0;
    Stage stage;
    if (!stage.Open(scanner))
        return 0;
    // Only named files are followed; without any there is nothing to show
    // again.
    if (settings->follow && !stage.Names().empty()) {
        FollowFiles(stage, *settings);
        return stage.Finish();
    }
    stage.ForEachInput(nullptr, "", TailShow(*settings, stage, nullptr));
    return stage.Finish();
}

BOOL TAILDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static TailDialog tail;
    return tail.Handle(dialog, message, wParam, lParam);
}
