// The keyboard: key records, characters, key state and accelerators.
#include "platform/core/keyboard.h"

#include "platform/core/driver.h"
#include "platform/core/queue.h"
#include "platform/core/resources.h"
#include "platform/core/window_object.h"
#include "platform/host/process.h"

#include <array>
#include <string>

using namespace layer;

namespace {

// What a key message stands for: its modifiers and the text it types. The
// record travels with the message by its number (MSG::hostEvent).
struct KeyRecord {
    // 0 is never issued (RecordKey skips it), so an id of 0 marks a slot that holds no key.
    unsigned id = 0;
    unsigned modifiers = 0;
    std::string text;
};

// Records form a ring of 256 slots indexed by id modulo 256, so a record is overwritten 256 keys
// later.
struct Keyboard {
    std::array<KeyRecord, 256> records;
    unsigned nextId = 1;
};

Keyboard& K() {
    static Keyboard keyboard;
    return keyboard;
}

const KeyRecord* FindKey(unsigned id) {
    // Example: id 257 lives in slot 1. Once id 513 takes that slot, FindKey(257) sees id 513 and
    // answers null.
    const KeyRecord& record = K().records[id % K().records.size()];
    return id != 0 && record.id == id ? &record : nullptr;
}

unsigned RecordKey(unsigned modifiers, std::string_view text) {
    Keyboard& k = K();
    unsigned id = k.nextId++;
    // When the counter wraps, it restarts at 1 so that 0 stays free.
    if (k.nextId == 0)
        k.nextId = 1;
    KeyRecord& record = k.records[id % k.records.size()];
    record.id = id;
    record.modifiers = modifiers;
    record.text.assign(text);
    return id;
}

// Each of Shift, Control and Alt must match the entry exactly, so a Ctrl+S entry does not fire on
// Ctrl+Shift+S. The modifiers are those of the message last taken from the queue.
bool CheckModifiers(const Accelerator& entry) {
    unsigned modifiers = KeyModifiers();
    return ((modifiers & kModShift) != 0) == ((entry.flags & FSHIFT) != 0) &&
           ((modifiers & kModControl) != 0) == ((entry.flags & FCONTROL) != 0) &&
           ((modifiers & kModAlt) != 0) == ((entry.flags & FALT) != 0);
}

} // namespace

namespace layer {

void QueueKey(HWND hwnd, bool press, WPARAM virtualKey, unsigned modifiers,
              std::string_view text, bool autoRepeat) {
    Window* window = Find(hwnd);
    if (window == nullptr || !EnabledChain(window))
        return;
    bool alt = (modifiers & kModAlt) != 0;
    MSG msg;
    msg.hwnd = hwnd;
    // Any key pressed or released with Alt becomes a system key message.
    msg.message = press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    msg.wParam = virtualKey;
    // lParam: a repeat count of 1, bit 29 for Alt, bit 30 for a repeat, and bits 30 and 31 both
    // set for a release.
    msg.lParam = 1 | (alt ? (1 << 29) : 0) | (autoRepeat ? (1 << 30) : 0) |
                 (press ? 0 : static_cast<LPARAM>(3) << 30);
    msg.time = GetTickCount();
    msg.hostEvent = RecordKey(modifiers, text);
    AppendMessage(msg);
}

unsigned KeyModifiers() {
    const KeyRecord* record = FindKey(LastKeyRecord());
    return record ? record->modifiers : 0;
}

bool IsSystemMenuKey(WPARAM virtualKey) {
    return virtualKey == VK_APPS || (virtualKey == VK_F10 && GetKeyState(VK_SHIFT) < 0);
}

} // namespace layer

// The characters go to the front of the queue, one message per byte, so that
// they arrive before anything posted meanwhile. Alt with a letter or a digit
// types that character as a system character (for mnemonics), Alt+Space a space.
BOOL TranslateMessage(const MSG* msg) {
    if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    const KeyRecord* record = FindKey(msg->hostEvent);
    if (record == nullptr)
        return FALSE;
    std::string text = record->text;
    bool alt = (record->modifiers & kModAlt) != 0;
    bool control = (record->modifiers & kModControl) != 0;
    bool letterOrDigit =
        (msg->wParam >= 'A' && msg->wParam <= 'Z') || (msg->wParam >= '0' && msg->wParam <= '9');
    // Alt with a letter types that letter in lower case: Alt+F, with wParam 'F', types 'f'.
    if (text.empty() && alt && letterOrDigit)
        text.push_back(static_cast<char>(msg->wParam >= 'A' && msg->wParam <= 'Z'
                                             ? msg->wParam - 'A' + 'a'
                                             : msg->wParam));
    if (msg->wParam == VK_SPACE && alt && text.empty())
        text.push_back(' ');
    // Alt together with Control types ordinary WM_CHAR messages.
    UINT kind = alt && !control ? WM_SYSCHAR : WM_CHAR;
    // Posted last character first: each PostFront goes ahead of the one before, so "ab" is posted
    // as b, then a, and a comes out first.
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        MSG character = *msg;
        character.message = kind;
        character.wParam = static_cast<BYTE>(*it);
        PostFront(character);
    }
    return text.empty() ? FALSE : TRUE;
}

// Only Shift, Control and Alt (VK_MENU) are known; every other key answers 0. The state is that of
// the last message taken from the queue, and -128 sets the high bit that marks a key as down.
int GetKeyState(int virtualKey) {
    unsigned modifiers = KeyModifiers();
    bool down = false;
    switch (static_cast<WPARAM>(virtualKey)) {
    case VK_SHIFT:
        down = modifiers & kModShift;
        break;
    case VK_CONTROL:
        down = modifiers & kModControl;
        break;
    case VK_MENU:
        down = modifiers & kModAlt;
        break;
    default:
        break;
    }
    return down ? -128 : 0;
}

HACCEL LoadAccelerators(HINSTANCE, LPCSTR name) {
    return reinterpret_cast<HACCEL>(const_cast<AcceleratorTable*>(FindAcceleratorTable(name)));
}

// Virtual-key entries match key-down messages with exactly their modifiers; other entries match
// WM_CHAR by character code. WM_SYSCHAR never matches. The first matching entry sends WM_COMMAND
// with 1 in the high word, and 1 is answered.
int TranslateAccelerator(HWND hwnd, HACCEL accelerators, MSG* msg) {
    const auto* table = reinterpret_cast<const AcceleratorTable*>(accelerators);
    if (table == nullptr || msg == nullptr || Find(hwnd) == nullptr)
        return 0;
    bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool character = msg->message == WM_CHAR;
    if (!keyDown && !character)
        return 0;
    for (const Accelerator& entry : table->entries) {
        bool virtualKey = (entry.flags & FVIRTKEY) != 0;
        if (virtualKey != keyDown || entry.key != msg->wParam)
            continue;
        if (virtualKey && !CheckModifiers(entry))
            continue;
        SendMessage(hwnd, WM_COMMAND, entry.command, MAKELONG(0, 1));
        return 1;
    }
    return 0;
}
