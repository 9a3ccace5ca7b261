// Printers, printer device contexts and print jobs over the display driver's
// printer host (see printing.h).
#include "platform/core/printing.h"

#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/dialog_template.h"
#include "platform/core/driver_loader.h"
#include "platform/core/gdi.h"
#include "platform/core/message_box.h"
#include "platform/core/window.h"
#include "platform/core/window_object.h"
#include "platform/host/profile.h"
#include "platform/host/temp_dir.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace layer;

namespace {

// The built-in printer that writes PDF files, listed after the host's printers and used as the
// fallback default.
constexpr const char* kPdfPrinter = "PDF";
constexpr const char* kCupsDriver = "CUPS";
constexpr const char* kPdfDriver = "PDF";
// Printer settings live in this private profile, one section per printer.
constexpr const char* kSettingsFile = "vesk.ini";
// Printer device contexts measure in 1/300 inch, so GetDeviceCaps answers 300 for LOGPIXELSX and
// LOGPIXELSY.
constexpr int kResolution = 300; // device units per inch
// The point size of the fixed-pitch font each printer DC starts with.
constexpr int kTextPoints = 10;

struct Printer {
    std::string name;
    std::string driver;
    std::string port;
    // Non-empty makes a job write a PDF file (see IsPdf); for the PDF printer it equals the port.
    std::string pdfFolder; // jobs become PDF files there (the PDF printer, test printers)
};

std::string SettingsSection(const std::string& printer) {
    // E.g. the printer "PDF" keeps its settings in the section "Printer PDF".
    return "Printer " + printer;
}

std::string Setting(const std::string& printer, const char* key) {
    // A missing key reads as empty; longer values are cut to the buffer.
    char value[1024] = {};
    GetPrivateProfileString(SettingsSection(printer).c_str(), key, "", value, sizeof value,
                            kSettingsFile);
    return value;
}

void SaveSetting(const std::string& printer, const char* key, const std::string& value) {
    WritePrivateProfileString(SettingsSection(printer).c_str(), key, value.c_str(), kSettingsFile);
}

PrinterHost* Host() {
    // Null when no driver with printing can be had; callers treat that as having no printers.
    return RequireDriver(Need::Printing) ? CurrentDriver().Printers() : nullptr;
}

std::string PdfFolder(PrinterHost& host) {
    std::string folder = Setting(kPdfPrinter, "Folder");
    // An empty or unset Folder setting falls back to the host's documents folder.
    return folder.empty() ? host.DocumentsFolder() : folder;
}

// The host's printers and the PDF printer; none without a printer host.
std::vector<Printer> Printers() {
    std::vector<Printer> printers;
    PrinterHost* host = Host();
    if (host == nullptr)
        return printers;
    for (const HostPrinterInfo& info : host->Printers())
        printers.push_back({info.name, kCupsDriver, info.port, info.pdfFolder});
    std::string folder = PdfFolder(*host);
    // The PDF printer's port is its folder, so its devices entry shows where its files go.
    printers.push_back({kPdfPrinter, kPdfDriver, folder, folder});
    return printers;
}

std::string DefaultPrinterName(const std::vector<Printer>& printers) {
    PrinterHost* host = Host();
    std::string name = host ? host->DefaultPrinter() : std::string();
    bool known = std::any_of(printers.begin(), printers.end(),
                             [&](const Printer& p) { return p.name == name; });
    // The PDF printer is answered when the host names no default, an empty one or one not in the
    // list.
    return known && !name.empty() ? name : kPdfPrinter;
}

int CopyOut(const std::string& text, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0)
        return 0;
    // At most size-1 characters are copied and a NUL always ends them; the count answered excludes
    // it, so a cut value answers size-1.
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
        // A name is taken only if it, its NUL and the closing NUL fit; e.g. with size 10 "PDF"
        // uses 4, and a next name of 5 needs 4+5+2 = 11, so the list stops there.
        if (used + static_cast<int>(name.size()) + 2 > size)
            break;
        std::memcpy(buffer + used, name.c_str(), name.size() + 1);
        used += static_cast<int>(name.size()) + 1;
    }
    buffer[used] = '\0';
    // The answer is the bytes used, not counting the closing NUL.
    return used;
}

PageSettings SavedPage(const std::string& printer) {
    PageSettings page;
    page.pageSize = Setting(printer, "PageSize");
    // Any saved orientation but "Landscape", or none at all, means portrait.
    page.landscape = Setting(printer, "Orientation") == "Landscape";
    return page;
}

// One printer device context and the job it runs.
struct PrintJob {
    Printer printer;
    // Runs the job on the host; CreateDC keeps a job only when this is non-null.
    std::unique_ptr<PrintJobHost> host;
    // The DC handle that keys this job in Jobs().
    HDC hdc = nullptr;
    // The font selected into the DC at creation; DeleteDC deletes it.
    HFONT textFont = nullptr;
    // Asked after each page; answering FALSE aborts the job.
    ABORTPROC abortProc = nullptr;
    // Set by a successful STARTDOC and cleared by ENDDOC; pages draw only while it is set and
    // aborted is not.
    bool started = false;
    bool aborted = false;
    // Empty except for a PDF job between STARTDOC and the end of the job.
    std::string temporary; // the PDF being written, until it gets its name
    std::string document;

    bool IsPdf() const { return !printer.pdfFolder.empty(); }
};

std::map<HDC, std::unique_ptr<PrintJob>>& Jobs() {
    // Jobs by DC handle; erasing an entry destroys the job and its host.
    static std::map<HDC, std::unique_ptr<PrintJob>> jobs;
    return jobs;
}

PrintJob* JobOf(HDC hdc) {
    auto found = Jobs().find(hdc);
    return found == Jobs().end() ? nullptr : found->second.get();
}

std::string BaseName(const std::string& path) {
    // Splits at the last slash or backslash, so "C:\docs\report" gives "report"; a name ending in
    // a separator gives an empty base.
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name a PDF job's file starts from: the document's in the PDF printer's
// folder; a test printer's files are numbered after the printer.
std::string PdfTarget(const PrintJob& job) {
    if (job.printer.driver != kPdfDriver) {
        // Counts per folder and printer for the whole run, so the first named file of printer T in
        // folder F is "F/T-1", the next "F/T-2".
        static std::map<std::string, int> jobsPerPrinter;
        int number = ++jobsPerPrinter[job.printer.pdfFolder + "/" + job.printer.name];
        return job.printer.pdfFolder + "/" + job.printer.name + "-" + std::to_string(number);
    }
    std::string base = BaseName(job.document);
    // A document with no name, or one ending in a separator, becomes "document".
    return job.printer.pdfFolder + "/" + (base.empty() ? std::string("document") : base);
}

// Gives the finished PDF its name: "NAME.pdf", else "NAME (2).pdf" and so on;
// an existing file is never replaced.
bool NamePdf(const std::string& temporary, const std::string& target) {
    // Tries the plain name, then " (2)" up to " (9999)". RENAME_NOREPLACE makes taking a name
    // atomic, so a file that appears between tries is not overwritten. Any failure other than an
    // existing name, such as a different filesystem, stops at once.
    for (int number = 1; number < 10000; ++number) {
        std::string name =
            target + (number == 1 ? std::string() : " (" + std::to_string(number) + ")") + ".pdf";
        if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    // All names taken counts as failure; the caller then removes the temporary.
    return false;
}

// The PDF writer reports no failed write (a full disk, a file size limit): a
// file cut short lacks the end mark that closes every PDF ("%%EOF", at most a
// line end after it).
bool PdfIsWhole(const std::string& path) {
    constexpr std::string_view kEndMark = "%%EOF";
    constexpr std::size_t kTail = 16;
    // Only the last 16 bytes are read, enough for the mark and trailing line ends.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status {};
    char tail[kTail] = {};
    ssize_t count = 0;
    if (fstat(fd, &status) == 0) {
        // A file shorter than 16 bytes is read from its start.
        off_t from = std::max<off_t>(0, status.st_size - static_cast<off_t>(kTail));
        count = pread(fd, tail, kTail, from);
    }
    close(fd);
    // A failed open, stat or read leaves nothing to match, so the file counts as cut short.
    std::string_view end(tail, count > 0 ? static_cast<std::size_t>(count) : 0);
    // Strips any run of CR and LF, so "%%EOF\r\n" matches.
    while (!end.empty() && (end.back() == '\n' || end.back() == '\r'))
        end.remove_suffix(1);
    return end.ends_with(kEndMark);
}

void DropTemporary(PrintJob& job) {
    // Nothing is unlinked when the job has no temporary.
    if (!job.temporary.empty()) {
        unlink(job.temporary.c_str());
        ForgetTemporaryPath(job.temporary);
    }
    job.temporary.clear();
}

void Abort(PrintJob& job) {
    // A second abort does nothing, so EjectPage, ABORTDOC and DeleteDC may each call it.
    if (job.aborted)
        return;
    job.aborted = true;
    job.host->Abort();
    DropTemporary(job);
}

// A PDF job writes into a private file in the target folder, which becomes
// the named file only once the job is whole.
bool MakeTemporaryPdf(PrintJob& job) {
    std::string folder = job.printer.pdfFolder;
    std::error_code ignored; // a folder that cannot be made fails the file below
    std::filesystem::create_directories(folder, ignored);
    // A signal that ends the run removes the unfinished file. The finished
    // file gets the permissions of any new file.
    std::optional<std::string> temporary =
        CreateNotedPathLike(folder + "/.vesk-print-", TemporaryKind::File, 0666);
    if (!temporary)
        return false;
    job.temporary = *temporary;
    return true;
}

int StartDocument(PrintJob& job, const std::string& document) {
    // A second STARTDOC before ENDDOC fails without touching the running job.
    if (job.started)
        return SP_ERROR;
    // Clears an earlier abort, so the DC can print another document after an aborted one.
    job.aborted = false;
    job.document = document;
    if (job.IsPdf() && !MakeTemporaryPdf(job))
        return SP_ERROR;
    // The host gets the document's base name and the temporary path, which is empty for a job that
    // does not write a PDF file.
    if (!job.host->Start(BaseName(document), job.temporary)) {
        DropTemporary(job);
        return SP_ERROR;
    }
    job.started = true;
    return 1;
}

int EjectPage(PrintJob& job) {
    // Pages go only to a job that has started and has not been aborted.
    if (!job.started || job.aborted)
        return SP_ERROR;
    if (!job.host->EjectPage()) {
        Abort(job);
        return SP_ERROR;
    }
    // The abort procedure is asked with code 0 after every page; answering FALSE aborts the job
    // and answers SP_APPABORT.
    if (job.abortProc != nullptr && !job.abortProc(job.hdc, 0)) {
        Abort(job);
        return SP_APPABORT;
    }
    return 1;
}

int EndDocument(PrintJob& job) {
    if (!job.started)
        return SP_ERROR;
    // started is cleared first, so another STARTDOC may follow whatever the outcome.
    job.started = false;
    // An aborted job ends here without Finish; Abort has already told the host.
    if (job.aborted)
        return SP_APPABORT;
    bool printed = job.host->Finish();
    if (job.IsPdf()) {
        // A PDF counts only when the host finished, the file ends with the end mark and it got a
        // free name. The temporary is dropped either way; after a rename the old path is already
        // gone.
        printed = printed && PdfIsWhole(job.temporary) && NamePdf(job.temporary, PdfTarget(job));
        DropTemporary(job);
    }
    return printed ? 1 : SP_ERROR;
}

// The CUPS driver's setup: the host's page set-up dialog; the choices are
// kept for the printer.
void CupsDeviceMode(HWND owner, HMODULE, LPCSTR device, LPCSTR) {
    PrinterHost* host = Host();
    if (device == nullptr || host == nullptr)
        return;
    // Opens the dialog with the saved choices; a cancelled dialog saves nothing.
    PageSettings page = SavedPage(device);
    Window* ownerWindow = Find(owner);
    if (!host->PageSetup(ownerWindow ? ownerWindow->native : nullptr, device, page))
        return;
    SaveSetting(device, "PageSize", page.pageSize);
    SaveSetting(device, "Orientation", page.landscape ? "Landscape" : "Portrait");
}

constexpr const char* kPdfSetupTitle = "PDF Printer Setup";

int AskInPdfSetup(HWND dialog, const std::string& text, UINT type) {
    // The setup dialog owns these message boxes, which share its title.
    return MessageBox(dialog, text.c_str(), kPdfSetupTitle, type);
}

// Whether a folder can take the PDF files: an existing folder, or a missing
// one the user agrees to have made (with the folders above it) and that could
// be made.
bool PdfFolderReady(HWND dialog, const std::string& folder) {
    std::error_code error;
    // An error from status counts as a missing path: neither a folder nor existing.
    std::filesystem::file_status status = std::filesystem::status(folder, error);
    if (std::filesystem::is_directory(status))
        return true;
    if (std::filesystem::exists(status)) {
        AskInPdfSetup(dialog, folder + " is not a folder.", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (AskInPdfSetup(dialog, "The folder " + folder + " does not exist.\nCreate it?",
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    // Makes every missing folder above it too.
    std::filesystem::create_directories(folder, error);
    if (error) {
        AskInPdfSetup(dialog, "Cannot create " + folder + ": " + error.message(),
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

BOOL PdfSetupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        // Fills the box with the saved or documents folder; without a host it stays empty.
        if (PrinterHost* host = Host())
            SetDlgItemText(dialog, kPdfFolderBox, PdfFolder(*host).c_str());
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            std::string folder = WindowText(GetDlgItem(dialog, kPdfFolderBox));
            // An empty box keeps the saved folder rather than clearing it.
            if (!folder.empty()) {
                if (!PdfFolderReady(dialog, folder)) {
                    SetFocus(GetDlgItem(dialog, kPdfFolderBox));
                    // Selects the whole text so the user can retype it, and the dialog stays open.
                    SendDlgItemMessage(dialog, kPdfFolderBox, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
                    return TRUE;
                }
                SaveSetting(kPdfPrinter, "Folder", folder);
            }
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
    // Sizes are in dialog units; the box is 220 by 62.
    DialogTemplateBlock block =
        DialogTemplateNew(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, nullptr,
                          kPdfSetupTitle, nullptr, nullptr, 0, 0, 0, 220, 62);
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
    // Runs modal; PdfSetupProc does the saving, so the result is not needed.
    DialogBoxIndirectParam(GetProgramInstance(), block.data(), owner, PdfSetupProc, 0);
}

struct PrinterDriver {
    const char* fileName;
    DEVICEMODEPROC deviceMode;
};
// The modules LoadLibrary knows; a module handle is the address of an entry here.
const PrinterDriver kDrivers[] = {{"CUPS.DRV", CupsDeviceMode}, {"PDF.DRV", PdfDeviceMode}};

} // namespace

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size) {
    std::string fallback = defaultValue != nullptr ? defaultValue : "";
    // With no section there is nothing to look up, so the default is copied.
    if (section == nullptr)
        return CopyOut(fallback, buffer, size);
    bool devices = strcasecmp(section, "devices") == 0;
    bool device = strcasecmp(section, "windows") == 0 && key != nullptr &&
                  strcasecmp(key, "device") == 0;
    // Only [devices] and the device key of [windows] are answered; every other lookup copies the
    // default.
    if (!devices && !device)
        return CopyOut(fallback, buffer, size);
    std::vector<Printer> printers = Printers();
    if (devices) {
        // With no key, [devices] answers all printer names as a NUL-separated list.
        if (key == nullptr) {
            std::vector<std::string> names;
            for (const Printer& printer : printers)
                names.push_back(printer.name);
            return CopyList(names, buffer, size);
        }
        for (const Printer& printer : printers)
            if (strcasecmp(printer.name.c_str(), key) == 0)
                return CopyOut(printer.driver + "," + printer.port, buffer, size);
    }
    if (device) {
        // The device entry reads "NAME,DRIVER,PORT" for the default printer; without a host the
        // list is empty and the default is copied.
        std::string name = DefaultPrinterName(printers);
        for (const Printer& printer : printers)
            if (printer.name == name)
                return CopyOut(name + "," + printer.driver + "," + printer.port, buffer, size);
    }
    return CopyOut(fallback, buffer, size);
}

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR, const void*) {
    if (driver == nullptr || device == nullptr)
        return nullptr;
    std::vector<Printer> printers = Printers();
    auto found = std::find_if(printers.begin(), printers.end(), [&](const Printer& p) {
        // The device name must match exactly, the driver name in any case; e.g. driver "pdf" with
        // device "PDF" opens the PDF printer.
        return p.name == device && strcasecmp(p.driver.c_str(), driver) == 0;
    });
    if (found == printers.end())
        return nullptr;
    auto job = std::make_unique<PrintJob>();
    job->printer = *found;
    // The job opens with the printer's saved page choices at 300 units per inch.
    job->host = Host()->OpenJob(job->printer.name, job->IsPdf(), SavedPage(job->printer.name),
                                kResolution);
    if (!job->host)
        return nullptr;
    PrintJob* raw = job.get();
    // The DC draws on the host's current page only while a document runs and is not aborted, else
    // it gets no surface. The lambda holds the job's raw pointer, valid while Jobs() keeps the
    // job.
    job->hdc = MakeSurfaceDC([raw]() -> Surface* {
        return raw->started && !raw->aborted ? raw->host->PageSurface() : nullptr;
    });
    LOGFONT text;
    // A negative height asks for the character height: 10 points at 300 per inch gives -(3000/72)
    // = -41 units.
    text.lfHeight = -(kTextPoints * kResolution / 72);
    text.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    std::snprintf(text.lfFaceName, LF_FACESIZE, "%s", "monospace");
    job->textFont = CreateFontIndirect(&text);
    SelectObject(job->hdc, job->textFont);
    HDC hdc = job->hdc;
    // The map now owns the job; moving the unique_ptr leaves the job where it is, so the lambda's
    // pointer stays valid.
    Jobs()[hdc] = std::move(job);
    return hdc;
}

BOOL DeleteDC(HDC hdc) {
    PrintJob* job = JobOf(hdc);
    if (job == nullptr)
        return FALSE;
    // A DC deleted mid-document aborts its job, which removes any unfinished PDF.
    if (job->started)
        Abort(*job);
    // The DC is freed before its font, so the font is deleted once it is no longer selected.
    FreeDC(hdc);
    DeleteObject(job->textFont);
    Jobs().erase(hdc);
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
    if (PrintJob* job = JobOf(hdc)) {
        // Printer DCs answer the host's page size in device units; any other index answers 0 for
        // printers and the screen alike.
        RECT page = job->host->Page();
        switch (index) {
        case HORZRES: return page.right - page.left;
        case VERTRES: return page.bottom - page.top;
        case LOGPIXELSX:
        case LOGPIXELSY: return kResolution;
        default: return 0;
        }
    }
    // Any DC without a job, a null one included, answers for the screen.
    ScreenMetrics screen = CurrentDriver().Screen();
    switch (index) {
    case HORZRES: return screen.screen.right - screen.screen.left;
    case VERTRES: return screen.screen.bottom - screen.screen.top;
    case LOGPIXELSX:
    case LOGPIXELSY: return screen.logPixels;
    default: return 0;
    }
}

int Escape(HDC hdc, int escape, int count, LPCSTR inData, void*) {
    PrintJob* job = JobOf(hdc);
    if (job == nullptr)
        return SP_ERROR;
    switch (escape) {
    case STARTDOC:
        // inData is taken as count bytes of document name, not as a C string; without both the
        // name is empty.
        return StartDocument(*job, inData != nullptr && count > 0
                                       ? std::string(inData, static_cast<std::size_t>(count))
                                       : std::string());
    case NEWFRAME:
        return EjectPage(*job);
    case ABORTDOC:
        // ABORTDOC needs a started document, and answers 1 even when the job was already aborted.
        if (!job->started)
            return SP_ERROR;
        Abort(*job);
        return 1;
    case ENDDOC:
        return EndDocument(*job);
    default:
        // Unknown escapes answer 0.
        return 0;
    }
}

int SetAbortProc(HDC hdc, ABORTPROC abortProc) {
    PrintJob* job = JobOf(hdc);
    if (job == nullptr)
        return SP_ERROR;
    // Replaces any earlier procedure; null removes it.
    job->abortProc = abortProc;
    return 1;
}

HMODULE LoadLibrary(LPCSTR fileName) {
    for (const PrinterDriver& driver : kDrivers)
        if (fileName != nullptr && strcasecmp(fileName, driver.fileName) == 0)
            return reinterpret_cast<HMODULE>(const_cast<PrinterDriver*>(&driver));
    return nullptr; // below 32: not found
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    for (const PrinterDriver& driver : kDrivers)
        if (reinterpret_cast<const PrinterDriver*>(module) == &driver && name != nullptr &&
            std::strcmp(name, "DeviceMode") == 0)
            return reinterpret_cast<FARPROC>(driver.deviceMode);
    return nullptr;
}

// Nothing to free, as handles point into a constant table.
void FreeLibrary(HMODULE) {}
