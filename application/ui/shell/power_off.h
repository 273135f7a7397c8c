// Switching the computer off after a finished export: through the session
// manager (systemctl poweroff, logind), never through a shell. Tests install
// a stand-in handler so that nothing is ever switched off.
#pragma once
#include <functional>

using PowerOffHandler = std::function<bool()>;
// Null restores the system's handler.
void SetPowerOffHandler(PowerOffHandler handler);
// False when the request could not be made.
bool RequestPowerOff();
