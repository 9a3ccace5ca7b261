// touch: sets the last write time of existing files to the present minute.
//
//   touch FILE...
//   touch < LIST
//
// The seconds of the time set are always 0. With a "<" list every line names a
// file and the names on the command line are not used. touch never creates a
// file; a name it cannot touch (missing, a wildcard that matched nothing, a
// directory, read-only) is reported, the others are still touched and the
// stage fails.
#include "utilities/touch.h"

#include "command/arg_scanner.h"
#include "command/dialog_support.h"
#include "command/executor.h"
#include "command/utility_dialog.h"
#include "output/messages.h"
#include "platform/host/host_time.h"
#include "platform/host/host_tree.h"
#include "utilities/argument_check.h"
#include "utilities/stage_io.h"

#include <memory>
#include <string>

namespace {

constexpr std::int64_t kMinute = 60;

// The present time with its seconds cleared, counted on the host clock itself:
// going through the local date and time would meet the hour that a change to
// or from summer time repeats or skips.
std::int64_t PresentMinute() {
    std::int64_t now = HostTimeNow();
    return now - ((now % kMinute) + kMinute) % kMinute;
}

// A name from the list may hold a NUL byte: it names no file (the host would
// take only the part before the byte), and the message shows the byte.
bool Untouched(const std::string& name) {
    std::string shown;
    for (char c : name)
        shown += c == '\0' ? std::string("\\x00") : std::string(1, c);
    ShowError(MessageOwner(), "Can't touch %s", shown.c_str());
    return false;
}

bool Touch(const std::string& name, std::int64_t time) {
    return (name.find('\0') == std::string::npos && HostSetWriteTime(name, time)) ||
           Untouched(name);
}

// The names of the list, one a line, without their line ends.
bool TouchListed(StageInput& list, std::int64_t time) {
    bool touched = true;
    while (std::optional<std::string_view> line = list.NextLine()) {
        std::string_view name = line->substr(0, line->find_first_of("\r\n"));
        if (!name.empty())
            touched = Touch(std::string(name), time) && touched;
    }
    return touched && !list.Failed();
}

class TouchDialog : public UtilityDialog {
  public:
    TouchDialog() : UtilityDialog("touch", help::kTouch) {}
};

} // namespace

const Utility kTouchUtility = {"touch", "\tUpdate file access time", 0, TOUCHDLGPROC, TouchRun};

int TouchRun(const char* stageText) {
    FileArgScanner scanner(stageText, "", kPlainFiles);
    if (!ArgumentsValid(scanner))
        return 0;
    std::int64_t time = PresentMinute();
    if (const char* listName = scanner.InputName()) {
        std::unique_ptr<StageInput> list = StageInput::Open(listName);
        return list && TouchListed(*list, time) ? 1 : 0;
    }
    bool touched = true;
    while (const char* name = scanner.NextFileName())
        touched = (scanner.NamesNothing() ? Untouched(name) : Touch(name, time)) && touched;
    return touched ? 1 : 0;
}

BOOL TOUCHDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static TouchDialog touch;
    return touch.Handle(dialog, message, wParam, lParam);
}
