// Lets code below the window layer (the engine's blocking waits) dispatch the
// calling thread's pending window messages without depending on that layer.
// The window layer installs the real pump at start-up; until then pumping does
// nothing.
#pragma once

namespace vs {

using MessagePumpFn = void (*)();
void SetThreadMessagePump(MessagePumpFn pump);
// Removes and dispatches every message waiting in the calling thread's queue.
void PumpThreadMessages();

}  // namespace vs
