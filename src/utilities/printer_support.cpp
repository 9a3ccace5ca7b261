/*
 * Finds printers and runs print jobs. Printers are looked up in the profile: "windows"/"device"
 * holds the default as name, driver and port, and "devices" maps each printer name to its driver
 * and port. Both are split at commas into a PrinterEntry. A job goes StartJob, then the caller's
 * printing, then EndJob. While printing, the system polls AbortProc, which pumps messages for a
 * modeless spooler window. That window's Cancel, or a stop request, sets the shared aborted flag
 * in Job().
 */
#include "utilities/printer_support.h"

#include "output/run_control.h"
#include "platform/core/menu.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/dialog_template.h"
#include "platform/core/printing.h"
#include "platform/core/resources.h"
#include "platform/core/system.h"
#include "platform/core/window.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace {

// The profile returns this when the key is absent. Fields splits it into four empty fields, so the
// entry read from it has empty parts.
constexpr const char* kNoEntry = ",,,";

// One job's state, shared by the spooler window, AbortProc, JobAborted and EndSpooler. spooler is
// null whenever no spooler window exists.
struct JobState {
    bool aborted = false;
    HWND spooler = nullptr;
};

JobState& Job() {
    static JobState job;
    return job;
}

// The printer names of "devices", read when an enumeration starts.
struct Enumeration {
    std::vector<std::string> names;
    std::size_t next = 0;
    // True from the call that reads the names until the call that finds them used up. Calls in
    // between walk the stored list without rereading it.
    bool running = false;
};

Enumeration& Printers() {
    static Enumeration enumeration;
    return enumeration;
}

std::string ProfileValue(const char* section, const char* key) {
    char value[1024] = {};
    GetProfileString(section, key, kNoEntry, value, sizeof value);
    return value;
}

// Splits at every comma and keeps empty pieces: "a,,b" gives {"a", "", "b"}, and "" gives one
// empty field.
std::vector<std::string> Fields(std::string_view value) {
    std::vector<std::string> fields;
    for (;;) {
        std::size_t comma = value.find(',');
        fields.emplace_back(value.substr(0, comma));
        if (comma == std::string_view::npos)
            return fields;
        value.remove_prefix(comma + 1);
    }
}

// A missing field reads as empty, so a short entry leaves its later parts blank.
std::string Field(const std::vector<std::string>& fields, std::size_t index) {
    return index < fields.size() ? fields[index] : std::string();
}

// The printer's entry: from "devices" by name, else the default printer.
PrinterEntry EntryOf(const std::string& name) {
    if (name.empty())
        return DefaultPrinter();
    std::vector<std::string> fields = Fields(ProfileValue("devices", name.c_str()));
    // A "devices" value holds only driver and port, for example "X,LPT1:" gives driver X and port
    // LPT1:, so the name comes from the key.
    return {name, Field(fields, 0), Field(fields, 1)};
}

// Re-enables the owner that StartJob disabled. Nulling spooler makes a second call skip
// DestroyWindow.
void EndSpooler(HWND owner) {
    EnableWindow(owner, TRUE);
    if (Job().spooler != nullptr)
        DestroyWindow(Job().spooler);
    Job().spooler = nullptr;
}

} // namespace

PrinterEntry DefaultPrinter() {
    std::vector<std::string> fields = Fields(ProfileValue("windows", "device"));
    return {Field(fields, 0), Field(fields, 1), Field(fields, 2)};
}

bool NextPrinter(PrinterEntry& printer) {
    Enumeration& printers = Printers();
    if (!printers.running) {
        std::vector<char> list(8192, '\0');
        // With a null key the profile lists every key as NUL-terminated strings ending in an empty
        // one, which ends the loop below.
        GetProfileString("devices", nullptr, "", list.data(), static_cast<int>(list.size()));
        printers.names.clear();
        for (const char* name = list.data(); *name != '\0'; name += std::string_view(name).size() + 1)
            printers.names.emplace_back(name);
        printers.next = 0;
        printers.running = true;
    }
    if (printers.next >= printers.names.size()) {
        // Clearing running makes the next call start a fresh enumeration with a reread list.
        printers.running = false;
        return false;
    }
    printer = EntryOf(printers.names[printers.next++]);
    return true;
}

HDC OpenPrinter(const std::string& name) {
    PrinterEntry printer = EntryOf(name);
    // CreateDC needs all three parts, so any empty one gives no DC.
    if (printer.name.empty() || printer.driver.empty() || printer.port.empty())
        return nullptr;
    return CreateDC(printer.driver.c_str(), printer.name.c_str(), printer.port.c_str(), nullptr);
}

bool PrinterSetup(HWND owner, const std::string& name) {
    PrinterEntry printer = EntryOf(name);
    HMODULE driver = LoadLibrary((printer.driver + ".DRV").c_str());
    // LoadLibrary reports failure as a value below 32 rather than a module handle.
    if (reinterpret_cast<std::uintptr_t>(driver) < 32)
        return false;
    auto deviceMode = reinterpret_cast<DEVICEMODEPROC>(GetProcAddress(driver, "DeviceMode"));
    if (deviceMode == nullptr) {
        FreeLibrary(driver);
        return false;
    }
    deviceMode(owner, driver, printer.name.c_str(), printer.port.c_str());
    FreeLibrary(driver);
    return true;
}

int StartJob(HWND owner, HDC hdc, const std::string& document) {
    // Returns before touching the owner, so no EndJob is needed for this case.
    if (hdc == nullptr || document.empty())
        return 0;
    // Only the spooler window takes input until EndSpooler runs.
    EnableWindow(owner, FALSE);
    Job().aborted = false;
    std::string text = "Now printing " + document;
    DialogTemplateBlock block =
        DialogTemplateNew(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, nullptr, "Print Spooler",
                          nullptr, nullptr, 0, 55, 40, 120, 50);
    // One line: a long name loses characters in its middle rather than wrap
    // out of sight.
    DialogTemplateAddControl(block, "static", text.c_str(),
                             WS_CHILD | WS_VISIBLE | SS_CENTER | SS_NOPREFIX | SS_PATHELLIPSIS,
                             kSpoolerText, 10, 10, 100, 8, 0, nullptr);
    DialogTemplateAddControl(block, "button", "Cancel",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, IDCANCEL, 44, 26,
                             32, 14, 0, nullptr);
    Job().spooler = CreateDialogIndirect(GetProgramInstance(), block.data(), owner, PRINTDLGPROC);
    // Set before STARTDOC so the system can poll it while the document is spooled.
    SetAbortProc(hdc, AbortProc);
    return Escape(hdc, STARTDOC, static_cast<int>(document.size()), document.c_str(), nullptr);
}

int EndJob(HWND owner, HDC hdc) {
    if (hdc == nullptr)
        return 0;
    int result = Escape(hdc, ENDDOC, 0, nullptr, nullptr);
    // After a cancel in the window the spooler is gone already; after a stop
    // it is still there.
    EndSpooler(owner);
    return result;
}

bool JobAborted() {
    return Job().aborted;
}

BOOL PRINTDLGPROC(HWND dialog, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        // With Close greyed, Cancel is the only way the user can end the window.
        EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        return TRUE;
    case WM_COMMAND: {
        // Every WM_COMMAND counts as a cancel; Cancel is this window's only button.
        Job().aborted = true;
        HWND owner = GetParent(dialog);
        EndSpooler(owner);
        ShowWindow(owner, SW_SHOWNORMAL);
        UpdateWindow(owner);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

BOOL AbortProc(HDC, int) {
    MSG msg;
    // Stops pumping as soon as the job is aborted. Messages for the spooler go through
    // IsDialogMessage so its keyboard handling works.
    while (!Job().aborted && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (Job().spooler != nullptr && IsDialogMessage(Job().spooler, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // A run told to stop (an interrupt of the command-line run) ends the job too.
    if (StopRequested())
        Job().aborted = true;
    // FALSE tells the system to cancel the job.
    return Job().aborted ? FALSE : TRUE;
}
