// System menus: the window commands and what the program appends.
#include "platform/core/menu.h"

#include "platform/core/driver_loader.h"
#include "platform/core/queue.h"
#include "platform/core/window_object.h"

#include <memory>
#include <vector>

namespace layer {

namespace {

// An HMENU is the address of a Menu object cast to a handle, and no lookup is done. The handle
// must therefore come from GetSystemMenu or CreatePopupMenu, and its menu must still exist.
Menu* MenuOf(HMENU menu) {
    return reinterpret_cast<Menu*>(menu);
}

// Builds the four window commands with a separator before Close; the text after the tab in Close
// is the shortcut shown beside it.
std::unique_ptr<Menu> DefaultSystemMenu() {
    auto menu = std::make_unique<Menu>();
    menu->items = {{static_cast<UINT>(SC_RESTORE), "&Restore", 0},
                   {static_cast<UINT>(SC_MINIMIZE), "Mi&nimize", 0},
                   {static_cast<UINT>(SC_MAXIMIZE), "Ma&ximize", 0},
                   {0, "", MF_SEPARATOR},
                   {static_cast<UINT>(SC_CLOSE), "&Close\tAlt+F4", 0}};
    return menu;
}

// Separators are skipped, so an id of 0 never matches one. When several items share an id the
// first is answered; when none has it, null.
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
    if (item.flags & MF_SEPARATOR)
        return true;
    switch (item.id) {
    // Restore is offered whenever the window is minimised or maximised, whatever its styles.
    case SC_RESTORE:
        return window->show != ShowState::Normal;
    case SC_MINIMIZE:
        // Minimize needs the box style and a window not already minimised; e.g. a maximised window
        // with both boxes shows Restore and Minimize but not Maximize.
        return (window->style & WS_MINIMIZEBOX) && window->show != ShowState::Minimized;
    case SC_MAXIMIZE:
        return (window->style & WS_MAXIMIZEBOX) && window->show != ShowState::Maximized;
    default:
        return true;
    }
}

} // namespace

bool IsSystemCloseEnabled(const Window* window) {
    // A window whose system menu has not been made yet may close.
    if (!window->systemMenu)
        return true;
    Menu::Item* close = FindItem(window->systemMenu.get(), static_cast<UINT>(SC_CLOSE));
    // A menu with no Close item also counts as enabled; only a greyed or disabled Close item
    // blocks closing.
    return close == nullptr || !(close->flags & (MF_GRAYED | MF_DISABLED));
}

// The driver's view holds only the id, the text, whether it is a separator and whether it is
// enabled (neither greyed nor disabled).
MenuItemView ViewOf(const Menu::Item& item) {
    return MenuItemView{item.id, item.text, (item.flags & MF_SEPARATOR) != 0,
                        !(item.flags & (MF_GRAYED | MF_DISABLED))};
}

// Shows a menu's items over a window (its top-level window's view); answers
// the id of the item chosen, 0 for none.
UINT PopUp(HWND over, const std::vector<MenuItemView>& items, POINT at) {
    Window* top = Find(TopLevelOf(over));
    // The driver that owns the top-level window's native view draws the menu; with no known
    // top-level window, or none with a driver, the current driver shows it with no owner view.
    Driver& driver = top && top->nativeDriver ? *top->nativeDriver : CurrentDriver();
    return driver.PopupMenu(top ? top->native : nullptr, items, at);
}

// The menus the program made with CreatePopupMenu, until it destroys them.
std::vector<std::unique_ptr<Menu>>& PopupMenus() {
    // The function-local static exists from first use; it owns every pop-up menu, and a handle
    // stays valid until DestroyMenu erases its entry.
    static std::vector<std::unique_ptr<Menu>> menus;
    return menus;
}

// The menu pops up at the point given, else at the window's top-left corner.
void ShowSystemMenu(Window* window, LPARAM at) {
    if (!(window->style & WS_SYSMENU))
        return;
    // Fetches or makes the menu, so a window that never asked for it still gets the defaults.
    HMENU handle = GetSystemMenu(window->handle, FALSE);
    std::vector<MenuItemView> items;
    // Items that do not apply now are left out of the view rather than shown greyed.
    for (const Menu::Item& item : MenuOf(handle)->items)
        if (Applies(window, item))
            items.push_back(ViewOf(item));
    RECT outline = ScreenRectOf(window);
    POINT where{outline.left + window->frame.left, outline.top + window->frame.top};
    // lParam packs x in the low word and y in the high word, each read as signed 16 bits so points
    // left of or above the origin stay negative, e.g. a low word of 0xFFF6 gives x = -10. An
    // lParam of 0 means no point, so a click exactly at (0,0) also gets the default position.
    if (at != 0)
        where = POINT{static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(at))),
                      static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(at)))};
    HWND hwnd = window->handle;
    // The command is posted, not sent, so it runs from the queue after the pop-up has closed; a
    // result of 0 posts nothing.
    if (UINT chosen = PopUp(hwnd, items, where))
        PostMessage(hwnd, WM_SYSCOMMAND, chosen, 0);
}

} // namespace layer

using namespace layer;

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    Window* window = Find(hwnd);
    // Null for unknown windows and for windows without WS_SYSMENU.
    if (window == nullptr || !(window->style & WS_SYSMENU))
        return nullptr;
    // revert replaces the menu with fresh defaults, dropping appended items and enabled states;
    // the window owns the menu, so an older handle dies with the replaced menu.
    if (!window->systemMenu || revert)
        window->systemMenu = DefaultSystemMenu();
    return reinterpret_cast<HMENU>(window->systemMenu.get());
}

BOOL AppendMenu(HMENU handle, UINT flags, UINT id, LPCSTR text) {
    Menu* menu = MenuOf(handle);
    if (menu == nullptr)
        return FALSE;
    // A separator or a null text gets empty text; flags are stored as given, so MF_GRAYED here
    // starts the item greyed, and a duplicate id is appended like any other.
    menu->items.push_back({id, text && !(flags & MF_SEPARATOR) ? text : "", flags});
    return TRUE;
}

UINT EnableMenuItem(HMENU handle, UINT id, UINT flags) {
    Menu* menu = MenuOf(handle);
    if (menu == nullptr)
        return static_cast<UINT>(-1);
    Menu::Item* item = nullptr;
    // By position, separators count too, since the index goes straight into the items; an index
    // past the end answers -1, like an unknown id.
    if (flags & MF_BYPOSITION) {
        if (id < menu->items.size())
            item = &menu->items[id];
    } else {
        item = FindItem(menu, id);
    }
    if (item == nullptr)
        return static_cast<UINT>(-1);
    // Only the greyed and disabled bits change, and the answer is their old value; e.g. enabling a
    // greyed item with MF_ENABLED answers MF_GRAYED and leaves neither bit set.
    UINT previous = item->flags & (MF_GRAYED | MF_DISABLED);
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

int GetMenuItemCount(HMENU handle) {
    Menu* menu = MenuOf(handle);
    // -1 for a null handle.
    return menu ? static_cast<int>(menu->items.size()) : -1;
}

HMENU CreatePopupMenu() {
    PopupMenus().push_back(std::make_unique<Menu>());
    return reinterpret_cast<HMENU>(PopupMenus().back().get());
}

BOOL DestroyMenu(HMENU handle) {
    // Only pop-up menus are searched, so a system menu's handle or one already destroyed answers
    // FALSE.
    return std::erase_if(PopupMenus(), [handle](const std::unique_ptr<Menu>& menu) {
               return reinterpret_cast<HMENU>(menu.get()) == handle;
           }) != 0
               ? TRUE
               : FALSE;
}

// x and y are a screen point passed straight to PopUp; the reserved value and the rectangle are
// ignored.
UINT TrackPopupMenu(HMENU handle, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    Menu* menu = MenuOf(handle);
    // An owner that is not a known window answers 0 without showing anything.
    if (menu == nullptr || Find(owner) == nullptr)
        return 0;
    std::vector<MenuItemView> items;
    for (const Menu::Item& item : menu->items)
        items.push_back(ViewOf(item));
    UINT chosen = PopUp(owner, items, POINT{x, y});
    // With TPM_RETURNCMD the chosen id is answered and nothing is posted; otherwise TRUE is
    // answered even when nothing was chosen.
    if (flags & TPM_RETURNCMD)
        return chosen;
    if (chosen != 0)
        PostMessage(owner, WM_COMMAND, chosen, 0);
    return TRUE;
}
