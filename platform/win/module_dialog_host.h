// The window layer's side of the module dialogs (win/module_dialogs.h): the
// calls it installs while it runs.
#pragma once
#include "win/module_dialogs.h"

namespace vs {
const ModuleDialogCalls& ModuleDialogHost();
}  // namespace vs
