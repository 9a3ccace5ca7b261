// A file list of a utility dialog that stands beside others (diff's two files,
// sort's input and output): it lists the files, directories and drives of the
// current directory, shows its directory in a static text, wanders into a
// directory or drive on a double click, and hands out a picked file's name,
// led by the directory it wandered to. It keeps its own directory, since the
// lists of one dialog may wander apart.
#pragma once

#include "platform/win_types.h"

#include <optional>
#include <string>

class DialogFileList {
  public:
    DialogFileList(int listId, int directoryId) : m_listId(listId), m_directoryId(directoryId) {}

    int Id() const { return m_listId; }
    // Lists the current directory and forgets any wandering.
    void Fill(HWND dialog);
    // A notification of the list: follows its focus, and answers for a double
    // click on a file the file's name (for one on a directory or drive, which
    // is then listed, and for any other notification: none).
    std::optional<std::string> Notified(HWND dialog, WORD code);
    bool HasFocus() const { return m_focused; }
    // Makes OK act as a double click on the list.
    void PostDoubleClick(HWND dialog) const;

  private:
    int m_listId;
    int m_directoryId;
    std::string m_directory; // the directory listed
    std::string m_prefix;    // the same with a separator once the list wandered; empty before
    bool m_focused = false;
};
