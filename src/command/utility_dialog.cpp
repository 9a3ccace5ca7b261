/*
 * Drives a utility dialog from its messages. WM_INITDIALOG stores the dialog and the caller's
 * result string and fills the file list; WM_DROPFILES and double-clicks in the list add arguments;
 * WM_COMMAND routes the Parameters box, OK, Cancel, Help and every other control to the subclass
 * hooks. Two flags stop echoes between the Parameters box and the option controls: while
 * ShowParameters writes the box, its EN_CHANGE is ignored, and while the box is read back, option
 * commands are not passed on. Raise sets such a flag for a scope and then restores its earlier
 * value, so nested uses keep working.
 */
#include "command/utility_dialog.h"

#include "command/arg_scanner.h"
#include "command/dialog_support.h"
#include "command/path_helpers.h"
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/dlg_dir.h"
#include "platform/core/window.h"

namespace {

// Sets a flag for a scope.
class Raise {
  public:
    // The earlier value is saved before the flag is set, so that the destructor can restore it.
    explicit Raise(bool& flag) : m_flag(flag), m_was(flag) { flag = true; }
    ~Raise() { m_flag = m_was; }
    Raise(const Raise&) = delete;
    Raise& operator=(const Raise&) = delete;

  private:
    bool& m_flag;
    bool m_was;
};

} // namespace

UtilityDialog::UtilityDialog(const char* utility, int helpContext, FileListControls fileList)
    : m_utility(utility), m_helpContext(helpContext), m_fileList(fileList) {}

HWND UtilityDialog::Item(int id) const {
    return GetDlgItem(m_dialog, id);
}

BOOL UtilityDialog::Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        Start(dialog, lParam);
        return TRUE;
    }
    if (message == WM_DROPFILES) {
        FilesDropped(reinterpret_cast<HDROP>(wParam));
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    int id = CommandId(wParam);
    WORD code = CommandCode(lParam);
    // List focus is tracked so that OK can act on the list instead of closing the dialog.
    if (id == m_fileList.list && (code == LBN_SETFOCUS || code == LBN_KILLFOCUS)) {
        m_listHasFocus = code == LBN_SETFOCUS;
        return TRUE;
    }
    if (id == m_fileList.list && code == LBN_DBLCLK) {
        ListDoubleClicked();
        return TRUE;
    }
    switch (id) {
    case kParametersBox:
        if (code == EN_CHANGE && !m_updatingParameters)
            ParametersChanged();
        return TRUE;
    case IDOK:
        if (m_listHasFocus) {
            // The posted double-click is handled after this message returns, so OK opens or
            // chooses the selection, and the dialog stays open.
            PostMessage(dialog, WM_COMMAND, static_cast<WPARAM>(m_fileList.list),
                        MAKELONG(HwndToWord(Item(m_fileList.list)), LBN_DBLCLK));
            return TRUE;
        }
        if (OkTakenByFocus())
            return TRUE;
        // With no result string, the dialog still ends as accepted, but nothing is stored.
        if (m_result != nullptr)
            *m_result = Result();
        EndDialog(dialog, TRUE);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, FALSE);
        return TRUE;
    case kHelpButton:
        ShowHelp(dialog, m_helpContext);
        return TRUE;
    default:
        // Every other control id, the file list's other notifications included, goes to
        // OptionChanged.
        if (!m_updatingOptions)
            OptionChanged(id, code);
        return TRUE;
    }
}

void UtilityDialog::Start(HWND dialog, LPARAM result) {
    m_dialog = dialog;
    // lParam carries the caller's string. Clearing it leaves the result empty when the dialog is
    // cancelled.
    m_result = reinterpret_cast<std::string*>(result);
    if (m_result != nullptr)
        m_result->clear();
    m_listHasFocus = m_navigated = m_updatingParameters = m_updatingOptions = false;
    CenterDialog(dialog);
    DragAcceptFiles(dialog, TRUE);
    m_options.clear();
    m_arguments.clear();
    std::string listing = "*.*";
    DlgDirList(dialog, listing, m_fileList.list, m_fileList.directory, m_fileList.listed);
    // SetDefaults runs with m_updatingOptions raised, so OptionChanged ignores the commands that
    // setting the controls sends. The guard drops it on return.
    Raise quiet(m_updatingOptions);
    SetDefaults();
}

// Files dropped on the Parameters box join it as words of their own, and the
// options and arguments are read back from it.
void UtilityDialog::FilesDropped(HDROP drop) {
    POINT at{};
    DragQueryPoint(drop, &at);
    std::string words = TakeDroppedFiles(drop);
    HWND parameters = Item(kParametersBox);
    // The drop is taken whatever its point, but the files are used only when it lands on the
    // Parameters box.
    if (words.empty() || ChildWindowFromPoint(m_dialog, at) != parameters)
        return;
    // m_updatingParameters is not raised here, so the box's EN_CHANGE reads the new words back
    // through ParametersChanged.
    SetWindowText(parameters, WithWordsAdded(WindowText(parameters), words).c_str());
    FocusEnd(parameters);
}

// The base answers false, so without an override option commands never rebuild the Parameters box.
bool UtilityDialog::OptionCommand(int, WORD) {
    return false;
}

// Showing the parameters gives their box the focus; a user typing into an
// option's box keeps typing there, the caret where it was.
void UtilityDialog::OptionChanged(int id, WORD code) {
    // The typing target is noted before the hook runs, because showing the parameters moves the
    // focus to their box.
    HWND typedInto = code == EN_CHANGE && GetFocus() == Item(id) ? Item(id) : nullptr;
    if (!OptionCommand(id, code))
        return;
    ShowParameters();
    if (typedInto != nullptr)
        SetFocus(typedInto);
}

void UtilityDialog::ListDoubleClicked() {
    std::string selection;
    bool directory = DlgDirSelect(m_dialog, selection, m_fileList.list);
    // An opened directory is relisted with "*.*" appended rather than chosen; m_navigated is set
    // only when the listing succeeds.
    if (directory && OpensDirectories()) {
        selection += "*.*";
        if (DlgDirList(m_dialog, selection, m_fileList.list, m_fileList.directory,
                       m_fileList.listed)) {
            m_navigated = true;
            DirectoryListed();
        }
        return;
    }
    if (selection.empty())
        return;
    // A directory is chosen by its own name ("sub", not "sub/"); a drive by its root.
    if (directory && selection.back() == '/')
        selection.pop_back();
    else if (directory && selection.back() == ':')
        selection += '/';
    std::string full;
    // A name is made full only after the list has wandered; if FullPath fails, the short name is
    // kept.
    if (m_navigated && FullPath(selection, full) != nullptr)
        selection = full;
    FileChosen(selection);
}

void UtilityDialog::FileChosen(const std::string& name) {
    // Each argument is quoted and followed by one space, the form m_arguments keeps.
    m_arguments += QuoteArgument(name) + " ";
    ShowParameters();
}

void UtilityDialog::ShowParameters() {
    Raise writing(m_updatingParameters);
    SetParamText(Item(kParametersBox), m_options, m_arguments);
}

void UtilityDialog::ParametersChanged() {
    Raise reading(m_updatingOptions);
    // The utility word goes first so that the scanner sees a whole command line, such as "sort -r
    // f".
    ReadParameters(m_utility + " " + WindowText(Item(kParametersBox)));
}

void UtilityDialog::ReadParameters(const std::string& command) {
    ArgScanner scanner(command);
    // Only the arguments are rebuilt here; the base leaves m_options as it was.
    m_arguments.clear();
    while (const char* argument = scanner.NextArgument())
        m_arguments += QuoteArgument(argument) + " ";
}

std::string UtilityDialog::Result() const {
    std::string command = m_utility + " ";
    // Example: utility "sort", options "-r" and arguments "f " give "sort -r f ". Empty options
    // add no second space.
    if (!m_options.empty())
        command += m_options + " ";
    return command + m_arguments;
}
