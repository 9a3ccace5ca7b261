// The standard control classes: their registration and the factory that makes
// a control of each. Each control class lives in a unit of its own
// (button_control.cpp, edit_control.cpp, static_control.cpp,
// list_box_control.cpp, combo_box_control.cpp).
#include "platform/controls.h"

#include "platform/control_support.h"
#include "platform/controls_internal.h"
#include "platform/system.h"

namespace layer {

void RegisterBuiltinClasses() {
    struct Entry {
        const char* name;
        Builtin kind;
    };
    static const Entry entries[] = {{"button", Builtin::Button},     {"edit", Builtin::Edit},
                                    {"static", Builtin::Static},     {"listbox", Builtin::ListBox},
                                    {"combobox", Builtin::ComboBox}, {"#32770", Builtin::Dialog}};
    for (const Entry& entry : entries) {
        if (FindClass(entry.name) != nullptr)
            continue;
        WNDCLASS wc;
        wc.lpszClassName = entry.name;
        wc.hInstance = GetProgramInstance();
        AddClass(wc, entry.kind);
    }
}

WindowFactory ControlFactory(const WindowClass* cls) {
    switch (cls->builtin) {
    case Builtin::Button:
        return MakeButtonControl;
    case Builtin::Edit:
        return MakeEditControl;
    case Builtin::Static:
        return MakeStaticControl;
    case Builtin::ListBox:
        return MakeListBoxControl;
    case Builtin::ComboBox:
        return MakeComboBoxControl;
    default:
        return nullptr;
    }
}

const std::string& ControlText(const Window* window) {
    return window->text;
}

} // namespace layer
