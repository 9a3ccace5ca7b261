// The standard control classes: their registration and the factory that makes
// a control of each. Each control class lives in a unit of its own.
#include "platform/core/controls_registry.h"

#include "platform/core/button_control.h"
#include "platform/core/combo_box_control.h"
#include "platform/core/edit_control.h"
#include "platform/core/list_box_control.h"
#include "platform/core/static_control.h"
#include "platform/core/window.h"

namespace layer {

namespace {

// Registers the five standard control classes and the dialog class under their names, each with
// the factory that builds its window object. RegisterBuiltinClasses walks a fixed table and skips
// any name already registered, so a second call, or a class the program registered first under one
// of these names, keeps the existing class. FactoryOf maps each control kind to its Make function;
// the dialog kind gets none, and CreateDialogFromTemplate passes MakeDialogWindow itself.
WindowFactory FactoryOf(Builtin kind) {
    switch (kind) {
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

} // namespace

void RegisterBuiltinClasses() {
    struct Entry {
        const char* name;
        Builtin kind;
    };
    static const Entry entries[] = {{"button", Builtin::Button},     {"edit", Builtin::Edit},
                                    {"static", Builtin::Static},     {"listbox", Builtin::ListBox},
                                    {"combobox", Builtin::ComboBox}, {"#32770", Builtin::Dialog}};
    for (const Entry& entry : entries) {
        // An existing class of the same name wins; its factory is not replaced.
        if (FindClass(entry.name) != nullptr)
            continue;
        WNDCLASS wc;
        wc.lpszClassName = entry.name;
        wc.hInstance = GetProgramInstance();
        AddClass(wc, entry.kind, FactoryOf(entry.kind));
    }
}

} // namespace layer
