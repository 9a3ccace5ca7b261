// System menus: the window commands (restore, minimise, maximise, close) plus
// what the program appends, shown on Alt+Space or a right click on a window.
#include "platform/resources.h"
#include "platform/testing.h"
#include "platform/window.h"
#include "platform/window_internal.h"

#include <QMenu>

namespace layer {

namespace {

// The HMENU that GetSystemMenu hands out is the address of the window's Menu, so this cast turns
// it back; a null handle gives null, which AppendMenu, EnableMenuItem and GetMenuItemCount check
// for.
Menu* MenuOf(HMENU menu) {
    return reinterpret_cast<Menu*>(menu);
}

// Builds the default entries: Restore, Minimize, Maximize, a separator, then Close. ShowSystemMenu
// splits the text after the tab ("Alt+F4") into the shortcut column.
std::unique_ptr<Menu> DefaultSystemMenu() {
    auto menu = std::make_unique<Menu>();
    menu->items = {{static_cast<UINT>(SC_RESTORE), "&Restore", 0},
                   {static_cast<UINT>(SC_MINIMIZE), "Mi&nimize", 0},
                   {static_cast<UINT>(SC_MAXIMIZE), "Ma&ximize", 0},
                   {0, "", MF_SEPARATOR},
                   {static_cast<UINT>(SC_CLOSE), "&Close\tAlt+F4", 0}};
    return menu;
}

// Separators are skipped because they carry id 0, so a lookup of 0 never lands on one. The
// returned pointer points into the vector and is only good until an AppendMenu that makes it grow.
Menu::Item* FindItem(Menu* menu, UINT id) {
    for (Menu::Item& item : menu->items)
        if (!(item.flags & MF_SEPARATOR) && item.id == id)
            return &item;
    return nullptr;
}

// Whether an item of the system menu applies to the window as it is now: no
// Restore on a window in its normal state, no Maximize on a maximised one,
// nor on a window without the box for it.
bool Applies(const Window* window, const Menu::Item& item) {
    // Separators are always kept, whatever the window's state.
    if (item.flags & MF_SEPARATOR)
        return true;
    const QWidget* frame = window->frame;
    switch (item.id) {
    // Example: a window in its normal state is neither maximised nor minimised, so Restore is left
    // out.
    case SC_RESTORE:
        return frame->isMaximized() || frame->isMinimized();
    case SC_MINIMIZE:
        return (window->style & WS_MINIMIZEBOX) && !frame->isMinimized();
    case SC_MAXIMIZE:
        return (window->style & WS_MAXIMIZEBOX) && !frame->isMaximized();
    default:
        return true;
    }
}

// The command of the n-th item shown, separators not counted.
UINT IdOfShown(const std::vector<const Menu::Item*>& items, int n) {
    // Only non-separator items are counted, so n matches an index into the text list that
    // ShowSystemMenu gives the hook. Example: with Minimize, Maximize, separator, Close shown, n =
    // 2 gives Close. An n past the end gives 0.
    for (const Menu::Item* item : items)
        if (!(item->flags & MF_SEPARATOR) && n-- == 0)
            return item->id;
    return 0;
}

// Function-local static, so it exists on first use from any caller. When set, ShowSystemMenu gives
// it the shown texts instead of opening a popup.
std::function<int(const std::vector<std::string>&)>& MenuHook() {
    static std::function<int(const std::vector<std::string>&)> hook;
    return hook;
}

} // namespace

// A window whose system menu was never fetched cannot have had Close greyed, so it answers true.
// It also answers true when the menu holds no Close item.
bool IsSystemCloseEnabled(const Window* window) {
    if (!window->systemMenu)
        return true;
    Menu::Item* close = FindItem(window->systemMenu.get(), static_cast<UINT>(SC_CLOSE));
    return close == nullptr || !(close->flags & (MF_GRAYED | MF_DISABLED));
}

// GetKeyState answers from the modifiers of the key message last taken from the queue, and a
// negative value means Shift was down.
bool IsSystemMenuKey(WPARAM virtualKey) {
    return virtualKey == VK_APPS || (virtualKey == VK_F10 && GetKeyState(VK_SHIFT) < 0);
}

void ShowSystemMenu(Window* window, const QPoint& at) {
    // A window without WS_SYSMENU or without a frame widget gets no menu.
    if (!(window->style & WS_SYSMENU) || window->frame == nullptr)
        return;
    HMENU handle = GetSystemMenu(window->handle, FALSE);
    std::vector<const Menu::Item*> items;
    for (const Menu::Item& item : MenuOf(handle)->items)
        if (Applies(window, item))
            items.push_back(&item);
    // The handle is kept so the command goes through PostMessage, which refuses a handle that no
    // longer names a window.
    HWND hwnd = window->handle;
    if (MenuHook()) {
        std::vector<std::string> texts;
        for (const Menu::Item* item : items)
            if (!(item->flags & MF_SEPARATOR))
                texts.push_back(item->text);
        // The hook answers with an index into texts. A negative or out-of-range answer means
        // nothing was chosen.
        int chosen = MenuHook()(texts);
        if (chosen >= 0 && chosen < static_cast<int>(texts.size()))
            PostMessage(hwnd, WM_SYSCOMMAND, IdOfShown(items, chosen), 0);
        return;
    }
    QMenu popup(window->frame);
    for (const Menu::Item* item : items) {
        if (item->flags & MF_SEPARATOR) {
            popup.addSeparator();
            continue;
        }
        QString text = QString::fromUtf8(item->text);
        QString shortcut;
        // Example: "&Close\tAlt+F4" becomes the text "&Close" and the shortcut "Alt+F4". Items
        // without a tab get an empty key sequence.
        if (qsizetype tab = text.indexOf(QLatin1Char('\t')); tab >= 0) {
            shortcut = text.mid(tab + 1);
            text = text.left(tab);
        }
        QAction* action = popup.addAction(text);
        action->setShortcut(QKeySequence(shortcut));
        action->setShortcutVisibleInContextMenu(true);
        // The command id travels in the action's data, so the chosen action maps straight back to
        // its command.
        action->setData(item->id);
        action->setEnabled(!(item->flags & (MF_GRAYED | MF_DISABLED)));
    }
    // A null point falls back to the frame's top-left corner in screen coordinates.
    QPoint where = at.isNull() ? window->frame->mapToGlobal(QPoint(0, 0)) : at;
    // exec blocks until an item is chosen or the menu is dismissed. It returns null on dismissal,
    // and then nothing is posted.
    if (QAction* chosen = popup.exec(where))
        PostMessage(hwnd, WM_SYSCOMMAND, chosen->data().toUInt(), 0);
}

} // namespace layer

using namespace layer;

// Passing an empty function turns the hook off again.
void SetMenuHook(std::function<int(const std::vector<std::string>&)> hook) {
    MenuHook() = std::move(hook);
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    Window* window = Find(hwnd);
    if (window == nullptr || !(window->style & WS_SYSMENU))
        return nullptr;
    // The default menu is created on first use. With revert it replaces the existing Menu,
    // dropping appended items and disabled states, so a handle from an earlier call no longer
    // refers to the window's menu.
    if (!window->systemMenu || revert)
        window->systemMenu = DefaultSystemMenu();
    return reinterpret_cast<HMENU>(window->systemMenu.get());
}

BOOL AppendMenu(HMENU handle, UINT flags, UINT id, LPCSTR text) {
    Menu* menu = MenuOf(handle);
    if (menu == nullptr)
        return FALSE;
    // A separator always stores empty text, and so does a null text.
    menu->items.push_back({id, text && !(flags & MF_SEPARATOR) ? text : "", flags});
    return TRUE;
}

// With MF_BYPOSITION the id is an index into items, separators included. Otherwise it names a
// command. Only the MF_GRAYED and MF_DISABLED bits of flags are applied. It returns the item's
// previous bits of those two, or -1 when the menu or item is missing. Example: greying SC_CLOSE
// returns 0; afterwards IsSystemCloseEnabled answers false and the popup shows Close disabled.
UINT EnableMenuItem(HMENU handle, UINT id, UINT flags) {
    Menu* menu = MenuOf(handle);
    if (menu == nullptr)
        return static_cast<UINT>(-1);
    Menu::Item* item = nullptr;
    if (flags & MF_BYPOSITION) {
        if (id < menu->items.size())
            item = &menu->items[id];
    } else {
        item = FindItem(menu, id);
    }
    if (item == nullptr)
        return static_cast<UINT>(-1);
    UINT previous = item->flags & (MF_GRAYED | MF_DISABLED);
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

// The count includes separators. A null handle gives -1.
int GetMenuItemCount(HMENU handle) {
    Menu* menu = MenuOf(handle);
    return menu ? static_cast<int>(menu->items.size()) : -1;
}
