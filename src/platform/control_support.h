// What the standard controls share inside the layer: texts as the toolkit
// takes them, the list of strings behind list boxes and combo boxes, and the
// factory of each control class. Only the controls' sources include this header.
#pragma once

#include "platform/window_internal.h"

#include <QListWidget>
#include <QString>
#include <algorithm>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

namespace layer {

inline QString FromBytes(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline QString FromBytes(LPCSTR text) {
    return QString::fromUtf8(text ? text : "");
}

// List entries sort without regard to case, byte by byte, as the desktop did.
inline int CompareEntries(const std::string& a, const std::string& b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        int ca = std::toupper(static_cast<unsigned char>(a[i]));
        int cb = std::toupper(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca - cb;
    }
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

inline bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

// A list of strings kept as the program gave them; shared by list boxes and the
// lists of combo boxes.
class StringList {
  public:
    StringList(QListWidget* view, bool sorted) : m_view(view), m_sorted(sorted) {}

    int Count() const { return m_view->count(); }
    const std::string& At(int index) const { return m_items[static_cast<std::size_t>(index)]; }
    bool Valid(int index) const { return index >= 0 && index < Count(); }

    int Add(const std::string& text) {
        int index = Count();
        if (m_sorted) {
            auto it = std::upper_bound(m_items.begin(), m_items.end(), text,
                                       [](const std::string& a, const std::string& b) {
                                           return CompareEntries(a, b) < 0;
                                       });
            index = static_cast<int>(it - m_items.begin());
        }
        return Insert(index, text);
    }

    int Insert(int index, const std::string& text) {
        if (index < 0 || index > Count())
            index = Count();
        m_items.insert(m_items.begin() + index, text);
        auto* item = new QListWidgetItem(FromBytes(text));
        m_view->insertItem(index, item);
        return index;
    }

    void Remove(int index) {
        m_items.erase(m_items.begin() + index);
        delete m_view->takeItem(index);
    }

    void Clear() {
        m_items.clear();
        m_view->clear();
    }

    int Find(int after, const std::string& text, bool exact) const {
        int count = Count();
        for (int step = 1; step <= count; ++step) {
            int index = (after + step + count) % count;
            if (after < 0)
                index = step - 1;
            const std::string& item = At(index);
            if (exact ? strcasecmp(item.c_str(), text.c_str()) == 0 : StartsWithNoCase(item, text))
                return index;
        }
        return -1;
    }

  private:
    QListWidget* m_view;
    bool m_sorted;
    std::vector<std::string> m_items;
};

// The control classes, one unit each.
std::unique_ptr<Window> MakeButtonControl(WindowClass* cls, HWND hwnd);
std::unique_ptr<Window> MakeEditControl(WindowClass* cls, HWND hwnd);
std::unique_ptr<Window> MakeStaticControl(WindowClass* cls, HWND hwnd);
std::unique_ptr<Window> MakeListBoxControl(WindowClass* cls, HWND hwnd);
std::unique_ptr<Window> MakeComboBoxControl(WindowClass* cls, HWND hwnd);

} // namespace layer
