/*
 * Forwards each dialog request to whichever call table is installed at that moment, and answers
 * null or FALSE when there is none.
 */
#include "win/module_dialogs.h"

#include <atomic>

namespace vs {

namespace {
// Holds a pointer, not a copy, so the table must stay alive for as long as it is installed.
std::atomic<const ModuleDialogCalls*> g_calls{nullptr};
}  // namespace

void SetModuleDialogCalls(const ModuleDialogCalls* calls) { g_calls.store(calls); }

HWND CreateModuleDialog(UINT template_id, const DialogTemplate& dialog_template, HWND parent, ModuleDialogProc proc,
                        void* context) {
  const ModuleDialogCalls* calls = g_calls.load();
  // A null procedure creates nothing, even with a table installed.
  return calls && proc ? calls->create(template_id, dialog_template, parent, proc, context) : nullptr;
}

BOOL MoveModuleDialog(HWND dialog, const RECT& rect) {
  const ModuleDialogCalls* calls = g_calls.load();
  return calls ? calls->move(dialog, rect) : FALSE;
}

BOOL ShowModuleDialog(HWND dialog, int command) {
  const ModuleDialogCalls* calls = g_calls.load();
  return calls ? calls->show(dialog, command) : FALSE;
}

BOOL DestroyModuleDialog(HWND dialog) {
  const ModuleDialogCalls* calls = g_calls.load();
  return calls ? calls->destroy(dialog) : FALSE;
}

}  // namespace vs
