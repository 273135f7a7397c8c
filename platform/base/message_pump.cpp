#include "base/message_pump.h"

#include <atomic>

namespace vs {

namespace {
std::atomic<MessagePumpFn> g_pump{nullptr};
}

void SetThreadMessagePump(MessagePumpFn pump) { g_pump.store(pump); }

void PumpThreadMessages() {
  if (MessagePumpFn pump = g_pump.load()) pump();
}

}  // namespace vs
