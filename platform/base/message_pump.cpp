/*
 * Keeps the installed pump and poster in two atomic function pointers, so threads can install or
 * call them without a lock.
 */
#include "base/message_pump.h"

#include <atomic>

namespace vs {

namespace {
std::atomic<MessagePumpFn> g_pump{nullptr};
std::atomic<MessagePosterFn> g_poster{nullptr};
}  // namespace

void SetThreadMessagePump(MessagePumpFn pump) { g_pump.store(pump); }

void PumpThreadMessages() {
  if (MessagePumpFn pump = g_pump.load()) pump();
}

void SetWindowMessagePoster(MessagePosterFn poster) { g_poster.store(poster); }

bool PostWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Loaded once, so the pointer tested is the pointer called.
  MessagePosterFn poster = g_poster.load();
  return poster && poster(window, message, wparam, lparam);
}

}  // namespace vs
