// Dialogs of component modules. A module the program loads (a filter's
// property page) keeps no window layer of its own: it makes its dialogs in
// the program's through these calls, which the layer installs when it starts
// and removes when it shuts down. Without a started layer, or off its
// thread, every call fails.
#pragma once
#include "win/dialog_template.h"

namespace vs {

// Sees each message of the dialog before the dialog's own handling, which
// runs only when the procedure returns FALSE (a handled message's result is
// what the procedure returned). `context` is what the creator passed.
using ModuleDialogProc = INT_PTR (*)(void* context, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

struct ModuleDialogCalls {
  HWND (*create)
  (UINT template_id, const DialogTemplate& dialog_template, HWND parent, ModuleDialogProc proc, void* context);
  BOOL (*move)(HWND dialog, const RECT& rect);
  BOOL (*show)(HWND dialog, int command);
  BOOL (*destroy)(HWND dialog);
};

// The window layer's calls, or null to remove them.
void SetModuleDialogCalls(const ModuleDialogCalls* calls);

// A dialog made from the template (in pixels), known by template_id: a child
// of parent at its top-left corner when the template has WS_CHILD (and then
// only with a parent), else a top-level owned by it; hidden unless the
// template says visible. Null when it could not be made.
HWND CreateModuleDialog(UINT template_id, const DialogTemplate& dialog_template, HWND parent, ModuleDialogProc proc,
                        void* context);
// The dialog's place in its parent's client area.
BOOL MoveModuleDialog(HWND dialog, const RECT& rect);
BOOL ShowModuleDialog(HWND dialog, int command);
BOOL DestroyModuleDialog(HWND dialog);

}  // namespace vs
