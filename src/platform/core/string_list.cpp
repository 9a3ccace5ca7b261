/*
 * Keeps the entries of a list in the shared ListModel, where items and selected flags are parallel
 * vectors and caret and top are entry indexes that each edit keeps in step. Add chooses a position
 * (ordered without regard to case when the list is sorted) and hands it to Insert. Find searches
 * onward from an entry and wraps around. TypeAhead gathers the characters typed close together and
 * asks Find for the entry they begin.
 */
#include "platform/core/string_list.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

namespace layer {
namespace {

// List entries sort without regard to case, byte by byte, as the desktop did.
int CompareEntries(const std::string& a, const std::string& b) {
    // Compares the upper-cased bytes. When one string is a prefix of the other, the shorter sorts
    // first: "ab" comes before "ABC", and "Apple" and "apple" compare equal.
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        int ca = std::toupper(static_cast<unsigned char>(a[i]));
        int cb = std::toupper(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca - cb;
    }
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    // A prefix longer than the text never matches.
    return text.size() >= prefix.size() &&
           strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

} // namespace

int StringList::Add(const std::string& text) {
    int index = Count();
    if (m_sorted) {
        // upper_bound places the new entry after any entries that compare equal, so equal entries
        // keep the order they were added in. For example, adding "b" to ["A", "B", "C"] gives
        // index 2.
        auto it = std::upper_bound(
            m_model.items.begin(), m_model.items.end(), text,
            [](const std::string& a, const std::string& b) { return CompareEntries(a, b) < 0; });
        index = static_cast<int>(it - m_model.items.begin());
    }
    return Insert(index, text);
}

int StringList::Insert(int index, const std::string& text) {
    // An index out of range, such as -1, appends.
    if (index < 0 || index > Count())
        index = Count();
    m_model.items.insert(m_model.items.begin() + index, text);
    m_model.selected.insert(m_model.selected.begin() + index, false);
    // The caret follows its entry down. An insert at the caret's own index pushes it too, and a
    // caret of -1 never moves.
    if (m_model.caret >= index)
        ++m_model.caret;
    return index;
}

void StringList::Remove(int index) {
    // The index is not checked; it must be valid.
    m_model.items.erase(m_model.items.begin() + index);
    m_model.selected.erase(m_model.selected.begin() + index);
    // Removing the caret's entry leaves no caret (-1).
    if (m_model.caret == index)
        m_model.caret = -1;
    else if (m_model.caret > index)
        --m_model.caret;
    // Keeps top within 0..Count()-1, which is 0 for an empty list.
    m_model.top = std::clamp(m_model.top, 0, std::max(0, Count() - 1));
}

void StringList::Clear() {
    m_model.items.clear();
    m_model.selected.clear();
    m_model.caret = -1;
    m_model.top = 0;
}

int StringList::Find(int after, const std::string& text, bool exact) const {
    int count = Count();
    for (int step = 1; step <= count; ++step) {
        // With after at -1 the scan runs 0..count-1. Otherwise it starts at after+1 and ends at
        // after itself. For example, count 4 and after 2 visit 3, 0, 1, 2. An empty list returns
        // -1 at once.
        int index = after < 0 ? step - 1 : (after + step) % count;
        const std::string& item = At(index);
        if (exact ? strcasecmp(item.c_str(), text.c_str()) == 0 : StartsWithNoCase(item, text))
            return index;
    }
    return -1;
}

int TypeAhead::Find(const StringList& strings, int current, char typed, DWORD now) {
    constexpr DWORD kPause = 1000; // milliseconds that end a word being typed
    // DWORD subtraction stays correct when the tick count wraps.
    if (m_typed.empty() || now - m_last > kPause)
        m_typed.clear();
    m_last = now;
    m_typed += typed;
    // For example, "aaa" counts as one letter typed again. The search for "a" starts after the
    // current entry, so each press moves to the next entry that begins with it.
    bool oneLetterAgain = m_typed.find_first_not_of(m_typed[0]) == std::string::npos;
    if (oneLetterAgain)
        return strings.Find(current, m_typed.substr(0, 1), false);
    // The entry shown still matches as the word grows.
    return strings.Find(current < 0 ? -1 : current - 1, m_typed, false);
}

} // namespace layer
