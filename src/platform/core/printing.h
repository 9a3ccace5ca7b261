// Printers and print jobs.
//
// The printers are the host print system's (CUPS, reached through the
// display driver's printer host) plus a built-in printer "PDF" that writes
// each job to a new PDF file, named after the document, in a folder chosen in
// its setup dialog. The system profile's
// printer entries are answered from that list: "windows"/"device" gives the
// default printer ("name,driver,port") and "devices" one key per printer
// ("driver,port"). Host printers have the driver "CUPS" and their device URI
// (or name) as port; the PDF printer has the driver "PDF" and its folder as
// port. The default printer is the host's default, else "PDF".
//
// A printer's device context draws with the GDI subset of gdi.h on pages of
// the printer's paper in device units (300 per inch); its default font is the
// fixed-pitch text font of 10 points. Jobs go through SetAbortProc and
// Escape: STARTDOC, NEWFRAME (ejects the page and asks the abort procedure
// whether to go on) and ENDDOC. A PDF job that fails or is aborted leaves no file.
//
// A printer's setup runs through its driver's "DeviceMode" entry, as on
// Windows: LoadLibrary("CUPS.DRV") or ("PDF.DRV"), GetProcAddress, call,
// FreeLibrary. The CUPS driver shows the host's page set-up dialog; the PDF
// driver a small dialog of its own (resource "PDFSETUP": edit 100 the folder),
// whose OK takes only a folder: a missing one is made, with the folders above
// it, once the user agrees.
// Settings are kept per printer in section "Printer NAME" of "vesk.ini".
#pragma once

#include "platform/win_types.h"

// Escapes.
constexpr int NEWFRAME = 1;
constexpr int ABORTDOC = 2; // ends the job unprinted; ENDDOC then answers SP_APPABORT
constexpr int STARTDOC = 10;
constexpr int ENDDOC = 11;
// Escape failures.
constexpr int SP_ERROR = -1;
constexpr int SP_APPABORT = -2;
constexpr int SP_USERABORT = -3;
constexpr int SP_OUTOFDISK = -4;

// GetDeviceCaps indexes.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

using ABORTPROC = BOOL (*)(HDC hdc, int error);
using HMODULE = HINSTANCE;
using FARPROC = void (*)();
// A printer driver's setup entry: owner, driver module, printer name, port.
using DEVICEMODEPROC = void (*)(HWND owner, HMODULE driver, LPCSTR device, LPCSTR port);

// The system profile (printer entries only; every other key gives the
// default). With a null key, the key names of the section, each ended by a
// NUL, the list ended by another. Answers the count of characters copied.
int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size);

// A device context for printing on the named printer with the named driver;
// none when there is no such printer.
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* initData);
// Ends an unfinished job (as aborted) and frees the context.
BOOL DeleteDC(HDC hdc);
int GetDeviceCaps(HDC hdc, int index);
// STARTDOC: inData the document name (count its length). The others take no
// data. Answers a positive value, or an SP_ failure.
int Escape(HDC hdc, int escape, int count, LPCSTR inData, void* outData);
// The procedure NEWFRAME asks after each page whether to go on.
int SetAbortProc(HDC hdc, ABORTPROC abortProc);

HMODULE LoadLibrary(LPCSTR fileName);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
void FreeLibrary(HMODULE module);

// The PDF printer's setup dialog's folder box.
constexpr int kPdfFolderBox = 100;
