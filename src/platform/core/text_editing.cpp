/*
 * Edits a UTF-8 text kept in a shared model, where caret and anchor are byte offsets and the
 * selection lies between them. KeyDown and Char turn input into caret moves, inserts and erases,
 * and each edit returns a Result saying what changed and whether input was cut short by the limit.
 * Undo holds a single snapshot, which RememberForUndo takes before an edit unless the edit
 * continues the same run of typing or deleting. A character that arrives byte by byte is gathered
 * in m_pending until it is whole.
 */
#include "platform/core/text_editing.h"

#include "platform/core/clipboard.h"

#include <algorithm>
#include <cstring>

namespace layer {
namespace {

bool IsContinuation(char c) {
    // Continuation bytes have the form 10xxxxxx.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The length of a UTF-8 sequence from its first byte; 0 for a byte that
// cannot start one.
std::size_t SequenceLength(unsigned char lead) {
    // Continuation bytes, 0xC0, 0xC1 and 0xF5 and above give 0. For example, 0xC3 gives 2 and 0xE2
    // gives 3.
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

bool IsSpace(char c) {
    // Only space and tab separate words.
    return c == ' ' || c == '\t';
}

// The control codes that Ctrl with a letter types, one per letter position in the alphabet.
constexpr BYTE kSelectAll = 0x01; // Ctrl+A
constexpr BYTE kCopy = 0x03;      // Ctrl+C
constexpr BYTE kBackspace = 0x08;
constexpr BYTE kPaste = 0x16;     // Ctrl+V
constexpr BYTE kCut = 0x18;       // Ctrl+X
constexpr BYTE kUndo = 0x1A;      // Ctrl+Z

} // namespace

std::size_t CharacterCount(std::string_view text) {
    // Counts the bytes that are not continuations, so "é" (two bytes) counts as one character.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuation(c); }));
}

std::size_t TextEditing::SelectionStart() const {
    return std::min(m_model.caret, m_model.anchor);
}

std::size_t TextEditing::SelectionEnd() const {
    return std::max(m_model.caret, m_model.anchor);
}

std::size_t TextEditing::Snap(std::size_t at) const {
    // Clamps to the text, then backs up to the first byte of the character it falls in. The text's
    // end itself is kept.
    at = std::min(at, m_model.text.size());
    while (at > 0 && at < m_model.text.size() && IsContinuation(m_model.text[at]))
        --at;
    return at;
}

std::size_t TextEditing::Previous(std::size_t at) const {
    if (at == 0)
        return 0;
    // Steps back over one whole character. For example, in "aé" the step from offset 3 lands on 1.
    do
        --at;
    while (at > 0 && IsContinuation(m_model.text[at]));
    return at;
}

std::size_t TextEditing::Next(std::size_t at) const {
    if (at >= m_model.text.size())
        return m_model.text.size();
    do
        ++at;
    while (at < m_model.text.size() && IsContinuation(m_model.text[at]));
    return at;
}

std::size_t TextEditing::WordLeft(std::size_t at) const {
    // Skips the spaces before the offset, then the word. In "ab cd" an offset of 5 gives 3.
    while (at > 0 && IsSpace(m_model.text[at - 1]))
        --at;
    while (at > 0 && !IsSpace(m_model.text[at - 1]))
        --at;
    return Snap(at);
}

std::size_t TextEditing::WordRight(std::size_t at) const {
    const std::string& text = m_model.text;
    // Skips the rest of the word, then the spaces after it. In "ab cd" an offset of 0 gives 3.
    while (at < text.size() && !IsSpace(text[at]))
        ++at;
    while (at < text.size() && IsSpace(text[at]))
        ++at;
    return at;
}

// Typing that goes on where it left off is one step to undo; anything else
// starts a new one.
void TextEditing::RememberForUndo(Action action) {
    // In a run of typing or deleting, the snapshot from the run's first edit is kept. Other always
    // takes a new one. MoveCaret, Select and Undo reset the last action, so typing after them
    // starts a new step.
    if (action == m_lastAction && action != Action::Other)
        return;
    m_undoText = m_model.text;
    m_undoCaret = m_model.caret;
    m_undoAnchor = m_model.anchor;
    m_canUndo = true;
    m_lastAction = action;
}

TextEditing::Result TextEditing::Undo() {
    if (!m_canUndo || readOnly)
        return {};
    // Swapping keeps the current state in the snapshot, so a second Undo restores it.
    std::swap(m_model.text, m_undoText);
    std::swap(m_model.caret, m_undoCaret);
    std::swap(m_model.anchor, m_undoAnchor);
    m_lastAction = Action::None;
    return Result{true, true, false};
}

TextEditing::Result TextEditing::Insert(std::string_view text, Action action) {
    if (readOnly)
        return {};
    std::size_t start = SelectionStart();
    std::size_t end = SelectionEnd();
    // kept is the number of characters outside the selection, which stay after the replacement.
    std::size_t kept = CharacterCount(m_model.text) -
                       CharacterCount(std::string_view(m_model.text).substr(start, end - start));
    // For example, a limit of 10 with 8 characters, 2 of them selected, gives kept 6 and room 4.
    // room is 0 when the limit is not positive or is already reached.
    std::size_t room = m_model.limit > 0 && static_cast<std::size_t>(m_model.limit) > kept
                           ? static_cast<std::size_t>(m_model.limit) - kept
                           : 0;
    // What does not fit is left out, a whole character at a time.
    std::size_t take = 0;
    // take counts the bytes of at most room whole characters.
    for (std::size_t chars = 0; take < text.size() && chars < room; ++chars)
        do
            ++take;
        while (take < text.size() && IsContinuation(text[take]));
    Result result;
    result.full = take < text.size();
    // With nothing to insert and no selection, nothing changes, but full still reports the dropped
    // text.
    if (take == 0 && start == end)
        return result;
    RememberForUndo(action);
    m_model.text.replace(start, end - start, text.substr(0, take));
    // The inserted text replaces the selection, and the caret lands after it with nothing
    // selected.
    m_model.caret = m_model.anchor = start + take;
    result.textChanged = true;
    result.selectionChanged = true;
    return result;
}

TextEditing::Result TextEditing::Erase(std::size_t from, std::size_t to, Action action) {
    // An empty or reversed range changes nothing and takes no snapshot.
    if (readOnly || from >= to)
        return {};
    RememberForUndo(action);
    m_model.text.erase(from, to - from);
    m_model.caret = m_model.anchor = from;
    return Result{true, true, false};
}

TextEditing::Result TextEditing::MoveCaret(std::size_t to, bool extend) {
    // The offset is not snapped; callers pass character boundaries.
    std::size_t oldCaret = m_model.caret;
    std::size_t oldAnchor = m_model.anchor;
    m_model.caret = to;
    if (!extend)
        m_model.anchor = to;
    m_lastAction = Action::None;
    Result result;
    result.selectionChanged = m_model.caret != oldCaret || m_model.anchor != oldAnchor;
    return result;
}

void TextEditing::Copy(HWND owner) const {
    std::size_t start = SelectionStart();
    std::size_t end = SelectionEnd();
    if (start == end || !OpenClipboard(owner))
        return;
    EmptyClipboard();
    // GHND zeroes the block, and the extra byte stays 0 as the terminator.
    if (HGLOBAL block = GlobalAlloc(GHND, end - start + 1)) {
        std::memcpy(GlobalLock(block), m_model.text.data() + start, end - start);
        GlobalUnlock(block);
        SetClipboardData(CF_TEXT, block);
    }
    CloseClipboard();
}

// A one-line text takes the clipboard's first line.
TextEditing::Result TextEditing::Paste(HWND owner) {
    if (readOnly || !OpenClipboard(owner))
        return {};
    std::string text;
    if (HGLOBAL block = GetClipboardData(CF_TEXT)) {
        const char* bytes = static_cast<const char*>(GlobalLock(block));
        // strnlen stops at the block's size when the data has no terminator.
        text.assign(bytes, strnlen(bytes, GlobalSize(block)));
        GlobalUnlock(block);
    }
    CloseClipboard();
    // Without a line break, find_first_of gives npos and the whole text is kept.
    text = text.substr(0, text.find_first_of("\r\n"));
    return text.empty() ? Result{} : Insert(text, Action::Other);
}

TextEditing::Result TextEditing::KeyDown(WPARAM virtualKey, unsigned modifiers, HWND owner) {
    bool shift = (modifiers & kModShift) != 0;
    bool control = (modifiers & kModControl) != 0;
    std::size_t caret = m_model.caret;
    switch (virtualKey) {
    case VK_LEFT:
        // Plain Left with a selection collapses it to its start instead of moving.
        if (!shift && !control && caret != m_model.anchor)
            return MoveCaret(SelectionStart(), false);
        return MoveCaret(control ? WordLeft(caret) : Previous(caret), shift);
    case VK_RIGHT:
        if (!shift && !control && caret != m_model.anchor)
            return MoveCaret(SelectionEnd(), false);
        return MoveCaret(control ? WordRight(caret) : Next(caret), shift);
    case VK_HOME:
        return MoveCaret(0, shift);
    case VK_END:
        return MoveCaret(m_model.text.size(), shift);
    case VK_DELETE:
        // Shift+Delete cuts, Ctrl+Insert copies and Shift+Insert pastes.
        if (shift) { // cut
            Copy(owner);
            return Erase(SelectionStart(), SelectionEnd(), Action::Other);
        }
        if (caret != m_model.anchor)
            return Erase(SelectionStart(), SelectionEnd(), Action::Other);
        // Ctrl+Delete erases up to the start of the next word.
        return Erase(caret, control ? WordRight(caret) : Next(caret), Action::Deleting);
    case VK_INSERT:
        if (control)
            Copy(owner);
        else if (shift)
            return Paste(owner);
        return {};
    default:
        return {};
    }
}

TextEditing::Result TextEditing::Char(BYTE byte, HWND owner) {
    switch (byte) {
    case kSelectAll:
        // 0xFFFF as the end selects up to the text's end.
        return Select(0, 0xFFFF);
    case kCopy:
        Copy(owner);
        return {};
    case kPaste:
        return Paste(owner);
    case kCut:
        Copy(owner);
        return Erase(SelectionStart(), SelectionEnd(), Action::Other);
    case kUndo:
        return Undo();
    case kBackspace:
        if (m_model.caret != m_model.anchor)
            return Erase(SelectionStart(), SelectionEnd(), Action::Deleting);
        return Erase(Previous(m_model.caret), m_model.caret, Action::Deleting);
    default:
        break;
    }
    // Other control bytes and DEL are ignored.
    if (byte < 0x20 || byte == 0x7F)
        return {};
    if (m_pending.empty() && SequenceLength(byte) == 1)
        return Insert(std::string(1, static_cast<char>(byte)), Action::Typing);
    // A character of several bytes goes in whole, once its last byte came.
    if (m_pending.empty() ? SequenceLength(byte) == 0 : !IsContinuation(static_cast<char>(byte))) {
        m_pending.clear();
        return {};
    }
    m_pending += static_cast<char>(byte);
    if (m_pending.size() < SequenceLength(static_cast<unsigned char>(m_pending[0])))
        return {};
    // m_pending is cleared after the move because a moved-from string has no set value.
    std::string character = std::move(m_pending);
    m_pending.clear();
    return Insert(character, Action::Typing);
}

bool TextEditing::SetText(std::string_view text) {
    bool changed = m_model.text != text;
    m_model.text.assign(text);
    // Replacing the text puts the caret at its end and drops both the undo step and any half-typed
    // character.
    m_model.caret = m_model.anchor = m_model.text.size();
    m_pending.clear();
    m_lastAction = Action::None;
    m_canUndo = false;
    return changed;
}

// 0xFFFF as the start drops the selection, as the end stands for the text's end.
TextEditing::Result TextEditing::Select(std::size_t start, std::size_t end) {
    if (start == 0xFFFF)
        return MoveCaret(m_model.caret, false);
    std::size_t to = end == 0xFFFF ? m_model.text.size() : Snap(end);
    std::size_t from = Snap(start);
    std::size_t oldCaret = m_model.caret;
    std::size_t oldAnchor = m_model.anchor;
    // The anchor takes the start and the caret the end, so the caret ends up at the selection's
    // end.
    m_model.anchor = from;
    m_model.caret = to;
    m_lastAction = Action::None;
    Result result;
    result.selectionChanged = m_model.caret != oldCaret || m_model.anchor != oldAnchor;
    return result;
}

TextEditing::Result TextEditing::ReplaceSelection(std::string_view text) {
    return Insert(text, Action::Other);
}

TextEditing::Result TextEditing::Take(std::string text, std::size_t caret, std::size_t anchor) {
    Result result;
    result.textChanged = text != m_model.text;
    // A snapshot is taken only when the text differs. selectionChanged compares the offsets as
    // given, before they are snapped.
    if (result.textChanged)
        RememberForUndo(Action::Other);
    m_model.text = std::move(text);
    result.selectionChanged = m_model.caret != caret || m_model.anchor != anchor;
    m_model.caret = Snap(caret);
    m_model.anchor = Snap(anchor);
    return result;
}

} // namespace layer
