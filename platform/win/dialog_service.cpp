/*
 * Sends file, colour and message requests to the dialog service in force and keeps the owner's
 * top-level window disabled meanwhile. The free functions create a guard, ask CurrentDialogService
 * for the target and return its answer; the guard enables the owner again on the way out. Two
 * stored pointers, never deleted here, steer the choice: the one from SetDialogService comes
 * first, the desktop one counts only on the sdl2 backend, and a local cancelling service takes the
 * rest.
 */
#include "win/dialog_service.h"

#include "backend/backend.h"
#include "base/log.h"

namespace vs {

namespace {
DialogService* g_service = nullptr;
DialogService* g_desktop = nullptr;

class CancellingService : public DialogService {
 public:
  FileDialogResult RunFileDialog(const FileDialogRequest& request) override {
    vs::LogWarning("window layer", "no file chooser without a display; \"%s\" is cancelled", request.title.c_str());
    return {};
  }
  ColourResult RunColourDialog(const ColourRequest&) override {
    vs::LogWarning("window layer", "no colour chooser without a display; cancelled");
    return {};
  }
  void Alert(const std::string& text, HWND) override { vs::LogInfo("window layer", "message: %s", text.c_str()); }
};

// Disables the owner's top-level for the time of a chooser.
class OwnerDisabled {
 public:
  explicit OwnerDisabled(HWND owner) {
    CWnd* w = CWnd::FromHandle(owner);
    CWnd* top = w ? w->GetTopLevel() : nullptr;
    // A top-level that is already disabled is not remembered, so a nested guard leaves it disabled
    // and the outer one enables it.
    if (top && top->IsWindowEnabled()) {
      top_ = top->m_hWnd;
      ::EnableWindow(top_, FALSE);
    }
  }
  ~OwnerDisabled() {
    // The owner can be destroyed while the chooser runs, so the handle is checked again.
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

namespace {
// Keeps the request and whether its owner was disabled; the next answer, or
// a cancel.
template <class Request, class Result>
Result Answer(const Request& request, std::vector<Request>& requests, std::deque<Result>& answers,
              std::vector<bool>& owner_disabled) {
  requests.push_back(request);
  CWnd* owner = CWnd::FromHandle(request.owner);
  // Sampled during the call, while the guard of the free RunFileDialog or RunColourDialog still
  // holds. An owner that resolves to no window records false.
  owner_disabled.push_back(owner && owner->GetTopLevel() && !owner->GetTopLevel()->IsWindowEnabled());
  // An empty result has ok false, which callers read as a cancel.
  if (answers.empty()) return {};
  Result answer = answers.front();
  answers.pop_front();
  return answer;
}
}  // namespace

FileDialogResult AnsweringDialogService::RunFileDialog(const FileDialogRequest& request) {
  return Answer(request, file_requests, file_answers, owner_disabled);
}

ColourResult AnsweringDialogService::RunColourDialog(const ColourRequest& request) {
  return Answer(request, colour_requests, colour_answers, owner_disabled);
}

}  // namespace vs
