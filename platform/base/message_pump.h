// Lets code below the window layer (the engine's blocking waits, graphs that
// post their events to a window) dispatch the calling thread's pending window
// messages and post messages to windows without depending on that layer.
// The window layer installs the real pump and poster at start-up; until then
// pumping does nothing and posting fails.
#pragma once
#include "base/types.h"

namespace vs {

using MessagePumpFn = void (*)();
void SetThreadMessagePump(MessagePumpFn pump);
// Removes and dispatches every message waiting in the calling thread's queue.
void PumpThreadMessages();

// Any thread may post.
using MessagePosterFn = bool (*)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void SetWindowMessagePoster(MessagePosterFn poster);
bool PostWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace vs
