// SIGTERM and SIGINT as a request to close: the user-interface thread is
// sent a quit message, which ends every modal loop from the innermost out,
// so the program leaves through its usual end (windows destroyed, work files
// removed, settings written) instead of dying where it stands. A second such
// signal while that runs ends the process at once, as the signal would have.
#pragma once

namespace vs {

// Installs the handlers (once; later calls do nothing). True when they are
// in place. Call on the user-interface thread once the window layer runs.
bool QuitOnTerminationSignals();

// The signal that asked the program to quit, 0 when none did.
int ReceivedTerminationSignal();

// Ends the process as the signal received would have (so a shell sees the
// program was interrupted); returns at once when none was received.
void EndAsReceivedSignal();

}  // namespace vs
