// Printers, printer device contexts and print jobs over the toolkit's printing
// (see printing.h).
#include "platform/printing.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "platform/gdi.h"
#include "platform/gdi_internal.h"
#include "platform/profile.h"
#include "platform/system.h"
#include "platform/temp_dir.h"
#include "platform/testing.h"
#include "platform/window.h"
#include "platform/window_internal.h"

#include <QDir>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <strings.h>
#include <unistd.h>
#include <vector>

namespace {

// The built-in PDF printer. Printers always lists it last, and DefaultPrinterName falls back to
// it.
constexpr const char* kPdfPrinter = "PDF";
constexpr const char* kCupsDriver = "CUPS";
constexpr const char* kPdfDriver = "PDF";
// Each printer's choices go in a section "Printer NAME" of this file.
constexpr const char* kSettingsFile = "vesk.ini";
constexpr int kResolution = 300; // device units per inch
constexpr int kTextPoints = 10;

// For a host printer the port holds its queue name. For the PDF printer it holds the output
// folder, and that text shows up in GetProfileString's "driver,port" answers.
struct HostPrinter {
    std::string name;
    std::string driver;
    std::string port;
    std::string fakeDirectory; // a test's printer: its jobs become PDF files here
};

// The test's printers in place of the print system's, when set.
struct TestPrinters {
    // Set only by TestSetHostPrinters, and only when the list it is given is not empty.
    bool active = false;
    std::vector<TestHostPrinter> printers;
    std::string defaultName;
    // Numbers the files of test jobs: NAME-1, NAME-2, and so on.
    std::map<std::string, int> jobs; // jobs written per printer
};

TestPrinters& Tests() {
    static TestPrinters tests;
    return tests;
}

std::string SettingsSection(const std::string& printer) {
    return "Printer " + printer;
}

std::string Setting(const std::string& printer, const char* key) {
    char value[1024] = {};
    GetPrivateProfileString(SettingsSection(printer).c_str(), key, "", value, sizeof value,
                            kSettingsFile);
    // An absent key comes back as an empty string.
    return value;
}

void SaveSetting(const std::string& printer, const char* key, const std::string& value) {
    WritePrivateProfileString(SettingsSection(printer).c_str(), key, value.c_str(), kSettingsFile);
}

// The saved folder comes first. Next is the user's documents location, and when the host reports
// none, ~/Documents.
std::string PdfFolder() {
    std::string folder = Setting(kPdfPrinter, "Folder");
    if (!folder.empty())
        return folder;
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath().toStdString() + "/Documents"
                               : documents.toStdString();
}

// Rebuilt on each call, so printers added to the host show up without a restart. Test printers
// replace the host's list entirely. Both kinds use the CUPS driver with the name as port.
std::vector<HostPrinter> Printers() {
    std::vector<HostPrinter> printers;
    if (Tests().active) {
        for (const TestHostPrinter& fake : Tests().printers)
            printers.push_back({fake.name, kCupsDriver, fake.name, fake.directory});
    } else {
        for (const QString& name : QPrinterInfo::availablePrinterNames())
            printers.push_back({name.toStdString(), kCupsDriver, name.toStdString(), ""});
    }
    printers.push_back({kPdfPrinter, kPdfDriver, PdfFolder(), ""});
    return printers;
}

// An empty default or one not among the printers falls back to the PDF printer. Example: a test
// default "lab" with no printer of that name gives "PDF".
std::string DefaultPrinterName() {
    std::string name = Tests().active ? Tests().defaultName
                                      : QPrinterInfo::defaultPrinterName().toStdString();
    std::vector<HostPrinter> printers = Printers();
    bool known = std::any_of(printers.begin(), printers.end(),
                             [&](const HostPrinter& p) { return p.name == name; });
    return known && !name.empty() ? name : kPdfPrinter;
}

// Returns the bytes written, not counting the NUL, cut to size - 1. Example: "CUPS,lp" into 5
// bytes gives "CUPS" and 4. A null buffer or a size of 0 or less writes nothing and returns 0.
int CopyOut(const std::string& text, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0)
        return 0;
    int count = std::min(static_cast<int>(text.size()), size - 1);
    std::memcpy(buffer, text.data(), static_cast<std::size_t>(count));
    buffer[count] = '\0';
    return count;
}

// Key names, each ended by a NUL, the list ended by another (cut to fit).
int CopyList(const std::vector<std::string>& names, LPSTR buffer, int size) {
    if (buffer == nullptr || size < 2)
        return 0;
    int used = 0;
    for (const std::string& name : names) {
        // The 2 covers the name's own NUL and the list's final NUL. The first name that does not
        // fit ends the list. Example: "lp" and "PDF" in 8 bytes fill 7 bytes and return 7; in 7
        // bytes only "lp" fits and 3 is returned.
        if (used + static_cast<int>(name.size()) + 2 > size)
            break;
        std::memcpy(buffer + used, name.c_str(), name.size() + 1);
        used += static_cast<int>(name.size()) + 1;
    }
    buffer[used] = '\0';
    return used;
}

void ApplySavedPage(QPrinter& printer, const std::string& name) {
    std::string size = Setting(name, "PageSize");
    // The saved key is compared with every page size the toolkit knows. An unknown key leaves the
    // printer's own size in place.
    for (int id = 0; !size.empty() && id <= QPageSize::LastPageSize; ++id) {
        auto pageSize = static_cast<QPageSize::PageSizeId>(id);
        if (QPageSize::key(pageSize).toStdString() == size) {
            printer.setPageSize(QPageSize(pageSize));
            break;
        }
    }
    // Only "Landscape" changes the orientation; anything else leaves the device's default.
    if (Setting(name, "Orientation") == "Landscape")
        printer.setPageOrientation(QPageLayout::Landscape);
}

// One printer device context and the job it runs.
struct PrintJob {
    HostPrinter printer;
    std::unique_ptr<QPrinter> device;
    QPainter painter;
    // Made by MakeDC in CreateDC, and the key of this job in Jobs.
    HDC hdc = nullptr;
    // Owned by the job and deleted in DeleteDC.
    HFONT textFont = nullptr;
    ABORTPROC abortProc = nullptr;
    // True from a successful STARTDOC until ENDDOC, even after an abort.
    bool started = false;
    bool pageOpen = false; // drawing has begun on the current page
    bool aborted = false;
    std::string temporary; // the PDF being written, until it gets its name
    std::string document;

    // A test printer counts as PDF too, so its jobs are written as files.
    bool IsPdf() const { return printer.driver == kPdfDriver || !printer.fakeDirectory.empty(); }
};

// Owns every job. CreateDC adds an entry and DeleteDC removes it.
std::map<HDC, std::unique_ptr<PrintJob>>& Jobs() {
    static std::map<HDC, std::unique_ptr<PrintJob>> jobs;
    return jobs;
}

PrintJob* JobOf(HDC hdc) {
    auto found = Jobs().find(hdc);
    return found == Jobs().end() ? nullptr : found->second.get();
}

// Both separators are handled. Example: "C:\docs\report.txt" gives "report.txt".
std::string BaseName(const std::string& path) {
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder a PDF job's file goes to and the name it starts from.
std::string PdfTarget(const PrintJob& job) {
    // Each call takes the test printer's next number, so every finished test job gets its own
    // file.
    if (!job.printer.fakeDirectory.empty()) {
        int number = ++Tests().jobs[job.printer.name];
        return job.printer.fakeDirectory + "/" + job.printer.name + "-" + std::to_string(number);
    }
    std::string base = BaseName(job.document);
    // Example: document "notes.txt" with port "/out" gives "/out/notes.txt"; NamePdf then adds
    // ".pdf".
    return job.printer.port + "/" + (base.empty() ? std::string("document") : base);
}

// Gives the finished PDF its name: "NAME.pdf", else "NAME (2).pdf" and so on;
// an existing file is never replaced.
bool NamePdf(const std::string& temporary, const std::string& target) {
    for (int number = 1; number < 10000; ++number) {
        std::string name =
            target + (number == 1 ? std::string() : " (" + std::to_string(number) + ")") + ".pdf";
        // RENAME_NOREPLACE makes the rename fail with EEXIST instead of overwriting, so the next
        // number is tried. Any other error ends the attempt. After 9999 names it gives up, and the
        // caller drops the temporary.
        if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Qt's PDF writer reports no failed write (a full disk, a file size limit):
// a file cut short lacks the end mark that closes every PDF ("%%EOF", at most
// a line end after it).
bool PdfIsWhole(const std::string& path) {
    constexpr std::string_view kEndMark = "%%EOF";
    constexpr std::size_t kTail = 16;
    // A file that cannot be opened counts as cut short.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status {};
    char tail[kTail] = {};
    ssize_t count = 0;
    if (fstat(fd, &status) == 0) {
        // Reads at most the last 16 bytes; for a shorter file the read starts at 0.
        off_t from = std::max<off_t>(0, status.st_size - static_cast<off_t>(kTail));
        count = pread(fd, tail, kTail, from);
    }
    close(fd);
    std::string_view end(tail, count > 0 ? static_cast<std::size_t>(count) : 0);
    // Example: a file ending "%%EOF\r\n" is trimmed to "%%EOF" and passes. An empty file leaves
    // nothing to match and fails.
    while (!end.empty() && (end.back() == '\n' || end.back() == '\r'))
        end.remove_suffix(1);
    return end.ends_with(kEndMark);
}

void DropTemporary(PrintJob& job) {
    // After NamePdf has moved the file, the unlink finds nothing under the old name, and only the
    // cleanup record changes.
    if (!job.temporary.empty()) {
        unlink(job.temporary.c_str());
        ForgetTemporaryPath(job.temporary);
    }
    job.temporary.clear();
}

void Abort(PrintJob& job) {
    // Runs once per document; StartDocument clears the flag. started is left set, so a later
    // ENDDOC still answers SP_APPABORT and closes the document.
    if (job.aborted)
        return;
    job.aborted = true;
    // The painter is detached from the DC before it is ended.
    layer::SetPainter(job.hdc, nullptr);
    if (!job.IsPdf())
        job.device->abort();
    if (job.painter.isActive())
        job.painter.end();
    DropTemporary(job);
}

int StartDocument(PrintJob& job, const std::string& document) {
    // A second STARTDOC during a document is refused.
    if (job.started)
        return SP_ERROR;
    job.aborted = false;
    job.document = document;
    job.device->setDocName(QString::fromStdString(BaseName(document)));
    if (job.IsPdf()) {
        std::string folder = job.printer.fakeDirectory.empty() ? job.printer.port
                                                               : job.printer.fakeDirectory;
        // The temporary is made in the same folder as the PDF's final name, so NamePdf's rename
        // stays within one file system.
        QDir().mkpath(QString::fromStdString(folder));
        // A signal that ends the run removes the unfinished file. The
        // finished file gets the permissions of any new file.
        std::optional<std::string> temporary =
            CreateNotedPathLike(folder + "/.vesk-print-", TemporaryKind::File, 0666);
        if (!temporary)
            return SP_ERROR;
        job.temporary = *temporary;
        job.device->setOutputFileName(QString::fromStdString(job.temporary));
    }
    // If the painter cannot begin, the temporary is removed and started stays false, so the job
    // can try again.
    if (!job.painter.begin(job.device.get())) {
        DropTemporary(job);
        return SP_ERROR;
    }
    job.started = true;
    // Beginning the painter opens the first page.
    job.pageOpen = true;
    layer::SetPainter(job.hdc, &job.painter);
    return 1;
}

// Ejects the page: the next drawing (or the next eject) starts a new one.
int EjectPage(PrintJob& job) {
    if (!job.started || job.aborted)
        return SP_ERROR;
    // An eject while no page is open (two ejects with nothing drawn between them) asks for a new
    // page now, so the blank page appears. Otherwise the page only closes, and the before-drawing
    // hook opens the next one. A trailing eject before ENDDOC therefore adds no page.
    if (!job.pageOpen && !job.device->newPage()) {
        Abort(job);
        return SP_ERROR;
    }
    job.pageOpen = false;
    // The abort procedure is asked after each page; if it answers false, the job is aborted.
    if (job.abortProc != nullptr && !job.abortProc(job.hdc, 0)) {
        Abort(job);
        return SP_APPABORT;
    }
    return 1;
}

int EndDocument(PrintJob& job) {
    if (!job.started)
        return SP_ERROR;
    // Cleared first, so every path out leaves the document closed.
    job.started = false;
    if (job.aborted)
        return SP_APPABORT;
    layer::SetPainter(job.hdc, nullptr);
    bool printed = job.painter.end() && job.device->printerState() != QPrinter::Error;
    if (job.IsPdf()) {
        // A PDF must also end in its end mark and get its final name. The temporary is dropped
        // whether or not this worked.
        printed = printed && PdfIsWhole(job.temporary) && NamePdf(job.temporary, PdfTarget(job));
        DropTemporary(job);
    }
    return printed ? 1 : SP_ERROR;
}

QWidget* OwnerWidget(HWND owner) {
    layer::Window* window = layer::Find(owner);
    // A null or unknown owner gives no parent, and the dialog then opens on its own.
    return window != nullptr ? window->frame.data() : nullptr;
}

// The CUPS driver's setup: the host's page set-up dialog; the choices are
// kept for the printer.
void CupsDeviceMode(HWND owner, HMODULE, LPCSTR device, LPCSTR) {
    if (device == nullptr)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(QString::fromUtf8(device));
    ApplySavedPage(printer, device);
    QPageSetupDialog dialog(&printer, OwnerWidget(owner));
    if (dialog.exec() != QDialog::Accepted)
        return;
    SaveSetting(device, "PageSize", printer.pageLayout().pageSize().key().toStdString());
    SaveSetting(device, "Orientation",
                printer.pageLayout().orientation() == QPageLayout::Landscape ? "Landscape"
                                                                             : "Portrait");
}

BOOL PdfSetupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemText(dialog, kPdfFolderBox, PdfFolder().c_str());
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            char folder[1024] = {};
            GetDlgItemText(dialog, kPdfFolderBox, folder, sizeof folder);
            // An empty box keeps the folder saved before, yet OK still closes the dialog.
            if (folder[0] != '\0')
                SaveSetting(kPdfPrinter, "Folder", folder);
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

// The PDF driver's setup: the folder its files go to.
void PdfDeviceMode(HWND owner, HMODULE, LPCSTR, LPCSTR) {
    // Sizes and positions are in dialog units. The edit box is kPdfFolderBox, which PdfSetupProc
    // fills and reads.
    DialogTemplateBlock block =
        DialogTemplateNew(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, nullptr,
                          "PDF Printer Setup", nullptr, nullptr, 0, 0, 0, 220, 62);
    DialogTemplateAddControl(block, "static", "&Folder for the PDF files:",
                             WS_CHILD | WS_VISIBLE | SS_LEFT, -1, 8, 8, 200, 8, 0, nullptr);
    DialogTemplateAddControl(block, "edit", "",
                             WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                             kPdfFolderBox, 8, 18, 204, 12, 0, nullptr);
    DialogTemplateAddControl(block, "button", "OK",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, 52, 40,
                             52, 14, 0, nullptr);
    DialogTemplateAddControl(block, "button", "Cancel",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL, 116, 40,
                             52, 14, 0, nullptr);
    DialogBoxIndirectParam(GetProgramInstance(), block.data(), owner, PdfSetupProc, 0);
}

// LoadLibrary matches fileName ignoring case, and an entry's address serves as its module handle.
struct Driver {
    const char* fileName;
    DEVICEMODEPROC deviceMode;
};
const Driver kDrivers[] = {{"CUPS.DRV", CupsDeviceMode}, {"PDF.DRV", PdfDeviceMode}};

} // namespace

// Answers like WIN.INI for [devices] and for device under [windows]. [devices] with a null key
// lists every printer name; with a key it gives "driver,port", e.g. "CUPS,lp". [windows] device
// gives "NAME,driver,port" for the default printer. Any other request gets the default value.
int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size) {
    std::string fallback = defaultValue != nullptr ? defaultValue : "";
    if (section == nullptr)
        return CopyOut(fallback, buffer, size);
    std::vector<HostPrinter> printers = Printers();
    if (strcasecmp(section, "devices") == 0) {
        if (key == nullptr) {
            std::vector<std::string> names;
            for (const HostPrinter& printer : printers)
                names.push_back(printer.name);
            return CopyList(names, buffer, size);
        }
        for (const HostPrinter& printer : printers)
            if (strcasecmp(printer.name.c_str(), key) == 0)
                return CopyOut(printer.driver + "," + printer.port, buffer, size);
    }
    if (strcasecmp(section, "windows") == 0 && key != nullptr && strcasecmp(key, "device") == 0) {
        std::string name = DefaultPrinterName();
        for (const HostPrinter& printer : printers)
            if (printer.name == name)
                return CopyOut(name + "," + printer.driver + "," + printer.port, buffer, size);
    }
    return CopyOut(fallback, buffer, size);
}

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR, const void*) {
    if (driver == nullptr || device == nullptr)
        return nullptr;
    std::vector<HostPrinter> printers = Printers();
    auto found = std::find_if(printers.begin(), printers.end(), [&](const HostPrinter& p) {
        // The device name must match exactly; the driver is compared ignoring case.
        return p.name == device && strcasecmp(p.driver.c_str(), driver) == 0;
    });
    if (found == printers.end())
        return nullptr;
    auto job = std::make_unique<PrintJob>();
    job->printer = *found;
    job->device = std::make_unique<QPrinter>(QPrinter::HighResolution);
    job->device->setResolution(kResolution);
    if (job->IsPdf()) {
        // Paper has no unprintable edge of its own: the PDF printer keeps one
        // of half an inch, as printers do.
        job->device->setOutputFormat(QPrinter::PdfFormat);
        // 12.7 mm is half an inch, 150 units at 300 per inch.
        job->device->setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
    }
    else
        job->device->setPrinterName(QString::fromStdString(job->printer.name));
    ApplySavedPage(*job->device, job->printer.name);
    job->hdc = layer::MakeDC(nullptr);
    LOGFONT text;
    // Negative asks for character height: 10 * 300 / 72 = 41 units in integer arithmetic.
    text.lfHeight = -(kTextPoints * kResolution / 72);
    text.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    std::strncpy(text.lfFaceName, "monospace", LF_FACESIZE - 1);
    job->textFont = CreateFontIndirect(&text);
    SelectObject(job->hdc, job->textFont);
    // The raw pointer stays valid because Jobs owns the job until DeleteDC, which frees the DC
    // before erasing the job.
    PrintJob* raw = job.get();
    // Opens the next page when drawing begins after an eject, and only while a live document is
    // running.
    layer::SetBeforeDrawing(job->hdc, [raw] {
        if (raw->started && !raw->aborted && !raw->pageOpen) {
            raw->device->newPage();
            raw->pageOpen = true;
        }
    });
    HDC hdc = job->hdc;
    Jobs()[hdc] = std::move(job);
    return hdc;
}

BOOL DeleteDC(HDC hdc) {
    PrintJob* job = JobOf(hdc);
    if (job == nullptr)
        return FALSE;
    // An unfinished document is aborted, which removes a PDF's temporary file.
    if (job->started)
        Abort(*job);
    layer::FreeDC(hdc);
    DeleteObject(job->textFont);
    Jobs().erase(hdc);
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
    if (PrintJob* job = JobOf(hdc)) {
        // For a printer DC, the size is the printable area inside the margins, in 300-per-inch
        // units.
        QRect page = job->device->pageLayout().paintRectPixels(kResolution);
        switch (index) {
        case HORZRES: return page.width();
        case VERTRES: return page.height();
        case LOGPIXELSX:
        case LOGPIXELSY: return kResolution;
        default: return 0;
        }
    }
    // Any DC without a print job answers for the primary screen; without a screen, every answer is
    // 0.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return 0;
    switch (index) {
    case HORZRES: return screen->geometry().width();
    case VERTRES: return screen->geometry().height();
    case LOGPIXELSX: return static_cast<int>(screen->logicalDotsPerInchX());
    case LOGPIXELSY: return static_cast<int>(screen->logicalDotsPerInchY());
    default: return 0;
    }
}

int Escape(HDC hdc, int escape, int count, LPCSTR inData, void*) {
    PrintJob* job = JobOf(hdc);
    if (job == nullptr)
        return SP_ERROR;
    switch (escape) {
    case STARTDOC:
        // The document name is taken from the first count bytes of inData.
        return StartDocument(*job, inData != nullptr && count > 0
                                       ? std::string(inData, static_cast<std::size_t>(count))
                                       : std::string());
    case NEWFRAME:
        return EjectPage(*job);
    case ABORTDOC:
        if (!job->started)
            return SP_ERROR;
        Abort(*job);
        return 1;
    case ENDDOC:
        return EndDocument(*job);
    // Escapes not handled here answer 0.
    default:
        return 0;
    }
}

int SetAbortProc(HDC hdc, ABORTPROC abortProc) {
    PrintJob* job = JobOf(hdc);
    if (job == nullptr)
        return SP_ERROR;
    // A null procedure stops the per-page check.
    job->abortProc = abortProc;
    return 1;
}

HMODULE LoadLibrary(LPCSTR fileName) {
    for (const Driver& driver : kDrivers)
        if (fileName != nullptr && strcasecmp(fileName, driver.fileName) == 0)
            return reinterpret_cast<HMODULE>(const_cast<Driver*>(&driver));
    return nullptr; // below 32: not found
}

// Only "DeviceMode" is exported, matched with case.
FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    for (const Driver& driver : kDrivers)
        if (reinterpret_cast<const Driver*>(module) == &driver && name != nullptr &&
            std::strcmp(name, "DeviceMode") == 0)
            return reinterpret_cast<FARPROC>(driver.deviceMode);
    return nullptr;
}

// The drivers are entries of a static table, so there is nothing to free.
void FreeLibrary(HMODULE) {}

void TestSetHostPrinters(std::vector<TestHostPrinter> printers, std::string defaultName) {
    TestPrinters& tests = Tests();
    // An empty list switches back to the host's printers.
    tests.active = !printers.empty();
    tests.printers = std::move(printers);
    tests.defaultName = std::move(defaultName);
    // Clearing the counters makes test file numbers restart at 1.
    tests.jobs.clear();
}
