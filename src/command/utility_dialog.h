// The life every utility dialog shares: a result buffer (a std::string the
// command bar passes at WM_INITDIALOG), a Parameters box (940) kept in step
// with the option controls, a file list (300, its directory in static 240)
// that can wander through directories and drives, OK (with the list focused it
// opens the selection instead), Cancel and Help.
//
// A utility's dialog procedure keeps one object of its own subclass (only one
// dialog is open at a time) and hands it every message; the subclass adds its
// option controls and rules through the hooks.
#pragma once

#include "command/control_ids.h"
#include "platform/core/dlg_dir.h"
#include "platform/core/drop_files.h"
#include "platform/win_types.h"

#include <string>

// The file list of a dialog: its control, the static that shows its directory
// (0: none) and what it lists.
struct FileListControls {
    int list = kFileList;
    int directory = kFileListDirectory;
    UINT listed = DDL_DIRECTORY | DDL_DRIVES;
};

class UtilityDialog {
  public:
    UtilityDialog(const char* utility, int helpContext, FileListControls fileList = {});
    virtual ~UtilityDialog() = default;
    UtilityDialog(const UtilityDialog&) = delete;
    UtilityDialog& operator=(const UtilityDialog&) = delete;

    BOOL Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  protected:
    // The option controls to their start values (their handlers stay quiet).
    virtual void SetDefaults() {}
    // An option control sent a command: update the option text and answer true
    // to have the Parameters box rebuilt (typing then goes on in the box that
    // was being typed into). Not called while the Parameters box is being read
    // back.
    virtual bool OptionCommand(int id, WORD code);
    // The Parameters box changed: read "utility text" back into the option
    // controls, the option text and the argument text.
    virtual void ReadParameters(const std::string& command);
    // A file picked in the list (its full path when the list wandered); also a
    // directory or drive when double-clicks do not open them.
    virtual void FileChosen(const std::string& name);
    // The list now shows another directory (the current one while the dialog
    // is open).
    virtual void DirectoryListed() {}
    // Whether a double-clicked directory or drive is opened (else it is chosen).
    virtual bool OpensDirectories() const { return true; }
    // The command line OK returns.
    virtual std::string Result() const;
    // OK was pressed: answer true when an option control that has the focus
    // takes it instead (as the file list does), so the dialog stays open.
    virtual bool OkTakenByFocus() { return false; }

    // Shows the option and argument texts in the Parameters box.
    void ShowParameters();
    HWND Dialog() const { return m_dialog; }
    HWND Item(int id) const;
    bool ReadingParameters() const { return m_updatingOptions; }
    // The file list has left the directory the dialog started in.
    bool Navigated() const { return m_navigated; }

    const std::string m_utility;
    const int m_helpContext;
    const FileListControls m_fileList;
    std::string m_options;
    std::string m_arguments; // each argument followed by one space

  private:
    void Start(HWND dialog, LPARAM result);
    void ListDoubleClicked();
    void ParametersChanged();
    void OptionChanged(int id, WORD code);
    void FilesDropped(HDROP drop);

    HWND m_dialog = nullptr;
    std::string* m_result = nullptr;
    bool m_listHasFocus = false;
    bool m_navigated = false;
    bool m_updatingParameters = false; // the dialog writes the Parameters box
    bool m_updatingOptions = false;    // the Parameters box is read back into the options
};
