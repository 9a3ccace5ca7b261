// lpr through the PDF printer and a test's host printer, read back with
// poppler's pdftotext and pdfinfo; the printer dialogs driven through the layer.
#include "command/dialog_support.h"
#include "command/utility_dialog.h"
#include "output/run_control.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/printing.h"
#include "platform/core/system.h"
#include "platform/core/window.h"
#include "platform/host/profile.h"
#include "support/layer_testing.h"
#include "support/message_boxes.h"
#include "support/canceller.h"
#include "support/test_env.h"
#include "utilities/lpr.h"
#include "utilities/printer_support.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs lpr against the PDF printer, whose folder the fixture sets to m_work/pdf through the
// Printer PDF entry of vesk.ini, and against host printers a test installs with
// TestSetHostPrinters. The PDFs are read back with poppler's pdftotext and pdfinfo through
// CommandOutput, which collects a shell command's standard output via popen. Pages splits
// pdftotext's text at form feeds into one string per page, and PdfFiles lists the sorted names in
// the PDF folder. Message box texts go into m_messages and are answered OK; TearDown fails on
// unexpected boxes, removes host printers and clears any stop request so nothing carries into the
// next test. Dialog tests nest OnNextDialog handlers, each registered before the click that opens
// its dialog.
std::string CommandOutput(const std::string& command) {
    std::string output;
    // pclose as the deleter closes the pipe on every return path; when popen fails the pointer is
    // null, the loop never runs and the result is empty.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr)
        output += buffer;
    return output;
}

// The text of each page, as pdftotext lays it out.
std::vector<std::string> Pages(const std::string& pdf) {
    // Standard error is discarded so only page text is parsed; -layout keeps column positions,
    // which the tab test depends on.
    std::string text = CommandOutput("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    std::vector<std::string> pages;
    std::size_t start = 0;
    // Each page is the text up to its form feed; text after the last feed is dropped, so output
    // without any feed yields no pages.
    for (std::size_t feed; (feed = text.find('\f', start)) != std::string::npos; start = feed + 1)
        pages.push_back(text.substr(start, feed - start));
    return pages;
}

// The printer button of the lpr dialog and the list and Setup button of the
// printer dialog it opens.
constexpr int kPrinterButton = 980;
// Id 980 names one control in the lpr dialog and another in the printer dialog; ids only need to
// be unique within one dialog.
constexpr int kPrinterList = 980;
constexpr int kPrinterSetupButton = 1090;

std::vector<std::string> ListEntries(HWND list) {
    std::vector<std::string> entries;
    char text[512];
    for (LRESULT i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        entries.emplace_back(text);
    }
    return entries;
}

class Lpr : public testing::Test {
  protected:
    void SetUp() override {
        // The shell's command -v prints nothing when pdftotext cannot be found, and ASSERT in
        // SetUp then stops the test before any PDF check.
        ASSERT_FALSE(CommandOutput("command -v pdftotext").empty()) << "pdftotext (poppler-utils) is missing";
        // Every PDF job lands in m_pdf unless a test changes this entry; the folder need not exist
        // beforehand.
        WritePrivateProfileString("Printer PDF", "Folder", m_pdf.c_str(), "vesk.ini");
        SetMessageBoxHook([this](const MessageBoxCall& call) {
            m_messages.push_back(call.text);
            return IDOK;
        });
    }
    void TearDown() override {
        FailOnUnexpectedMessageBoxes();
        TestSetHostPrinters({}, "");
        ClearStopRequest();
    }

    std::vector<std::string> PdfFiles() const {
        std::vector<std::string> names;
        // A missing folder yields an empty list, which tests use to show that no file was written.
        if (fs::exists(m_pdf))
            for (const auto& entry : fs::directory_iterator(m_pdf))
                names.push_back(entry.path().filename().string());
        // directory_iterator gives no fixed order, so names are sorted before comparison.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir m_work;
    // Members are built in declaration order, so m_work exists before m_into and m_pdf are made
    // from its path.
    ChangeDir m_into{m_work.path()};
    std::string m_pdf = m_work.file("pdf");
    std::vector<std::string> m_messages;
};

TEST_F(Lpr, BannerPageThenTabsAtEightAndAFormFeedStartingAPage) {
    // After the form feed, "not printed" is expected absent from page three while "third page"
    // appears; page one is the banner.
    WriteFile(m_work.file("a.txt"), "a\tb\nline two\n\fnot printed\nthird page\n");
    EXPECT_EQ(LprRun("lpr -b Quarterly a.txt"), 1);
    ASSERT_EQ(PdfFiles(), std::vector<std::string>{"a.txt.pdf"});
    std::vector<std::string> pages = Pages(m_pdf + "/a.txt.pdf");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_NE(pages[0].find("Quarterly"), std::string::npos);
    // Tab stops every eight columns put seven spaces between "a" and "b".
    EXPECT_NE(pages[1].find("a       b\nline two"), std::string::npos) << pages[1];
    EXPECT_EQ(pages[2].find("not printed"), std::string::npos);
    EXPECT_NE(pages[2].find("third page"), std::string::npos);
    // pdfinfo's Title line carries the printed file's name.
    EXPECT_NE(CommandOutput("pdfinfo '" + m_pdf + "/a.txt.pdf'").find("Title:           a.txt"),
              std::string::npos);
}

TEST_F(Lpr, PagesHoldWhatTheHeightTakesAndAFullLastPageIsFollowedByAnEmptyOne) {
    std::string lines;
    for (int i = 1; i <= 200; ++i)
        lines += "line " + std::to_string(i) + "\n";
    WriteFile(m_work.file("many"), lines);
    ASSERT_EQ(LprRun("lpr many"), 1);
    std::vector<std::string> pages = Pages(m_pdf + "/many.pdf");
    ASSERT_GE(pages.size(), 2u);
    // The first page ends with the line the page height allows.
    std::size_t perPage = 0;
    while (pages[0].find("line " + std::to_string(perPage + 1) + "\n") != std::string::npos)
        ++perPage;
    ASSERT_GT(perPage, 40u);
    // Ceiling division: at 60 lines per page, (200 + 59) / 60 gives 4 pages.
    EXPECT_EQ(pages.size(), (200 + perPage - 1) / perPage);

    std::string exact;
    for (std::size_t i = 1; i <= perPage; ++i)
        exact += "x" + std::to_string(i) + "\n";
    WriteFile(m_work.file("exact"), exact);
    WriteFile(m_work.file("empty"), "");
    ASSERT_EQ(LprRun("lpr exact empty"), 1);
    // A file exactly one page long is followed by an empty second page, and an empty file still
    // yields one page.
    EXPECT_EQ(Pages(m_pdf + "/exact.pdf").size(), 2u);
    EXPECT_EQ(Pages(m_pdf + "/empty.pdf").size(), 1u);
}

TEST_F(Lpr, ALongLineWrapsAtTheWidthWithNothingLost) {
    std::string line;
    for (int i = 0; i < 30; ++i)
        line += "word" + std::to_string(100000 + i) + " ";
    WriteFile(m_work.file("wide"), line + "\nlast line without end");
    ASSERT_EQ(LprRun("lpr wide"), 1);
    std::string text = Pages(m_pdf + "/wide.pdf").at(0);
    std::string joined;
    for (char c : text)
        if (c != '\n')
            joined += c;
    // Removing newlines rejoins the wrapped pieces, so all 30 words minus the final space must
    // appear unbroken if nothing was lost.
    EXPECT_NE(joined.find(line.substr(0, line.size() - 1)), std::string::npos) << text;
    // More than two newlines on the page show the long line was wrapped.
    EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_NE(text.find("last line without end"), std::string::npos);
}

TEST_F(Lpr, RedirectedInputIsOneJobNamedStandardInputAndNamesAreIgnored) {
    WriteFile(m_work.file("a.txt"), "from a\n");
    WriteFile(m_work.file("b.txt"), "from b\n");
    // Redirected input is printed as one job named "standard input", and b.txt on the command line
    // is ignored.
    ASSERT_EQ(LprRun("lpr b.txt < a.txt"), 1);
    ASSERT_EQ(PdfFiles(), std::vector<std::string>{"standard input.pdf"});
    EXPECT_NE(Pages(m_pdf + "/standard input.pdf").at(0).find("from a"), std::string::npos);
}

TEST_F(Lpr, EachFileIsAJobAndAnExistingPdfIsNeverReplaced) {
    WriteFile(m_work.file("a.txt"), "new\n");
    fs::create_directories(m_work.path() / "sub");
    WriteFile(m_work.file("sub/b.txt"), "b\n");
    fs::create_directories(m_pdf);
    WriteFile(m_pdf + "/a.txt.pdf", "kept");
    ASSERT_EQ(LprRun("lpr a.txt sub/b.txt"), 1);
    // The existing a.txt.pdf stays; the new job gets " (2)" before ".pdf", and sub/b.txt is named
    // by its file name alone.
    EXPECT_EQ(PdfFiles(), (std::vector<std::string>{"a.txt (2).pdf", "a.txt.pdf", "b.txt.pdf"}));
    EXPECT_EQ(ReadFile(m_pdf + "/a.txt.pdf"), "kept");
}

TEST_F(Lpr, FailuresAreReportedAndLeaveNoFile) {
    WriteFile(m_work.file("a.txt"), "a\n");
    // Each failure returns 0 and leaves one message in order: unknown printer, unreadable file,
    // and a folder that cannot be made.
    EXPECT_EQ(LprRun("lpr -P nosuch a.txt"), 0);
    EXPECT_EQ(LprRun("lpr nosuch.txt"), 0);
    // A folder that cannot be made (below a file) fails the job.
    WritePrivateProfileString("Printer PDF", "Folder", m_work.file("a.txt/pdf").c_str(), "vesk.ini");
    EXPECT_EQ(LprRun("lpr a.txt"), 0);
    EXPECT_EQ(m_messages,
              (std::vector<std::string>{"Printer not found", "Can't print nosuch.txt", "Can't print a.txt"}));
    EXPECT_TRUE(PdfFiles().empty());
}

TEST_F(Lpr, AStoppedJobLeavesNoFile) {
    std::string lines;
    for (int i = 0; i < 1000; ++i)
        lines += "line\n";
    WriteFile(m_work.file("big"), lines);
    // A stop requested before the run drops the job: lpr still returns 1, no PDF remains and
    // nothing is reported; clearing it at once lets later runs print.
    RequestStop();
    EXPECT_EQ(LprRun("lpr big"), 1);
    ClearStopRequest();
    EXPECT_TRUE(PdfFiles().empty());
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(Lpr, CancelInThePrintSpoolerLeavesNoFileAndTheNextFilePrints) {
    WriteFile(m_work.file("a.txt"), std::string(500, '\n'));
    WriteFile(m_work.file("b.txt"), "b\n");
    Canceller canceller;
    // Cancelling the Print Spooler window drops only the job in progress, a.txt with 500 empty
    // lines, and b.txt still prints.
    canceller.Arm("Print Spooler");
    EXPECT_EQ(LprRun("lpr a.txt b.txt"), 1);
    EXPECT_EQ(PdfFiles(), std::vector<std::string>{"b.txt.pdf"});
    EXPECT_TRUE(m_messages.empty());
}

// The Print Spooler says what it prints on one line: a long name loses
// characters in its middle and keeps its last name.
TEST_F(Lpr, ThePrintSpoolerShowsALongNameShortenedInTheMiddle) {
    UseTestDriver(TestDriver::Qt);
    std::string document = "/home/someone/reports/" + std::string(60, 'q') + "/quarterly.txt";
    HDC printer = OpenPrinter("PDF");
    ASSERT_NE(printer, nullptr);
    // StartJob must return a positive value for the spooler window to exist.
    ASSERT_GT(StartJob(nullptr, printer, document), 0);
    HWND spooler = nullptr;
    // Walks the desktop's top-level windows and keeps the last one titled Print Spooler.
    for (HWND top = GetWindow(GetDesktopWindow(), GW_CHILD); top != nullptr;
         top = GetWindow(top, GW_HWNDNEXT))
        if (WindowText(top) == "Print Spooler")
            spooler = top;
    ASSERT_NE(spooler, nullptr);
    std::string shown = TestStaticText(GetDlgItem(spooler, kSpoolerText));
    EndJob(nullptr, printer);
    DeleteDC(printer);
    // The shown text must start with "Now printing /", contain the marker bytes where the middle
    // was cut, and end with the 14 characters of "/quarterly.txt".
    EXPECT_EQ(shown.rfind("Now printing /", 0), 0u) << shown;
    EXPECT_NE(shown.find("\xe2\x80\xa6"), std::string::npos) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 14), "/quarterly.txt") << shown;
}

TEST_F(Lpr, HostPrintersAreListedWithTheirDriverAndPortAndPrintThere) {
    TempDir office;
    TestSetHostPrinters({{"Office", office.path().string()}}, "Office");
    char value[256] = {};
    GetProfileString("windows", "device", ",,,", value, sizeof value);
    // The host default is written to the windows/device profile entry as name, driver and port.
    EXPECT_STREQ(value, "Office,CUPS,Office");
    std::vector<std::string> names;
    PrinterEntry printer;
    while (NextPrinter(printer))
        names.push_back(printer.name + "|" + printer.driver + "|" + printer.port);
    // Host printers are listed before PDF, whose port is its folder.
    EXPECT_EQ(names, (std::vector<std::string>{"Office|CUPS|Office", "PDF|PDF|" + m_pdf}));

    WriteFile(m_work.file("a.txt"), "to the office\n");
    ASSERT_EQ(LprRun("lpr a.txt"), 1);
    // Host printer output lands in that printer's folder as Office-1.pdf, not in m_pdf.
    EXPECT_NE(Pages(office.file("Office-1.pdf")).at(0).find("to the office"), std::string::npos);
    EXPECT_TRUE(PdfFiles().empty());
    ASSERT_EQ(LprRun("lpr -P PDF a.txt"), 1);
    EXPECT_EQ(PdfFiles(), std::vector<std::string>{"a.txt.pdf"});
}

TEST_F(Lpr, WithoutHostPrintersTheDefaultIsPdf) {
    TempDir none;
    // A default that names no listed printer leaves PDF as the default.
    TestSetHostPrinters({{"Gone", none.path().string()}}, "Missing");
    EXPECT_EQ(DefaultPrinter().name, "PDF");
}

TEST_F(Lpr, PdfPrinterSetupKeepsItsFolder) {
    std::string elsewhere = m_work.file("elsewhere");
    fs::create_directories(elsewhere);
    std::string shown;
    // The handler is registered before PrinterSetup opens the setup dialog; Enter accepts the new
    // folder.
    OnNextDialog([&](HWND dialog) {
        char text[512] = {};
        GetDlgItemText(dialog, kPdfFolderBox, text, sizeof text);
        shown = text;
        SetDlgItemText(dialog, kPdfFolderBox, elsewhere.c_str());
        TestPressKey(VK_RETURN);
    });
    EXPECT_TRUE(PrinterSetup(nullptr, "PDF"));
    EXPECT_EQ(shown, m_pdf);
    // The folder chosen becomes the PDF printer's port.
    EXPECT_EQ(DefaultPrinter().port, elsewhere);
    EXPECT_FALSE(PrinterSetup(nullptr, "nosuch"));
}

// The printer dialog lists the folder a setup made at once, and the printer
// chosen stays chosen (not the default one).
TEST_F(Lpr, ThePrinterListShowsWhatASetupChangedAndKeepsTheChoice) {
    TempDir office;
    TestSetHostPrinters({{"Office", office.path().string()}}, "Office");
    std::string made = m_work.file("made/pdf");
    // Answers Yes to the one question, whether to create the missing folder made/pdf.
    SetMessageBoxHook([this](const MessageBoxCall& call) {
        m_messages.push_back(call.text);
        return IDYES;
    });
    std::vector<std::string> entries;
    std::string command;
    OnNextDialog([&](HWND dialog) {
        OnNextDialog([&](HWND printers) {
            HWND list = GetDlgItem(printers, kPrinterList);
            // Entries read "<name> on <port>", so PDF's entry carries its folder and changes with
            // it.
            std::string pdf = "PDF on " + m_pdf;
            SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(pdf.c_str()));
            OnNextDialog([&](HWND setup) {
                SetDlgItemText(setup, kPdfFolderBox, made.c_str());
                TestPressKey(VK_RETURN);
            });
            TestClick(GetDlgItem(printers, kPrinterSetupButton));
            TestPumpMessages();
            // Read after the setup dialog closes, so the list shows the new folder without
            // reopening the printer dialog.
            entries = ListEntries(list);
            TestPressKey(VK_RETURN);
        });
        TestClick(GetDlgItem(dialog, kPrinterButton));
        TestPumpMessages();
        TestPressKey(VK_RETURN);
    });
    OpenDialog(GetProgramInstance(), "lpr", nullptr, LPRDLGPROC, reinterpret_cast<LPARAM>(&command));
    EXPECT_EQ(entries, (std::vector<std::string>{"Office on Office", "PDF on " + made}));
    // Choosing PDF instead of the default Office adds -P with the name quoted.
    EXPECT_EQ(command, "lpr -P \"PDF\" ");
    EXPECT_EQ(m_messages.size(), 1u); // the question whether to make the folder
}

TEST_F(Lpr, DialogBuildsBannerAndPrinterOptions) {
    WriteFile(m_work.file("a.txt"), "a\n");
    std::string command;
    OnNextDialog([](HWND dialog) {
        OnNextDialog([](HWND banner) {
            // Here 940 is the text box of the banner dialog opened by button 120.
            SetDlgItemText(banner, 940, "My Banner");
            TestPressKey(VK_RETURN);
        });
        TestClick(GetDlgItem(dialog, 120));
        TestPumpMessages();
        // Accepting the printer dialog unchanged still adds -P with the printer it selects, PDF.
        OnNextDialog([](HWND) { TestPressKey(VK_RETURN); });
        TestClick(GetDlgItem(dialog, 980));
        TestPumpMessages();
        SetFocus(GetDlgItem(dialog, kParametersBox));
        // A selection at 0xFFFF on both ends puts the caret after any existing text, so " a.txt"
        // is appended.
        SendDlgItemMessage(dialog, kParametersBox, EM_SETSEL, 0xFFFF, 0xFFFF);
        TestTypeText(" a.txt");
        TestPressKey(VK_RETURN);
    });
    OpenDialog(GetProgramInstance(), "lpr", nullptr, LPRDLGPROC, reinterpret_cast<LPARAM>(&command));
    EXPECT_EQ(command, "lpr -b \"My Banner\" -P \"PDF\" a.txt ");
}

} // namespace
