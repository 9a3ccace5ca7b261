// The message queue. Posted messages and keyboard input wait here in order;
// GetMessage and PeekMessage hand them out and let the display driver run its
// own events (painting, mouse, window management) in between.
#pragma once

#include "platform/win_types.h"

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlag);
LRESULT DispatchMessage(const MSG* msg);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace layer {

void AppendMessage(const MSG& msg);
void PostFront(const MSG& msg);
// The record (MSG::hostEvent) of the key message last taken from the queue.
unsigned LastKeyRecord();
// Drops every queued message, a posted quit included.
void DiscardMessages();

} // namespace layer
