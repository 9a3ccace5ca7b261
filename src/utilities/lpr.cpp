// lpr: prints text files, or the redirected input, one job per file.
//
//   lpr [-b BANNER] [-P PRINTER] [FILE...] [< INPUT]
//
// Pages have as many lines as the page height takes in the printer's text
// font; tabs stop every 8 columns; a line that begins with a form feed starts
// a new page; a line wider than the page goes on on the next printed line.
// -b prints a banner page first, -P chooses a printer other than the default.
#include "utilities/lpr.h"

#include "command/arg_scanner.h"
#include "command/dialog_support.h"
#include "command/executor.h"
#include "command/utility_dialog.h"
#include "output/messages.h"
#include "output/run_control.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/gdi.h"
#include "platform/core/printing.h"
#include "platform/core/system.h"
#include "platform/core/window.h"
#include "utilities/printer_support.h"
#include "utilities/stage_io.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr const char* kOptionLetters = "b P ";
constexpr int kTabWidth = 8;
constexpr int kBannerScale = 16;
constexpr int kBannerButton = 120;
constexpr int kPrinterButton = 980;
constexpr int kPrinterList = 980;
constexpr int kSetupButton = 1090;
constexpr int kBannerBox = 940;

struct LprOptions {
    std::string printer;
    std::optional<std::string> banner;
};

LprOptions ReadOptions(ArgScanner& scanner) {
    LprOptions options;
    while (const char* option = scanner.NextOption()) {
        std::string argument = option[1] == ' ' ? option + 2 : "";
        if (option[0] == 'P')
            options.printer = argument;
        else if (option[0] == 'b')
            options.banner = argument;
    }
    return options;
}

// A line ready to print: tabs expanded, the line end gone.
std::string Expanded(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    std::string text;
    long long column = 0;
    for (char c : line) {
        if (c == '\t') {
            long long spaces = (column / kTabWidth + 1) * kTabWidth - column;
            text.append(static_cast<std::size_t>(spaces), ' ');
            column += spaces;
            continue;
        }
        text += c;
        column += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return text;
}

// The pieces of a line that fit the page's width, cut between characters.
std::vector<std::string_view> Wrapped(std::string_view text, long long columns) {
    std::vector<std::string_view> pieces;
    do {
        std::size_t end = 0;
        for (long long counted = 0; end < text.size(); ++end) {
            bool starts = (text[end] & 0xC0) != 0x80;
            if (starts && counted == columns)
                break;
            counted += starts ? 1 : 0;
        }
        pieces.push_back(text.substr(0, end));
        text.remove_prefix(end);
    } while (!text.empty());
    return pieces;
}

// One printer's page geometry and the document being printed on it.
class LinePrinter {
  public:
    explicit LinePrinter(HDC hdc) : m_hdc(hdc) {
        TEXTMETRIC metrics;
        GetTextMetrics(hdc, &metrics);
        m_lineHeight = std::max(1, static_cast<int>(metrics.tmHeight + metrics.tmExternalLeading));
        m_linesPerPage = std::max(1, GetDeviceCaps(hdc, VERTRES) / m_lineHeight);
        m_columns = std::max(1, GetDeviceCaps(hdc, HORZRES) / std::max(1, static_cast<int>(metrics.tmAveCharWidth)));
    }

    // Prints one document; false, after "Can't print NAME", when the printer
    // failed. A cancelled job is no failure.
    bool Print(StageInput& input, const std::string& document, const std::optional<std::string>& banner) {
        HWND owner = MessageOwner();
        bool printed = StartJob(owner, m_hdc, document) > 0;
        if (printed && banner)
            printed = PrintBanner(*banner);
        if (printed)
            printed = PrintPages(input);
        // An input that could not be read whole is no document to print.
        if (input.Failed())
            Escape(m_hdc, ABORTDOC, 0, nullptr, nullptr);
        bool ended = EndJob(owner, m_hdc) > 0;
        if (JobAborted())
            return true;
        if (printed && ended)
            return true;
        ShowError(owner, "Can't print %s", document.c_str());
        return false;
    }

  private:
    bool PrintBanner(const std::string& banner) {
        LOGFONT font;
        GetObject(GetStockObject(SYSTEM_FONT), sizeof font, &font);
        font.lfHeight *= kBannerScale;
        font.lfWidth *= kBannerScale;
        font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        font.lfCharSet = 0;
        std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "Helv");
        HFONT bannerFont = CreateFontIndirect(&font);
        HGDIOBJ previous = SelectObject(m_hdc, bannerFont);
        UINT align = SetTextAlign(m_hdc, TA_CENTER);
        TextOut(m_hdc, GetDeviceCaps(m_hdc, HORZRES) / 2, 2 * m_lineHeight, banner.c_str(),
                static_cast<int>(banner.size()));
        SetTextAlign(m_hdc, align);
        SelectObject(m_hdc, previous);
        DeleteObject(bannerFont);
        return Eject();
    }

    // Pages until the input ends; the page on which it ends is ejected too.
    bool PrintPages(StageInput& input) {
        std::vector<std::string_view> pending; // pieces of a line that did not fit the page
        std::string held;
        bool ended = false;
        while (!ended) {
            for (int slot = 0; slot < m_linesPerPage; ++slot) {
                if (pending.empty()) {
                    std::optional<std::string_view> line = input.NextLine();
                    if (!line) {
                        ended = true;
                        break;
                    }
                    if (!line->empty() && line->front() == '\f')
                        break;
                    held = Expanded(*line);
                    std::vector<std::string_view> pieces = Wrapped(held, m_columns);
                    pending.assign(pieces.rbegin(), pieces.rend());
                }
                std::string_view piece = pending.back();
                pending.pop_back();
                TextOut(m_hdc, 0, slot * m_lineHeight, piece.data(), static_cast<int>(piece.size()));
            }
            if (!Eject())
                return JobAborted();
        }
        return !input.Failed();
    }

    bool Eject() { return Escape(m_hdc, NEWFRAME, 0, nullptr, nullptr) > 0; }

    HDC m_hdc;
    int m_lineHeight = 1;
    int m_linesPerPage = 1;
    int m_columns = 1;
};

// The banner and printer sub-dialogs add "-b \"TEXT\"" or "-P \"NAME\"" to the
// string their start parameter points to.
BOOL LprBannerDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static std::string* options = nullptr;
    switch (message) {
    case WM_INITDIALOG:
        options = reinterpret_cast<std::string*>(lParam);
        CenterDialog(dialog);
        SendDlgItemMessage(dialog, kBannerBox, EM_LIMITTEXT, 254, 0);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            char text[256] = {};
            GetDlgItemText(dialog, kBannerBox, text, sizeof text);
            if (text[0] != '\0')
                *options += std::string("-b \"") + text + "\"";
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// The printer named by the list's selected entry ("NAME on PORT").
std::string SelectedPrinter(HWND dialog) {
    HWND list = GetDlgItem(dialog, kPrinterList);
    LRESULT index = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (index < 0)
        return "";
    std::string entry(static_cast<std::size_t>(SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0)) + 1, '\0');
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(entry.data()));
    entry.resize(entry.find('\0'));
    return entry.substr(0, entry.find(" on "));
}

// Lists the printers as "NAME on PORT" with one of them selected (the first
// when it is not listed).
void ListPrinters(HWND dialog, const std::string& selected) {
    SendDlgItemMessage(dialog, kPrinterList, LB_RESETCONTENT, 0, 0);
    PrinterEntry printer;
    while (NextPrinter(printer)) {
        std::string entry = printer.name + " on " + printer.port;
        SendDlgItemMessage(dialog, kPrinterList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    }
    std::string prefix = selected + " on ";
    SendDlgItemMessage(dialog, kPrinterList, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(prefix.c_str()));
    if (SendDlgItemMessage(dialog, kPrinterList, LB_GETCURSEL, 0, 0) < 0)
        SendDlgItemMessage(dialog, kPrinterList, LB_SETCURSEL, 0, 0);
}

BOOL LprPrinterDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static std::string* options = nullptr;
    switch (message) {
    case WM_INITDIALOG:
        options = reinterpret_cast<std::string*>(lParam);
        CenterDialog(dialog);
        ListPrinters(dialog, DefaultPrinter().name);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            *options += "-P \"" + SelectedPrinter(dialog) + "\"";
            EndDialog(dialog, 1);
            return TRUE;
        case kSetupButton: {
            // A setup may change what the list shows (the PDF printer's folder).
            std::string printer = SelectedPrinter(dialog);
            PrinterSetup(dialog, printer);
            ListPrinters(dialog, printer);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

// The lpr dialog: the Banner and Printer buttons replace their option.
class LprDialog : public UtilityDialog {
  public:
    LprDialog() : UtilityDialog("lpr", help::kLpr) {}

  protected:
    bool OptionCommand(int id, WORD code) override {
        if (code != BN_CLICKED || (id != kBannerButton && id != kPrinterButton))
            return false;
        std::string added;
        bool banner = id == kBannerButton;
        if (OpenDialog(GetProgramInstance(), banner ? "lprBanner" : "lprPrinter", Dialog(),
                       banner ? LprBannerDialog : LprPrinterDialog,
                       reinterpret_cast<LPARAM>(&added)) != 1 ||
            added.empty()) {
            FocusEnd(Item(kParametersBox));
            return false;
        }
        m_options = OptionsWithout(banner ? 'b' : 'P');
        m_options += (m_options.empty() ? "" : " ") + added;
        return true;
    }

    void ReadParameters(const std::string& command) override {
        ArgScanner scanner(command, kOptionLetters);
        scanner.SetKeepQuotes(true);
        m_options.clear();
        while (const char* option = scanner.NextOption())
            m_options += (m_options.empty() ? "-" : " -") + std::string(option);
        m_arguments.clear();
        while (const char* argument = scanner.NextArgument())
            m_arguments += std::string(argument) + " ";
    }

  private:
    // The options text without the options of one letter.
    std::string OptionsWithout(char letter) const {
        ArgScanner scanner("lpr " + m_options, kOptionLetters);
        scanner.SetKeepQuotes(true);
        std::string kept;
        while (const char* option = scanner.NextOption())
            if (option[0] != letter)
                kept += (kept.empty() ? "-" : " -") + std::string(option);
        return kept;
    }
};

} // namespace

const Utility kLprUtility = {"lpr", "\tPrint spooler", 0, LPRDLGPROC, LprRun};

int LprRun(const char* stageText) {
    FileArgScanner scanner(stageText, kOptionLetters, kPlainFiles);
    LprOptions options = ReadOptions(scanner);
    std::unique_ptr<StageInput> redirected;
    if (const char* input = scanner.InputName()) {
        redirected = StageInput::Open(input);
        if (!redirected)
            return 0;
    }
    HDC hdc = OpenPrinter(options.printer);
    if (hdc == nullptr) {
        ShowError(MessageOwner(), "Printer not found");
        return 0;
    }
    LinePrinter printer(hdc);
    bool printed = true;
    if (redirected) {
        printed = printer.Print(*redirected, "standard input", options.banner) && !redirected->Failed();
    } else {
        while (const char* name = scanner.NextFileName()) {
            std::string document = name;
            std::unique_ptr<StageInput> input = StageInput::Open(document, "Can't print %s");
            if (!input) {
                printed = false; // reported; the other files are still printed
                continue;
            }
            printed = printer.Print(*input, document, options.banner) && !input->Failed() && printed;
            if (StopRequested())
                break;
        }
    }
    DeleteDC(hdc);
    return printed ? 1 : 0;
}

BOOL LPRDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static LprDialog lpr;
    return lpr.Handle(dialog, message, wParam, lParam);
}
