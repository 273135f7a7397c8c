// The desktop's file and colour choosers through GTK 3: GtkFileChooserNative
// (which goes through the desktop portal where there is one) and
// GtkColorChooserDialog, each run until answered while the window layer's
// own messages keep being dispatched, so the program's windows stay painted.
#pragma once
#include "win/dialog_service.h"

namespace vs {
// Registers the GTK choosers as the desktop's (InitUserInterface does it).
void UseGtkDialogs();
}  // namespace vs
