// What lpr prints through: the printers and the default printer from the
// system profile's printer entries, a device context for a printer, the
// printer's own setup, and one print job bracketed by a small modeless
// "Print Spooler" window whose Cancel aborts the job.
#pragma once

#include "platform/win_types.h"

#include <string>

struct PrinterEntry {
    std::string name;
    std::string driver;
    std::string port;
};

// The default printer ("windows"/"device"); a missing entry gives empty fields.
PrinterEntry DefaultPrinter();
// The next printer of "devices", or none when the list is exhausted (the next
// call starts again from the first).
bool NextPrinter(PrinterEntry& printer);
// A device context for the named printer, or for the default printer when
// the name is empty; none when it is not known.
HDC OpenPrinter(const std::string& name);
// Runs the printer driver's own setup dialog; false when the driver cannot be
// loaded or has none.
bool PrinterSetup(HWND owner, const std::string& name);

// Starts a job: the owner is disabled while the Print Spooler window shows
// "Now printing DOCUMENT" (in its static kSpoolerText). Answers STARTDOC's
// result (positive when started).
constexpr int kSpoolerText = 100;
int StartJob(HWND owner, HDC hdc, const std::string& document);
// Ends the job (also after a cancel) and answers ENDDOC's result.
int EndJob(HWND owner, HDC hdc);
// Whether the job in progress was cancelled.
bool JobAborted();

// The Print Spooler window's procedure and the abort procedure that keeps
// messages flowing while pages are printed.
BOOL PRINTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL AbortProc(HDC hdc, int error);
