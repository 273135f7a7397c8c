#include "win/module_dialog_host.h"

#include <memory>

#include "win/dialog.h"

namespace vs {

namespace {

// A module's dialog: the module's procedure sees each message before the
// dialog does. Once made, the window owns the object.
class ModuleDialog final : public CDialog {
 public:
  ModuleDialog(ModuleDialogProc proc, void* context) : proc_(proc), context_(context) {}

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    WindowLife life(this);
    if (INT_PTR result = proc_(context_, m_hWnd, message, wparam, lparam)) return result;
    return life ? CDialog::WindowProc(message, wparam, lparam) : 0;
  }

  bool owned_by_window = false;

 private:
  void PostNcDestroy() override {
    if (owned_by_window) delete this;
  }

  ModuleDialogProc proc_;
  void* context_;
};

// Only the modules' own dialogs answer to the calls.
ModuleDialog* FindModuleDialog(HWND dialog) {
  return OnUiThread() ? dynamic_cast<ModuleDialog*>(CWnd::FromHandle(dialog)) : nullptr;
}

HWND Create(UINT template_id, const DialogTemplate& dialog_template, HWND parent, ModuleDialogProc proc,
            void* context) {
  if (!OnUiThread()) return nullptr;
  CWnd* parent_wnd = parent ? CWnd::FromHandle(parent) : nullptr;
  if (parent && !parent_wnd) return nullptr;
  if ((dialog_template.style & WS_CHILD) && !parent_wnd) return nullptr;
  auto dialog = std::make_unique<ModuleDialog>(proc, context);
  // A window destroyed while it was being made leaves its object here.
  if (!dialog->CreateIndirect(template_id, dialog_template, parent_wnd)) return nullptr;
  dialog->owned_by_window = true;
  return dialog.release()->m_hWnd;
}

BOOL Move(HWND dialog, const RECT& rect) {
  ModuleDialog* found = FindModuleDialog(dialog);
  if (!found) return FALSE;
  found->MoveWindow(rect);
  return TRUE;
}

BOOL Show(HWND dialog, int command) {
  ModuleDialog* found = FindModuleDialog(dialog);
  if (!found) return FALSE;
  found->ShowWindow(command);
  return TRUE;
}

BOOL Destroy(HWND dialog) {
  ModuleDialog* found = FindModuleDialog(dialog);
  return found ? found->DestroyWindow() : FALSE;
}

constexpr ModuleDialogCalls kCalls{&Create, &Move, &Show, &Destroy};

}  // namespace

const ModuleDialogCalls& ModuleDialogHost() { return kCalls; }

}  // namespace vs
