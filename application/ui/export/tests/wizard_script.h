// A user's steps through the modal save wizard: each step runs on a turn
// of the message loop once the window it needs (the wizard, or a message
// box over it) is the active one, then the next step waits for its own.
// Between turns a step may let time pass on the manual clock, so the
// progress page's timers run.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ui/export/save_main_dlg.h"
#include "ui/shell/comm_def_dlg.h"
#include "win/ui_testing.h"
#include "win/wnd.h"

class WizardScript {
 public:
  // `advance_ms` of manual time pass on every turn a step waits.
  explicit WizardScript(std::uint64_t advance_ms = 0, int tries = 400) : advance_ms_(advance_ms), tries_(tries) {}

  void Wizard(std::function<void(CSaveMainDlg&)> act) {
    steps_.push_back([act](CWnd* active) {
      auto* wizard = dynamic_cast<CSaveMainDlg*>(active);
      if (!wizard || wizard->EndRequested()) return false;
      vs::testing::PumpUntilIdle();
      act(*wizard);
      return true;
    });
  }
  // Waits until `ready` holds on the wizard, then acts.
  void WizardWhen(std::function<bool(CSaveMainDlg&)> ready, std::function<void(CSaveMainDlg&)> act) {
    steps_.push_back([ready, act](CWnd* active) {
      auto* wizard = dynamic_cast<CSaveMainDlg*>(active);
      if (!wizard || wizard->EndRequested() || !ready(*wizard)) return false;
      act(*wizard);
      return true;
    });
  }
  // Answers the next message box; its text is kept.
  void Box(INT_PTR answer) {
    steps_.push_back([this, answer](CWnd* active) {
      auto* box = dynamic_cast<CCommDefDlg*>(active);
      if (!box || box->EndRequested()) return false;
      box_texts_.push_back(box->Text());
      box->EndDialog(static_cast<int>(answer));
      return true;
    });
  }

  void Start() { Post(); }
  bool Finished() const { return next_ >= steps_.size(); }
  std::size_t StepReached() const { return next_; }
  const std::vector<std::string>& BoxTexts() const { return box_texts_; }

 private:
  void Post() {
    vs::PostThreadTask([this] { Turn(); });
  }
  void Turn() {
    if (Finished()) return;
    if (steps_[next_](CWnd::FromHandle(GetActiveWindow()))) {
      ++next_;
      waited_ = 0;
    } else if (++waited_ > tries_) {
      // The step's window never came: close whatever is modal so the test
      // ends and reports the step.
      if (auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandle(GetActiveWindow()))) dialog->EndDialog(-3);
      return;
    } else if (advance_ms_) {
      vs::testing::Advance(advance_ms_);
    }
    if (!Finished()) Post();
  }

  std::vector<std::function<bool(CWnd*)>> steps_;
  std::vector<std::string> box_texts_;
  std::size_t next_ = 0;
  int waited_ = 0;
  std::uint64_t advance_ms_;
  int tries_;
};
