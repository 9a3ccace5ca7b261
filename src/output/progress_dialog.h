// The progress dialog a utility shows while it works: its name as caption, one
// centred line such as "Processing a.txt", and Cancel. The utility polls it
// between units of work; a poll dispatches the waiting messages and tells
// whether the user cancelled (Cancel, Esc, Enter or closing the dialog). While
// it exists, the owner (the current output window) and every window above it
// take no input, so no new command starts from them.
//
// CancelDlg places the dialog at a fixed spot; CancelDlgProfile, which every
// utility uses, places it where the user last left it and remembers that place
// in section "Cancel" of "vesk.ini". With messages off (a command line given to
// the program) no dialog appears at all and polls only dispatch messages.
#pragma once

#include "platform/win_types.h"

#include <string>
#include <vector>

class CancelDlg {
  public:
    CancelDlg(HWND owner, const char* caption, const char* text);
    virtual ~CancelDlg();
    CancelDlg(const CancelDlg&) = delete;
    CancelDlg& operator=(const CancelDlg&) = delete;

    void Show();
    void SetText(const char* text);
    // Dispatches the waiting messages and answers 1 once the user cancelled.
    int Poll();
    HWND Dialog() const { return m_dialog; }

  protected:
    virtual void MakeDialog();
    // Makes the dialog from a template: its position, the height of the message
    // and the top of the button, in dialog units.
    void MakeFromTemplate(int x, int y, int messageHeight, int buttonTop);
    // What a kind of dialog adds when its window is made and when the user
    // cancels (before the dialog goes).
    virtual void Placed() {}
    virtual void Cancelling() {}
    static CancelDlg* ObjectOf(HWND dialog);
    static BOOL CancelDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    int m_cancelled = 0;
    HWND m_dialog = nullptr;
    HWND m_owner;
    std::string m_caption;
    std::string m_text;

  private:
    void Cancel();
    void EnableOwnerChain();

    std::vector<HWND> m_disabled; // the windows this dialog disabled
};

class CancelDlgProfile : public CancelDlg {
  public:
    CancelDlgProfile(HWND owner, const char* caption, const char* text);
    ~CancelDlgProfile() override;

  protected:
    void MakeDialog() override;
    void Placed() override;
    void Cancelling() override;

  private:
    void LoadPosition();
    void SavePosition();

    short m_x = 0;
    short m_y = 0;
};
