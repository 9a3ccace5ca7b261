// Files dropped on windows.
#include "platform/core/drop_files.h"

#include "platform/core/queue.h"
#include "platform/core/window.h"
#include "platform/core/window_object.h"

#include <algorithm>
#include <cstring>

namespace {

// The object behind each HDROP handle. DeliverDroppedFiles creates it, WM_DROPFILES carries it in
// wParam, and DragFinish deletes it.
struct Drop {
    POINT point{0, 0};
    std::vector<std::string> paths;
};

// A handle is the Drop pointer itself, so the query functions read it directly. DragFinish must
// free it exactly once.
Drop* DropOf(HDROP handle) {
    return reinterpret_cast<Drop*>(handle);
}

} // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    if (layer::Window* window = layer::Find(hwnd)) {
        window->acceptsFiles = accept != FALSE;
        layer::Mirror(window, layer::kChangeStyle);
    }
}

UINT DragQueryFile(HDROP handle, UINT index, LPSTR buffer, UINT size) {
    Drop* drop = DropOf(handle);
    if (drop == nullptr)
        return 0;
    // This index asks for the number of paths instead of a path.
    if (index == 0xFFFFFFFF)
        return static_cast<UINT>(drop->paths.size());
    if (index >= drop->paths.size())
        return 0;
    const std::string& path = drop->paths[index];
    if (buffer == nullptr || size == 0)
        return static_cast<UINT>(path.size());
    // One byte is kept for the NUL. For example, a 10-byte path with size 4 copies 3 bytes, writes
    // the NUL at index 3, and answers 3.
    std::size_t copied = std::min<std::size_t>(path.size(), size - 1);
    std::memcpy(buffer, path.data(), copied);
    buffer[copied] = '\0';
    return static_cast<UINT>(copied);
}

BOOL DragQueryPoint(HDROP handle, POINT* point) {
    Drop* drop = DropOf(handle);
    if (drop == nullptr || point == nullptr)
        return FALSE;
    *point = drop->point;
    return TRUE;
}

void DragFinish(HDROP handle) {
    delete DropOf(handle);
}

namespace layer {

void DeliverDroppedFiles(HWND hwnd, POINT at, const std::vector<std::string>& paths) {
    Window* window = Find(hwnd);
    // Nothing is posted for an empty list, so a handle always holds at least one path.
    if (window == nullptr || !window->acceptsFiles || !EnabledChain(window) || paths.empty())
        return;
    auto* drop = new Drop{at, paths};
    // If the post fails, no window will ever call DragFinish, so the drop is freed here.
    if (!PostMessage(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0))
        delete drop;
}

} // namespace layer
