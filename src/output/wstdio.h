// The output window: a read-only, scrolling text window of the class "WStdIO"
// that shows what utilities write to it, in the system's fixed-pitch font. It
// keeps the most recent output in its text ring, so it can be repainted and
// scrolled back at any time, and it collects typed characters in a keyboard
// queue that nothing reads back.
//
// The user can give the text back: select it with the mouse (a drag, a
// double click for a word, Shift+click to extend) or the keyboard (Shift with
// the arrows, Home, End, Page Up and Page Down; Ctrl+A for all), copy it
// (Ctrl+C, Ctrl+Insert), find a text (Ctrl+F, F3 for the next, Shift+F3 the
// previous), save the window's text to a file, and clear the window; the same
// commands are on its menu (right button, Menu key, Shift+F10). A selection
// stays while output arrives and moves with its lines when old ones go.
//
// Every write also dispatches the waiting window messages, so the interface
// stays live while a utility runs; the scroll bars follow the text when the
// window is painted, not on every line. The user may close an independent output
// window at any time; later writes to its object only dispatch messages and
// return -1.
#pragma once

#include "output/char_queue.h"
#include "output/text_place.h"
#include "output/text_ring.h"
#include "platform/win_types.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string_view>

// The window procedure of the class "WStdIO".
LRESULT WSTDIOWINPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

class WStdIO final : private TextRingListener {
  public:
    // Takes every text written with Write, Printf or WinPrintf, as formatted,
    // in the window's place (the command-line run's hidden window sends it to
    // standard output). Writes to a window that is gone do not reach it. An
    // empty text asks the receiver to pass on at once what it holds.
    using Receiver = std::function<void(std::string_view text)>;

    // Window styles of the two kinds of output window.
    static constexpr DWORD kEmbeddedStyle =
        WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL;
    static constexpr DWORD kIndependentStyle =
        WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL;

    // Creates the window with a text ring of bufferSize bytes; the class is
    // registered on first use. Answers none only when the object itself cannot
    // be had; check Created() before writing (an object that failed is simply
    // destroyed).
    static std::unique_ptr<WStdIO> Create(HINSTANCE instance, LPCSTR title, WORD bufferSize,
                                          DWORD style, int x, int y, int width, int height,
                                          HWND parent);
    // Leaves an independent window to the user: the object lives until its
    // window is closed (or goes at once when it is already gone).
    static void StayOpen(std::unique_ptr<WStdIO> output);
    // Destroys the window, if it still exists, and the buffers.
    ~WStdIO();
    WStdIO(const WStdIO&) = delete;
    WStdIO& operator=(const WStdIO&) = delete;

    // The window, the text ring and the line-start table all came into being.
    bool Created() const { return m_created; }
    // The window; none once it has been destroyed.
    HWND Window() const { return m_window; }
    // Some text was written to the window, a line without its line end included.
    bool Received() const { return m_received; }
    // Complete lines held; 0 once the window is gone.
    std::size_t LineCount() const { return m_ring ? m_ring->LineCount() : 0; }
    // The store, while the window exists.
    const TextRing* Ring() const { return m_ring.get(); }

    // Formats with the C library's printf (the formatter the utilities use for
    // files) and writes the text; answers the number of bytes formatted, or -1
    // when the window is gone (or the format cannot be carried out). There is
    // no length limit.
    [[gnu::format(printf, 2, 3)]] int Printf(const char* format, ...);
    // The same with the window system's formatter (wvsprintf).
    [[gnu::format(printf, 2, 3)]] int WinPrintf(const char* format, ...);
    // Dispatches every waiting message; no dialog or accelerator handling. A
    // quit message is left waiting for the program's main loop.
    static void PumpMessages();
    // Shrinks the text ring of the live window (see TextRing::SetBufferSize).
    void SetBufferSize(WORD n);
    // Sends every written text to the receiver instead of keeping and showing
    // it; with none, the window keeps its text again. When the receiver
    // writes to a host stream, that stream is named too: a utility may copy a
    // file into it inside the host (after which it writes through the window
    // again).
    void DivertTo(Receiver receiver, std::FILE* stream = nullptr) {
        m_receiver = std::move(receiver);
        m_divertedStream = m_receiver ? stream : nullptr;
    }
    std::FILE* DivertedStream() const { return m_divertedStream; }
    // Writes text as it is, every byte; answers its length, or -1 when the
    // window is gone.
    int Write(std::string_view text);
    // Ends the output of a command with the empty line that keeps commands
    // apart on screen; it is for the screen only and never diverted.
    void WriteSeparator();

    // The user's commands (also on the window's menu).
    // The selected text (UTF-8, line feeds between lines); empty for none.
    std::string SelectedText() const;
    void SelectAll();
    // Puts the selected text on the clipboard; false when nothing is selected
    // or the clipboard cannot be had.
    bool CopySelection();
    // Selects the next occurrence of the text last looked for, down or up,
    // and brings it into view; says "Cannot find" (over owner, else over the
    // window) when there is none. With no text looked for yet, asks for one.
    void FindNext(bool down, HWND owner = nullptr);
    // What the user looks for, and how.
    struct FindRequest {
        std::string text;
        bool matchCase = false;
        bool down = true;
    };
    FindRequest& LastFind() { return m_find; }
    // Asks for a text and where to look, and finds it (the Find dialog).
    void OpenFind();
    // Writes the window's text to a file the user names (asking before
    // replacing one); a failed write is reported and leaves no file.
    void SaveAs();
    // Empties the window.
    void Clear();

  private:
    friend LRESULT WSTDIOWINPROC(HWND, UINT, WPARAM, LPARAM);

    WStdIO() = default;

    void Put(std::string_view text);
    void FreeBuffers();
    void RepaintLater(BOOL erase);
    bool IsShowing() const;
    // The view is at the newest lines (or would be, once the bars catch up).
    bool ShowsNewestLines() const;
    void SetVerticalBar(int maximum, int position);
    void SetHorizontalBar(int maximum, int position);
    void FitScrollRanges();
    // Brings the scroll bars up to the lines that ended since they were last set.
    void CatchUpScrollBars();

    void OnCreate(HWND hwnd);
    void OnDestroy();
    void OnSize(int width, int height);
    void OnPaint();
    void PaintRow(HDC hdc, long line, const RECT& row);
    void OnScroll(int bar, WPARAM code, int thumb);
    // Moves the view by a number of lines or columns, kept inside the range.
    void ScrollBy(int bar, int step);
    bool OnKey(WPARAM key);
    void OnMouse(UINT message, WPARAM keys, POINT at);
    void OnFocus(bool focused);
    void ShowMenu(LPARAM at);

    // The selection: from the anchor (where it began) to the caret (where it
    // ends now); none when they are the same place.
    TextPlace PlaceAt(POINT at) const;
    void Select(TextPlace anchor, TextPlace caret);
    void MoveCaret(WPARAM key);
    void ShowPlace(TextPlace place);
    bool HasSelection() const { return m_anchor != m_caret; }

    // TextRingListener
    void RingBell() override;
    void LineDropped() override;
    void LineEnded() override;
    void LongestColumnGrew() override;

    bool m_created = false;
    bool m_ownedByWindow = false; // left to the user: deleted when the window goes
    bool m_repaintAsked = false;  // the whole window waits to be repainted
    bool m_received = false;
    HWND m_window = nullptr;
    std::unique_ptr<TextRing> m_ring;
    std::unique_ptr<CharQueue> m_keyboard;
    Receiver m_receiver;
    std::FILE* m_divertedStream = nullptr;
    int m_characterWidth = 1;
    int m_lineHeight = 1;
    int m_columnsShown = 0;
    int m_rowsShown = 0;
    int m_horizontalMaximum = 0;
    int m_horizontalPosition = 0;
    int m_verticalMaximum = 0;
    int m_verticalPosition = 0;
    // Lines that ended, beyond the rows shown, since the bars were last set:
    // the bars follow them when the window is painted, sized or scrolled.
    int m_unscrolledLines = 0;
    bool m_longestColumnGrew = false;
    bool m_backToLineStart = false; // new output came while the view was scrolled right
    TextPlace m_anchor;
    TextPlace m_caret;
    bool m_dragging = false; // the left button is held, selecting
    bool m_focused = false;
    FindRequest m_find; // what the user last looked for
};
