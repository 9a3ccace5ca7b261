// cmp: compares two files and reports where they differ.
//
//   cmp [-l] [-s] FILE1 FILE2 [OFFSET1 [OFFSET2]] [> OUTPUT]
//
// Without -l cmp stops at the first difference: "A B differ: char C, line L".
// A pair in which either file holds a line feed among its first 1024 bytes is
// compared as text: "line" counts line feeds and "char" is the column. Other
// pairs are compared as binary: "line" is the 256-byte block and "char" the
// byte within it. -l lists every differing byte as its position (from 1, the
// offsets not added) and the two bytes in hexadecimal, each widened as a
// signed byte (0xe9 shows as ffe9). -s writes nothing for identical files.
// The offsets start the comparison that many bytes into each file: decimal, or
// hexadecimal from the character after an "x" (0x1A, x1A).
//
// Both files are read as one byte stream each and compared by length, so a NUL
// byte hides nothing, and a file that ends first is reported as such.
#include "utilities/cmp.h"

#include "command/arg_scanner.h"
#include "command/dialog_support.h"
#include "command/executor.h"
#include "command/utility_dialog.h"
#include "output/messages.h"
#include "output/progress_dialog.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/dlg_dir.h"
#include "platform/host/dos_drives.h"
#include "platform/core/window.h"
#include "utilities/argument_check.h"
#include "utilities/stage_io.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kReadSize = 256 * 1024;
constexpr std::size_t kTextProbe = 1024;
constexpr std::uint64_t kBinaryLine = 256;

// An offset: decimal, or hexadecimal from the character after an "x"; none when
// it is no number or does not fit in 64 bits.
std::optional<std::uint64_t> OffsetOf(std::string_view text) {
    int base = 10;
    std::size_t x = text.find_first_of("xX");
    if (x != std::string_view::npos) {
        text.remove_prefix(x + 1);
        base = 16;
    }
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// The name without its directories, for the progress text.
std::string_view BaseName(std::string_view name) {
    std::size_t separator = name.find_last_of("/\\");
    return separator == std::string_view::npos ? name : name.substr(separator + 1);
}

// One of the two files, read in large pieces.
class CmpInput {
  public:
    CmpInput(std::string name, FilePtr file)
        : m_name(std::move(name)), m_file(std::move(file)), m_buffer(kReadSize) {}

    const std::string& Name() const { return m_name; }
    bool Failed() const { return m_failed; }

    // The bytes not yet compared, reading more when none are left; empty at the
    // end or after a read error (reported once).
    std::string_view Available() {
        if (m_begin == m_end && !m_atEnd)
            Read();
        return std::string_view(m_buffer.data() + m_begin, m_end - m_begin);
    }
    void Consume(std::size_t count) { m_begin += count; }

    // Whether the file's first bytes hold a line feed.
    bool LooksLikeText() {
        std::string_view start = Available();
        return start.substr(0, kTextProbe).find('\n') != std::string_view::npos;
    }

    // Passes over the first bytes of the file (a seek where it can).
    void Skip(std::uint64_t offset) {
        std::string_view waiting = Available();
        if (offset <= waiting.size()) {
            Consume(static_cast<std::size_t>(offset));
            return;
        }
        offset -= waiting.size();
        m_begin = m_end;
        constexpr auto kMaxSeek = static_cast<std::uint64_t>(std::numeric_limits<long>::max());
        if (!m_atEnd && offset <= kMaxSeek &&
            std::fseek(m_file.get(), static_cast<long>(offset), SEEK_CUR) == 0)
            return;
        std::clearerr(m_file.get());
        while (offset > 0 && !(waiting = Available()).empty()) {
            std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(offset, waiting.size()));
            Consume(step);
            offset -= step;
        }
    }

  private:
    void Read() {
        m_begin = 0;
        m_end = std::fread(m_buffer.data(), 1, m_buffer.size(), m_file.get());
        if (m_end != 0)
            return;
        m_atEnd = true;
        if (std::ferror(m_file.get()) != 0) {
            ShowError(MessageOwner(), "Can't read %s", m_name.c_str());
            m_failed = true;
        }
    }

    std::string m_name;
    FilePtr m_file;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_atEnd = false;
    bool m_failed = false;
};

// The line feeds among bytes, eight at a time: a byte of a word is a line feed
// when it is zero after the word is XORed with line feeds, and each byte's
// high bit tells that without any carry between bytes. The counts gather per
// byte and are summed before a byte could overflow.
std::size_t CountLineFeeds(const char* bytes, std::size_t count) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kLow = 0x7f7f7f7f7f7f7f7f;
    constexpr std::uint64_t kEvenBytes = 0x00ff00ff00ff00ff;
    constexpr std::size_t kWordsPerSum = 255;
    std::size_t feeds = 0;
    std::size_t at = 0;
    while (count - at >= 8) {
        std::uint64_t perByte = 0;
        for (std::size_t word = 0; word < kWordsPerSum && count - at >= 8; ++word, at += 8) {
            std::uint64_t x;
            std::memcpy(&x, bytes + at, sizeof x);
            x ^= '\n' * kOnes;
            perByte += (~(((x & kLow) + kLow) | x) >> 7) & kOnes;
        }
        std::uint64_t pairs = (perByte & kEvenBytes) + ((perByte >> 8) & kEvenBytes);
        feeds += static_cast<std::size_t>((pairs * 0x0001000100010001) >> 48);
    }
    for (; at < count; ++at)
        feeds += bytes[at] == '\n';
    return feeds;
}

struct CmpOptions {
    bool list = false;
    bool silent = false;
    bool text = false;
};

// Compares the two streams from where they stand.
class Comparison {
  public:
    Comparison(CmpInput& first, CmpInput& second, const CmpOptions& options, StageOutput& output)
        : m_first(first), m_second(second), m_options(options), m_output(output) {}

    // Runs to the first difference (every difference with -l) or the end of a
    // file, then writes the closing message; false when cancelled or the output
    // failed.
    bool Run(CancelDlg* progress) {
        for (;;) {
            if (progress != nullptr && progress->Poll())
                return false;
            std::string_view a = m_first.Available();
            std::string_view b = m_second.Available();
            std::size_t common = std::min(a.size(), b.size());
            if (common == 0)
                return Close(a.empty(), b.empty());
            bool goOn = m_options.list ? ListDifferences(a.data(), b.data(), common)
                                       : FindDifference(a.data(), b.data(), common);
            if (!goOn)
                return !m_output.Failed();
            m_first.Consume(common);
            m_second.Consume(common);
            m_compared += common;
        }
    }

  private:
    // Counts the line feeds of bytes found equal, and where the last line began.
    void PassEqual(const char* bytes, std::size_t count) {
        if (!m_options.text)
            return;
        std::size_t feeds = CountLineFeeds(bytes, count);
        if (feeds == 0)
            return;
        m_lineFeeds += feeds;
        std::size_t last = count;
        while (bytes[last - 1] != '\n')
            --last;
        m_lineStart = m_compared + last;
    }

    // False once the difference was reported.
    bool FindDifference(const char* a, const char* b, std::size_t count) {
        constexpr std::size_t kStep = 4096;
        std::size_t at = 0;
        while (at < count) {
            std::size_t length = std::min(kStep, count - at);
            if (std::memcmp(a + at, b + at, length) != 0)
                break;
            at += length;
        }
        if (at < count)
            while (a[at] == b[at])
                ++at;
        PassEqual(a, at);
        if (at == count)
            return true;
        m_differences = 1;
        std::uint64_t index = m_compared + at; // from 0
        std::uint64_t character = m_options.text ? index - m_lineStart + 1 : index % kBinaryLine + 1;
        std::uint64_t line = m_options.text ? m_lineFeeds + 1 : index / kBinaryLine + 1;
        m_output.Printf("%s %s differ: char %llu, line %llu\n", m_first.Name().c_str(),
                        m_second.Name().c_str(), static_cast<unsigned long long>(character),
                        static_cast<unsigned long long>(line));
        return false;
    }

    // Every differing byte as "position first second"; false when the output
    // can take no more.
    bool ListDifferences(const char* a, const char* b, std::size_t count) {
        constexpr std::size_t kStep = 64;
        for (std::size_t at = 0; at < count; at += kStep) {
            std::size_t length = std::min(kStep, count - at);
            if (std::memcmp(a + at, b + at, length) == 0)
                continue;
            for (std::size_t i = at; i < at + length; ++i)
                if (a[i] != b[i])
                    AddListLine(m_compared + i + 1, a[i], b[i]);
        }
        return m_listing.empty() || SendListing();
    }

    void AddListLine(std::uint64_t position, char first, char second) {
        AppendNumber(position, 10);
        m_listing += ' ';
        AppendNumber(WidenedByte(first), 16);
        m_listing += ' ';
        AppendNumber(WidenedByte(second), 16);
        m_listing += '\n';
        ++m_differences;
    }

    void AppendNumber(std::uint64_t value, int base) {
        char digits[24];
        m_listing.append(digits, std::to_chars(digits, digits + sizeof digits, value, base).ptr);
    }

    // A byte widened as a signed 8-bit value to 16 bits: 0x41 stays 41, 0xe9
    // becomes ffe9.
    static unsigned WidenedByte(char byte) {
        return static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<signed char>(byte)));
    }

    bool SendListing() {
        bool written = m_output.Write(m_listing);
        m_listing.clear();
        return written;
    }

    // The verdict once a file has no more bytes: the file that ended first (also
    // after listed differences), or identical files.
    bool Close(bool firstEnded, bool secondEnded) {
        if (m_first.Failed() || m_second.Failed())
            return true;
        if (firstEnded != secondEnded) {
            const std::string& shorter = firstEnded ? m_first.Name() : m_second.Name();
            return m_output.Printf("End-of-file encountered on %s\n", shorter.c_str());
        }
        if (m_differences == 0 && !m_options.silent)
            return m_output.Printf("%s %s are identical\n", m_first.Name().c_str(),
                                   m_second.Name().c_str());
        return true;
    }

    CmpInput& m_first;
    CmpInput& m_second;
    const CmpOptions& m_options;
    StageOutput& m_output;
    std::uint64_t m_compared = 0;  // bytes found equal before the current pieces
    std::uint64_t m_lineFeeds = 0; // line feeds among them
    std::uint64_t m_lineStart = 0; // where the line they end in began
    std::uint64_t m_differences = 0;
    std::string m_listing;
};

std::unique_ptr<CmpInput> OpenInput(const char* name, const char* failure) {
    FilePtr file = name != nullptr ? DosOpenFile(name, "r") : nullptr;
    if (!file) {
        ShowError(MessageOwner(), "%s", failure);
        return nullptr;
    }
    return std::make_unique<CmpInput>(name, std::move(file));
}

constexpr int kLists[2] = {310, 320};
constexpr int kListDirectories[2] = {210, 220};
constexpr int kOffsetBoxes[2] = {1140, 1150};
constexpr int kListBox = 720;
constexpr int kSilentBox = 790;
constexpr UINT kListAttributes = DDL_DIRECTORY | DDL_DRIVES;
// Offsets are 64-bit: twenty decimal digits, or "0x" and sixteen.
constexpr WPARAM kOffsetLimit = 20;

std::string TextOf(HWND window) {
    std::string text(static_cast<std::size_t>(GetWindowTextLength(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        GetWindowText(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The cmp dialog: two file lists that wander through directories on their
// own, the two starting offsets and the -l and -s boxes, all kept in step with
// the Parameters box.
class CmpDialog {
  public:
    BOOL Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            Start(dialog, lParam);
            return TRUE;
        }
        if (message != WM_COMMAND)
            return FALSE;
        int id = CommandId(wParam);
        WORD code = CommandCode(lParam);
        for (int list = 0; list < 2; ++list)
            if (id == kLists[list])
                return ListCommand(list, code);
        switch (id) {
        case kListBox:
        case kSilentBox:
            if (code == BN_CLICKED) {
                m_options.clear();
                if (IsDlgButtonChecked(dialog, kListBox))
                    m_options = "-l";
                if (IsDlgButtonChecked(dialog, kSilentBox))
                    m_options += m_options.empty() ? "-s" : " -s";
                ShowParameters();
            }
            return TRUE;
        case 1140:
        case 1150:
            if (code == EN_CHANGE && !m_writingOffsets) {
                MakeArguments();
                ShowParameters(GetDlgItem(dialog, id));
            }
            return TRUE;
        case kParametersBox:
            if (code == EN_CHANGE && !m_writingParameters)
                ReadParameters();
            return TRUE;
        case IDOK:
            for (int list = 0; list < 2; ++list) {
                if (m_listHasFocus[list]) {
                    PostMessage(dialog, WM_COMMAND, kLists[list],
                                MAKELONG(HwndToWord(GetDlgItem(dialog, kLists[list])), LBN_DBLCLK));
                    return TRUE;
                }
            }
            if (m_result != nullptr)
                *m_result = "cmp " + TextOf(GetDlgItem(dialog, kParametersBox));
            EndDialog(dialog, TRUE);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, FALSE);
            return TRUE;
        case kHelpButton:
            ShowHelp(dialog, help::kCmp);
            return TRUE;
        default:
            return FALSE;
        }
    }

  private:
    void Start(HWND dialog, LPARAM result) {
        m_dialog = dialog;
        m_result = reinterpret_cast<std::string*>(result);
        if (m_result != nullptr)
            m_result->clear();
        m_options.clear();
        m_arguments.clear();
        m_names[0].clear();
        m_names[1].clear();
        m_listHasFocus[0] = m_listHasFocus[1] = false;
        m_navigated = m_writingParameters = m_writingOffsets = false;
        CenterDialog(dialog);
        for (int list = 0; list < 2; ++list) {
            std::string listing = "*.*";
            DlgDirList(dialog, listing, kLists[list], kListDirectories[list], kListAttributes);
            m_directories[list] = DosGetCurrentDirectory() + "/";
            SendDlgItemMessage(dialog, kOffsetBoxes[list], EM_LIMITTEXT, kOffsetLimit, 0);
        }
    }

    BOOL ListCommand(int list, WORD code) {
        if (code == LBN_SETFOCUS)
            m_listHasFocus[list] = true;
        else if (code == LBN_KILLFOCUS)
            m_listHasFocus[list] = false;
        else if (code == LBN_DBLCLK)
            ListDoubleClicked(list);
        else
            return FALSE;
        return TRUE;
    }

    void ListDoubleClicked(int list) {
        std::string selection;
        if (DlgDirSelect(m_dialog, selection, kLists[list])) {
            selection += "*.*";
            if (DlgDirList(m_dialog, selection, kLists[list], kListDirectories[list],
                           kListAttributes)) {
                m_navigated = true;
                m_directories[list] = DosGetCurrentDirectory() + "/";
            }
            ShowParameters();
            return;
        }
        if (selection.empty())
            return;
        m_names[list] = m_navigated ? m_directories[list] + selection : selection;
        MakeArguments();
        ShowParameters();
    }

    // The names and the offsets, each followed by a space.
    void MakeArguments() {
        m_arguments = QuoteArgument(m_names[0]) + " " + QuoteArgument(m_names[1]) + " ";
        for (int box : kOffsetBoxes) {
            std::string offset = TextOf(GetDlgItem(m_dialog, box));
            if (!offset.empty())
                m_arguments += offset + " ";
        }
    }

    // Writes the Parameters box and gives the focus to the box named (the
    // Parameters box itself when none is).
    void ShowParameters(HWND focus = nullptr) {
        HWND parameters = GetDlgItem(m_dialog, kParametersBox);
        m_writingParameters = true;
        SetParamText(parameters, m_options, m_arguments);
        m_writingParameters = false;
        FocusEnd(focus != nullptr ? focus : parameters);
    }

    void ReadParameters() {
        m_writingOffsets = true;
        for (int box : kOffsetBoxes)
            SetDlgItemText(m_dialog, box, "");
        CheckDlgButton(m_dialog, kListBox, 0);
        CheckDlgButton(m_dialog, kSilentBox, 0);
        ArgScanner scanner("cmp " + TextOf(GetDlgItem(m_dialog, kParametersBox)), "-ls");
        m_options.clear();
        while (const char* option = scanner.NextOption()) {
            if (option[0] != 'l' && option[0] != 's')
                continue;
            CheckDlgButton(m_dialog, option[0] == 'l' ? kListBox : kSilentBox, 1);
            m_options += std::string(m_options.empty() ? "" : " ") + "-" + option[0];
        }
        m_arguments.clear();
        for (int index = 0; index < 4; ++index) {
            const char* argument = scanner.NextArgument();
            if (argument == nullptr)
                break;
            if (index < 2)
                m_names[index] = argument;
            else
                SetDlgItemText(m_dialog, kOffsetBoxes[index - 2], argument);
            m_arguments += QuoteArgument(argument) + " ";
        }
        m_writingOffsets = false;
    }

    HWND m_dialog = nullptr;
    std::string* m_result = nullptr;
    std::string m_options;
    std::string m_arguments;
    std::string m_names[2];
    std::string m_directories[2];
    bool m_listHasFocus[2] = {false, false};
    bool m_navigated = false;
    bool m_writingParameters = false;
    bool m_writingOffsets = false;
};

} // namespace

const Utility kCmpUtility = {"cmp", "\tCompare files", 1, CMPDLGPROC, CmpRun};

int CmpRun(const char* stageText) {
    ArgScanner scanner(stageText, "-ls");
    if (!scanner.Validate()) {
        std::string message;
        ArgScanner::ErrorRange range;
        scanner.GetError(message, range);
        ShowError(MessageOwner(), "%s", message.c_str());
        return 0;
    }
    const char* outputText = scanner.OutputName();
    std::string outputName = outputText != nullptr ? outputText : "";
    CmpOptions options;
    OptionSwitches switches(scanner);
    options.list = switches.Has('l');
    options.silent = switches.Has('s');
    std::vector<std::string> arguments;
    while (arguments.size() < 4)
        if (const char* argument = scanner.NextArgument())
            arguments.emplace_back(argument);
        else
            break;
    std::uint64_t offsets[2] = {0, 0};
    for (std::size_t i = 2; i < arguments.size(); ++i) {
        std::optional<std::uint64_t> offset = OffsetOf(arguments[i]);
        if (!offset) {
            ShowError(MessageOwner(), "Invalid offset %s", arguments[i].c_str());
            return 0;
        }
        offsets[i - 2] = *offset;
    }
    const char* outputFile = outputText != nullptr ? outputName.c_str() : nullptr;
    std::vector<std::string> names(arguments.begin(),
                                   arguments.begin() + std::min<std::size_t>(2, arguments.size()));
    if (OutputIsAnInput(outputFile, names))
        return 0;
    StageOutput output(outputFile);
    if (!output.Available())
        return 0;
    std::unique_ptr<CmpInput> first =
        OpenInput(names.size() > 0 ? names[0].c_str() : nullptr, "Unable to open first input file");
    if (!first)
        return 0;
    std::unique_ptr<CmpInput> second = OpenInput(names.size() > 1 ? names[1].c_str() : nullptr,
                                                 "Unable to open second input file");
    if (!second)
        return 0;
    options.text = !options.list && (first->LooksLikeText() || second->LooksLikeText());
    first->Skip(offsets[0]);
    second->Skip(offsets[1]);
    Comparison comparison(*first, *second, options, output);
    if (options.list) {
        std::string text = "Comparing " + std::string(BaseName(first->Name())) + " and " +
                           std::string(BaseName(second->Name()));
        CancelDlgProfile progress(output.Window(), "cmp", text.c_str());
        comparison.Run(&progress);
    } else {
        comparison.Run(nullptr);
    }
    bool written = output.Close();
    return written && !first->Failed() && !second->Failed() ? 1 : 0;
}

BOOL CMPDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static CmpDialog cmp;
    return cmp.Handle(dialog, message, wParam, lParam);
}
