// pr: cuts text into pages for printing.
//
//   pr [-d] [-e N] [-h TITLE] [-l N] [-n] [-o N] [-t] [+N] [FILE...] [< IN] [> OUT]
//
// Pages of 66 lines: a five-line header (page number, title or file name,
// date), the text lines, a five-line trailer, empty lines filling a short
// page. -t (or a page length of 10 or less) leaves out headers, trailers and
// filling; -d double-spaces; -e sets the tab width; -o indents; -n numbers the
// lines; +N writes from page N on (the pages before are read all the same).
// A page length, tab width or indent beyond 32767 is refused.
#include "utilities/pr.h"

#include "command/arg_scanner.h"
#include "command/dialog_support.h"
#include "command/executor.h"
#include "command/utility_dialog.h"
#include "output/messages.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/host/dos_clock.h"
#include "platform/host/dos_files.h"
#include "platform/core/system.h"
#include "platform/core/window.h"
#include "utilities/stage_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr const char* kOptionLetters = "de h l no t+ ";
constexpr std::size_t kTitleWidth = 54;
constexpr long long kHeaderLines = 10; // five lines of header, five of trailer
// The longest page and the widest indent or tab a page can take: the 16-bit
// numbers pr always had. Beyond them a page could not be made (it would be
// written without end), so they are refused.
constexpr long long kLargestPageNumber = 32767;

struct PrSettings {
    long long pageLength = 66;
    bool headers = true;
    bool doubleSpaced = false;
    long long tabWidth = 8;
    long long offset = 0;
    bool numbered = false;
    std::optional<std::string> title;
    long long firstPage = 1;

    std::string_view LineEnd() const { return doubleSpaced ? "\n\n" : "\n"; }
    // Text lines per page; at least one, so that every page takes a line and
    // the run comes to an end whatever the length and spacing.
    long long TextLines() const {
        long long lines = (headers ? pageLength - kHeaderLines : pageLength) / (doubleSpaced ? 2 : 1);
        return std::max(lines, 1LL);
    }
};

[[gnu::format(printf, 1, 2)]] std::string Formatted(const char* format, ...) {
    char text[64];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

// The number an option gives; none, after a message, when it does not fit.
std::optional<long long> NumberOf(const std::string& text) {
    errno = 0;
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE) {
        ShowError(MessageOwner(), "Number too large: %s", text.c_str());
        return std::nullopt;
    }
    return value;
}

// The column count of UTF-8 text: one per character.
std::size_t Columns(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The title cut or padded to exactly 54 columns.
std::string FittedTitle(std::string_view title) {
    std::string fitted;
    std::size_t columns = 0;
    for (char c : title) {
        bool startsCharacter = (c & 0xC0) != 0x80;
        if (startsCharacter && columns == kTitleWidth)
            break;
        columns += startsCharacter ? 1 : 0;
        fitted += c;
    }
    fitted.append(kTitleWidth - columns, ' ');
    return fitted;
}

std::optional<PrSettings> ReadSettings(ArgScanner& scanner) {
    PrSettings settings;
    while (const char* option = scanner.NextOption()) {
        char letter = option[0];
        std::string argument = option[1] == ' ' ? option + 2 : "";
        std::optional<long long> number = 0;
        if (letter == 'e' || letter == 'l' || letter == 'o' || letter == '+') {
            number = NumberOf(argument);
            if (!number)
                return std::nullopt;
            if (letter != '+' && *number > kLargestPageNumber) {
                ShowError(MessageOwner(), "Number too large: %s", argument.c_str());
                return std::nullopt;
            }
        }
        switch (letter) {
        case 'd': settings.doubleSpaced = true; break;
        case 'e': settings.tabWidth = *number > 0 ? *number : 8; break;
        case 'h': settings.title = FittedTitle(argument); break;
        case 'l': settings.pageLength = *number; break;
        case 'n': settings.numbered = true; break;
        case 'o': settings.offset = std::max(*number, 0LL); break;
        case 't': settings.headers = false; break;
        case '+': settings.firstPage = *number; break;
        default: break;
        }
    }
    if (settings.pageLength <= kHeaderLines)
        settings.headers = false;
    return settings;
}

// "month/day/year  hour:minute" as the page lines show them; the year in two
// digits.
std::string CurrentDate() {
    DosDate date = DosGetDate();
    DosTime time = DosGetTime();
    return Formatted("%02d/%02d/%02d  %02d:%02d", date.month, date.day, date.year % 100, time.hour,
                      time.minute);
}

std::string FileDate(const std::string& name) {
    WORD packedDate = 0;
    WORD packedTime = 0;
    if (!DosGetFileDateTime(name, packedDate, packedTime))
        return "";
    DosDate date = UnpackDosDate(packedDate);
    DosTime time = UnpackDosTime(packedTime);
    return Formatted("%2d/%02d/%02d  %2d:%02d", date.month, date.day, date.year % 100, time.hour,
                      time.minute);
}

// Formats one input into pages.
class Paginator {
  public:
    Paginator(const PrSettings& settings, StageOutput& output, long long& lineNumber)
        : m_settings(settings), m_output(output), m_lineNumber(lineNumber) {}

    // Answers false when the output can take no more.
    bool Format(StageInput& input, bool redirected) {
        long long lines = m_settings.TextLines();
        std::string fileDate = redirected ? "" : FileDate(input.Name());
        for (long long page = 1;; ++page) {
            // A page's first line is read before its header: a read error
            // (reported by the input) ends the input where it stands, so an
            // input that cannot be read gets no page at all.
            std::optional<std::string_view> line = input.NextLine();
            if (input.Failed())
                return true;
            bool written = page >= m_settings.firstPage;
            if (written && m_settings.headers && !WriteHeader(page, input.Name(), redirected, fileDate))
                return false;
            long long placed = 0;
            while (line) {
                if (!WriteLine(*line, written))
                    return false;
                if (++placed == lines)
                    break;
                line = input.NextLine();
            }
            if (input.Failed())
                return true;
            if (written && m_settings.headers && !WriteTrailer(lines - placed))
                return false;
            if (!line)
                return true;
        }
    }

  private:
    bool WriteHeader(long long page, const std::string& name, bool redirected,
                     const std::string& fileDate) {
        std::string pageLine = Formatted("Page %4lld", page);
        if (redirected && m_settings.title)
            pageLine += "  " + *m_settings.title + CurrentDate();
        else if (redirected)
            pageLine += std::string(56, ' ') + CurrentDate();
        else if (m_settings.title)
            pageLine += "  " + *m_settings.title;
        else
            pageLine += std::string(25, ' ') + RightAligned(BaseName(name), 12) + std::string(19, ' ') +
                        fileDate;
        return m_output.Write("\n\n" + pageLine + "\n\n\n");
    }

    bool WriteTrailer(long long emptyPlaces) {
        if (!m_output.Write("\n\n\n\n\n"))
            return false;
        for (long long i = 0; i < emptyPlaces; ++i)
            if (!m_output.Write(m_settings.LineEnd()))
                return false;
        return true;
    }

    // Numbers, indents and expands one line; a page before the first written
    // one still counts its lines.
    bool WriteLine(std::string_view line, bool written) {
        if (!line.empty() && line.back() == '\n')
            line.remove_suffix(1);
        std::string number = m_settings.numbered ? Formatted("%6lld  ", ++m_lineNumber) : "";
        if (!written)
            return true;
        return m_output.Write(number) && WriteSpaces(m_settings.offset) && WriteExpanded(line) &&
               m_output.Write(m_settings.LineEnd());
    }

    // A tab becomes the spaces up to the next multiple of the tab width.
    bool WriteExpanded(std::string_view line) {
        long long column = 0;
        while (!line.empty()) {
            std::size_t tab = line.find('\t');
            std::string_view piece = line.substr(0, tab);
            if (!m_output.Write(piece))
                return false;
            column += static_cast<long long>(Columns(piece));
            if (tab == std::string_view::npos)
                return true;
            long long width = m_settings.tabWidth;
            long long spaces = (column / width + 1) * width - column;
            if (!WriteSpaces(spaces))
                return false;
            column += spaces;
            line.remove_prefix(tab + 1);
        }
        return true;
    }

    bool WriteSpaces(long long count) {
        static const std::string kSpaces(256, ' ');
        for (; count > 0; count -= static_cast<long long>(kSpaces.size()))
            if (!m_output.Write(std::string_view(kSpaces).substr(
                    0, static_cast<std::size_t>(std::min<long long>(count, 256)))))
                return false;
        return true;
    }

    static std::string BaseName(const std::string& name) {
        std::size_t slash = name.find_last_of("/\\");
        return slash == std::string::npos ? name : name.substr(slash + 1);
    }

    static std::string RightAligned(const std::string& text, std::size_t width) {
        std::size_t columns = Columns(text);
        return columns >= width ? text : std::string(width - columns, ' ') + text;
    }

    const PrSettings& m_settings;
    StageOutput& m_output;
    long long& m_lineNumber;
};

// The dialog's edits, their option letters and start values.
struct NumberBox {
    int id;
    char letter;
    const char* initial;
};
constexpr NumberBox kNumberBoxes[] = {
    {930, '+', "1"}, {920, 'l', "66"}, {1210, 'e', "8"}, {450, 'o', "0"}};
constexpr int kHeaderButton = 390;
constexpr int kOmitHeaderBox = 590;
constexpr int kDoubleSpacingBox = 1160;
constexpr int kLineNumbersBox = 500;
constexpr int kHeaderTextBox = 940;

std::string BoxText(HWND box) {
    std::string text(static_cast<std::size_t>(GetWindowTextLength(box)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowText(box, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The header sub-dialog: OK puts the text typed into the string its start
// parameter points to.
BOOL PrHeaderDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static std::string* title = nullptr;
    switch (message) {
    case WM_INITDIALOG:
        title = reinterpret_cast<std::string*>(lParam);
        SendDlgItemMessage(dialog, kHeaderTextBox, EM_LIMITTEXT, 127, 0);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            *title = BoxText(GetDlgItem(dialog, kHeaderTextBox));
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// The pr dialog keeps its options as letters with their arguments, in the
// order they were set, and writes them back as "-l 60 " and so on.
class PrDialog : public UtilityDialog {
  public:
    PrDialog() : UtilityDialog("pr", help::kPr) {}

  protected:
    void SetDefaults() override {
        m_settings.clear();
        for (const NumberBox& box : kNumberBoxes)
            SetDlgItemText(Dialog(), box.id, box.initial);
        for (int id : {kOmitHeaderBox, kDoubleSpacingBox, kLineNumbersBox})
            CheckDlgButton(Dialog(), id, BST_UNCHECKED);
        EnableWindow(Item(kHeaderButton), TRUE);
    }

    bool OptionCommand(int id, WORD code) override {
        if (id == kHeaderButton && code == BN_CLICKED) {
            Remove('h');
            std::string title;
            if (OpenDialog(GetProgramInstance(), "prHeader", Dialog(), PrHeaderDialog,
                           reinterpret_cast<LPARAM>(&title)) == IDOK &&
                !title.empty())
                m_settings.emplace_back('h', title);
            Rebuild();
            return false;
        }
        if (code == BN_CLICKED && (id == kOmitHeaderBox || id == kDoubleSpacingBox || id == kLineNumbersBox)) {
            char letter = id == kOmitHeaderBox ? 't' : id == kDoubleSpacingBox ? 'd' : 'n';
            bool checked = IsDlgButtonChecked(Dialog(), id) == BST_CHECKED;
            Remove(letter);
            if (letter == 't') {
                if (checked)
                    Remove('h');
                EnableWindow(Item(kHeaderButton), checked ? FALSE : TRUE);
            }
            if (checked)
                m_settings.emplace_back(letter, "");
            Rebuild();
            return false;
        }
        for (const NumberBox& box : kNumberBoxes) {
            if (box.id != id || code != EN_CHANGE)
                continue;
            std::string text = BoxText(Item(id)).substr(0, 6);
            if (!text.empty() && !IsAllDigits(text)) {
                SetDlgItemText(Dialog(), id, "0");
                return false;
            }
            Remove(box.letter);
            if (!text.empty())
                m_settings.emplace_back(box.letter, text);
            m_options = OptionsText();
            return true;
        }
        return false;
    }

    void ReadParameters(const std::string& command) override {
        SetDefaults();
        LeadFileArgScanner scanner(command, kOptionLetters, "+", kPlainFiles);
        while (const char* option = scanner.NextOption()) {
            char letter = option[0];
            std::string argument = option[1] == ' ' ? option + 2 : "";
            for (const NumberBox& box : kNumberBoxes) {
                if (box.letter != letter)
                    continue;
                std::size_t digits = argument.find_first_of("0123456789");
                SetDlgItemText(Dialog(), box.id,
                               digits == std::string::npos ? "" : argument.substr(digits).c_str());
            }
            if (letter == 'd' || letter == 'n' || letter == 't')
                CheckDlgButton(Dialog(), letter == 'd'   ? kDoubleSpacingBox
                                         : letter == 'n' ? kLineNumbersBox
                                                         : kOmitHeaderBox,
                               BST_CHECKED);
            if (letter == 't')
                EnableWindow(Item(kHeaderButton), FALSE);
            Remove(letter);
            m_settings.emplace_back(letter, argument);
        }
        m_options = OptionsText();
        m_arguments.clear();
        while (const char* name = scanner.NextFileName())
            m_arguments += QuoteArgument(name) + " ";
    }

  private:
    void Remove(char letter) {
        std::erase_if(m_settings, [letter](const auto& setting) { return setting.first == letter; });
    }

    // "-l 60 -n -h \"title\" + 3": the options kept, separated by spaces.
    std::string OptionsText() const {
        std::string text;
        for (const auto& [letter, argument] : m_settings) {
            if (!text.empty())
                text += ' ';
            if (letter == 'h')
                text += "-h \"" + argument + "\"";
            else if (letter == '+')
                text += "+ " + argument;
            else
                text += std::string("-") + letter + (argument.empty() ? "" : " " + argument);
        }
        return text;
    }

    void Rebuild() {
        m_options = OptionsText();
        ShowParameters();
    }

    std::vector<std::pair<char, std::string>> m_settings;
};

} // namespace

const Utility kPrUtility = {"pr", "\tFormat files for printing", 1, PRDLGPROC, PrRun};

int PrRun(const char* stageText) {
    LeadFileArgScanner scanner(stageText, kOptionLetters, "+", kPlainFiles);
    std::optional<PrSettings> settings = ReadSettings(scanner);
    if (!settings)
        return 0;
    Stage stage;
    stage.SetNameFailureFormat("Can't format %s");
    if (!stage.Open(scanner))
        return 0;
    long long lineNumber = 0;
    stage.ForEachInput(nullptr, "", [&](StageInput& input) {
        return Paginator(*settings, stage.Output(), lineNumber).Format(input, stage.InputRedirected());
    });
    return stage.Finish();
}

BOOL PRDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static PrDialog pr;
    return pr.Handle(dialog, message, wParam, lParam);
}
