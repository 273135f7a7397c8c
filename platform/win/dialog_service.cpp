#include "win/dialog_service.h"

#include <cstdio>

#include "backend/backend.h"

namespace vs {

namespace {
DialogService* g_service = nullptr;
DialogService* g_desktop = nullptr;

class CancellingService : public DialogService {
 public:
  FileDialogResult RunFileDialog(const FileDialogRequest& request) override {
    std::fprintf(stderr, "window layer: no file chooser without a display; \"%s\" is cancelled\n", request.title.c_str());
    return {};
  }
  ColourResult RunColourDialog(const ColourRequest&) override {
    std::fprintf(stderr, "window layer: no colour chooser without a display; cancelled\n");
    return {};
  }
  void Alert(const std::string& text, HWND) override { std::fprintf(stderr, "message: %s", text.c_str()); }
};

// Disables the owner's top-level for the time of a chooser.
class OwnerDisabled {
 public:
  explicit OwnerDisabled(HWND owner) {
    CWnd* w = CWnd::FromHandle(owner);
    CWnd* top = w ? w->GetTopLevel() : nullptr;
    if (top && top->IsWindowEnabled()) {
      top_ = top->m_hWnd;
      ::EnableWindow(top_, FALSE);
    }
  }
  ~OwnerDisabled() {
    if (top_ && IsWindow(top_)) ::EnableWindow(top_, TRUE);
  }

 private:
  HWND top_ = nullptr;
};
}  // namespace

void SetDialogService(DialogService* service) { g_service = service; }
void SetDesktopDialogService(DialogService* service) { g_desktop = service; }

DialogService& CurrentDialogService() {
  if (g_service) return *g_service;
  static CancellingService cancelling;
  Backend* backend = CurrentBackend();
  if (backend && backend->Name() == "sdl2" && g_desktop) return *g_desktop;
  return cancelling;
}

FileDialogResult RunFileDialog(const FileDialogRequest& request) {
  OwnerDisabled guard(request.owner);
  return CurrentDialogService().RunFileDialog(request);
}

ColourResult RunColourDialog(const ColourRequest& request) {
  OwnerDisabled guard(request.owner);
  return CurrentDialogService().RunColourDialog(request);
}

void Alert(const std::string& text, HWND owner) {
  OwnerDisabled guard(owner);
  CurrentDialogService().Alert(text, owner);
}

FileDialogResult AnsweringDialogService::RunFileDialog(const FileDialogRequest& request) {
  file_requests.push_back(request);
  CWnd* owner = CWnd::FromHandle(request.owner);
  owner_disabled.push_back(owner && owner->GetTopLevel() && !owner->GetTopLevel()->IsWindowEnabled());
  if (file_answers.empty()) return {};
  FileDialogResult answer = file_answers.front();
  file_answers.pop_front();
  return answer;
}

ColourResult AnsweringDialogService::RunColourDialog(const ColourRequest& request) {
  colour_requests.push_back(request);
  CWnd* owner = CWnd::FromHandle(request.owner);
  owner_disabled.push_back(owner && owner->GetTopLevel() && !owner->GetTopLevel()->IsWindowEnabled());
  if (colour_answers.empty()) return {};
  ColourResult answer = colour_answers.front();
  colour_answers.pop_front();
  return answer;
}

}  // namespace vs
