// Typing into a one-line text, as edit controls and the edit field of combo
// boxes do: the caret and the selection, characters (UTF-8, which arrives a
// byte per WM_CHAR), deleting, moving by words, the clipboard and one step
// of undo. Positions are byte offsets that never fall inside a character.
#pragma once

#include "platform/core/driver.h"
#include "platform/win_types.h"

#include <string>
#include <string_view>

namespace layer {

class TextEditing {
  public:
    explicit TextEditing(EditModel& model) : m_model(model) {}

    struct Result {
        bool textChanged = false;
        bool selectionChanged = false;
        bool full = false; // text was refused for the limit
    };

    // A key the control was given (WM_KEYDOWN); owner is the window that
    // opens the clipboard.
    Result KeyDown(WPARAM virtualKey, unsigned modifiers, HWND owner);
    // A character (WM_CHAR): printable text, Backspace and the control
    // characters of Ctrl+A, C, V, X and Z.
    Result Char(BYTE byte, HWND owner);

    // The program's own changes: a new text leaves the caret at its end.
    bool SetText(std::string_view text);
    Result Select(std::size_t start, std::size_t end);
    Result ReplaceSelection(std::string_view text);
    // What the user did in the view, taken as it is.
    Result Take(std::string text, std::size_t caret, std::size_t anchor);

    std::size_t SelectionStart() const;
    std::size_t SelectionEnd() const;
    bool readOnly = false;

  private:
    enum class Action { None, Typing, Deleting, Other };

    Result Insert(std::string_view text, Action action);
    Result Erase(std::size_t from, std::size_t to, Action action);
    Result MoveCaret(std::size_t to, bool extend);
    void RememberForUndo(Action action);
    Result Undo();
    void Copy(HWND owner) const;
    Result Paste(HWND owner);

    std::size_t Previous(std::size_t at) const;
    std::size_t Next(std::size_t at) const;
    std::size_t WordLeft(std::size_t at) const;
    std::size_t WordRight(std::size_t at) const;
    std::size_t Snap(std::size_t at) const; // to a character's start, inside the text

    EditModel& m_model;
    std::string m_pending; // the first bytes of a character still arriving
    Action m_lastAction = Action::None;
    std::string m_undoText;
    std::size_t m_undoCaret = 0;
    std::size_t m_undoAnchor = 0;
    bool m_canUndo = false;
};

// The number of characters of a UTF-8 text.
std::size_t CharacterCount(std::string_view text);

} // namespace layer
