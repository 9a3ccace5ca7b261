// The strings of list boxes and of the lists of combo boxes, kept as the
// program gave them, with a selection flag each.
#pragma once

#include "platform/core/driver.h"
#include "platform/win_types.h"

#include <string>

namespace layer {

class StringList {
  public:
    explicit StringList(ListModel& model) : m_model(model) {}
    void SetSorted(bool sorted) { m_sorted = sorted; }

    int Count() const { return static_cast<int>(m_model.items.size()); }
    const std::string& At(int index) const { return m_model.items[static_cast<std::size_t>(index)]; }
    bool Valid(int index) const { return index >= 0 && index < Count(); }

    // Answers where the string went: in order when the list is sorted, else last.
    int Add(const std::string& text);
    int Insert(int index, const std::string& text);
    void Remove(int index);
    void Clear();
    // The first entry after `after` (-1: from the start), wrapping around,
    // that begins with the text (or is it, exact), without regard to case;
    // -1 when none.
    int Find(int after, const std::string& text, bool exact) const;

  private:
    ListModel& m_model;
    bool m_sorted = false;
};

// Typing to find an entry: the characters typed in quick succession (at most
// a second apart) are looked for together, from the entry shown; one letter
// typed again and again steps through the entries that begin with it.
class TypeAhead {
  public:
    // The entry to move to after a character typed at a tick count; -1 when
    // none begins with what was typed.
    int Find(const StringList& strings, int current, char typed, DWORD now);

  private:
    std::string m_typed;
    DWORD m_last = 0;
};

} // namespace layer
