// Starting the user interface: the window layer plus the standard control
// classes that dialog templates name ("BUTTON", "STATIC").
#pragma once
#include <memory>

#include "backend/backend.h"

namespace vs {
void RegisterStandardControls();
// InitWindowLayer, then RegisterStandardControls.
void InitUserInterface(std::unique_ptr<Backend> backend = nullptr);
}  // namespace vs
