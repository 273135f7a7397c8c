// A user's steps through a modal wizard (the save wizard, the upload
// wizard): each step runs on a turn of the message loop once the window it
// needs (the wizard, or a message box over it) is the active one, then the
// next step waits for its own.
// Between turns a step may let time pass on the manual clock, so the
// progress page's timers run.
#pragma once
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "ui/export/save_main_dlg.h"
#include "ui/shell/comm_def_dlg.h"
#include "win/ui_testing.h"
#include "win/wnd.h"

template <class Host>
class BasicWizardScript {
  // With a manual clock the script runs on a timer of its own: timers come
  // only when no posted task waits, so turns posted one after the other
  // would starve the progress page's timers.
  class TurnTimer : public CWnd {
   public:
    explicit TurnTimer(BasicWizardScript& script) : script_(script) {}
    const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
    static const vs::MessageMap<TurnTimer>& Map() {
      static const vs::MessageMap<TurnTimer> map{{vs::OnTimer<&TurnTimer::OnTimer>()}, &CWnd::Map()};
      return map;
    }

   private:
    void OnTimer(UINT_PTR) { script_.Turn(); }
    BasicWizardScript& script_;
  };

 public:
  // `advance_ms` of the manual clock (and `sleep_ms` of real time, for the
  // engine) pass on every turn a step waits.
  explicit BasicWizardScript(vs::ManualClock* clock = nullptr, std::uint64_t advance_ms = 0, int tries = 400,
                             int sleep_ms = 0)
      : clock_(clock), advance_ms_(advance_ms), tries_(tries), sleep_ms_(sleep_ms) {}
  // Runs on every turn the wizard is the active window.
  std::function<void(Host&)> OnTurn;

  void Wizard(std::function<void(Host&)> act) {
    steps_.push_back([act](CWnd* active) {
      auto* wizard = dynamic_cast<Host*>(active);
      if (!wizard || wizard->EndRequested()) return false;
      vs::testing::PumpUntilIdle();
      act(*wizard);
      return true;
    });
  }
  // Waits until `ready` holds on the wizard, then acts.
  void WizardWhen(std::function<bool(Host&)> ready, std::function<void(Host&)> act) {
    steps_.push_back([ready, act](CWnd* active) {
      auto* wizard = dynamic_cast<Host*>(active);
      if (!wizard || wizard->EndRequested() || !ready(*wizard)) return false;
      act(*wizard);
      return true;
    });
  }
  // Answers the next message box; its text is kept. `seen` runs first,
  // while the box is up.
  void Box(INT_PTR answer, std::function<void()> seen = nullptr) {
    steps_.push_back([this, answer, seen](CWnd* active) {
      auto* box = dynamic_cast<CCommDefDlg*>(active);
      if (!box || box->EndRequested()) return false;
      if (seen) seen();
      box_texts_.push_back(box->Text());
      box->EndDialog(static_cast<int>(answer));
      return true;
    });
  }

  // Lets time pass until the wizard has closed by itself.
  void UntilClosed() {
    until_closed_ = true;
    steps_.push_back([](CWnd* active) { return !dynamic_cast<Host*>(active) && !dynamic_cast<CCommDefDlg*>(active); });
  }

  ~BasicWizardScript() {
    if (timer_.m_hWnd) timer_.DestroyWindow();
  }

  void Start() {
    if (clock_) {
      timer_.CreateEx(0, "", "", WS_POPUP, RECT{0, 0, 1, 1}, nullptr, 0);
      timer_.SetTimer(1, static_cast<UINT>(advance_ms_));
    }
    Post();
  }
  bool Finished() const { return next_ >= steps_.size() || (until_closed_ && next_ + 1 == steps_.size()); }
  std::size_t StepReached() const { return next_; }
  const std::vector<std::string>& BoxTexts() const { return box_texts_; }

 private:
  // A turn still queued when the script is gone does nothing.
  void Post() {
    vs::PostThreadTask([this, alive = std::weak_ptr<bool>(alive_)] {
      if (alive.lock()) Turn();
    });
  }
  void Turn() {
    if (next_ >= steps_.size()) return;
    CWnd* active = CWnd::FromHandle(GetActiveWindow());
    if (auto* wizard = dynamic_cast<Host*>(active); wizard && OnTurn) OnTurn(*wizard);
    if (steps_[next_](active)) {
      ++next_;
      waited_ = 0;
      if (next_ < steps_.size()) Post();
      if (next_ >= steps_.size() && timer_.m_hWnd) timer_.KillTimer(1);
      return;
    }
    if (++waited_ > tries_) {
      // The step's window never came: close whatever is modal so the test
      // ends and reports the step.
      std::fprintf(stderr, "wizard script: step %zu found no window (active %p)\n", next_, static_cast<void*>(active));
      if (auto* dialog = dynamic_cast<CDialog*>(active)) dialog->EndDialog(-3);
      // A message box ended so leaves its wizard under it: a later turn
      // ends that too.
      if (!dynamic_cast<CCommDefDlg*>(active)) {
        if (timer_.m_hWnd) timer_.KillTimer(1);
        return;
      }
    }
    if (!clock_) {
      Post();
      return;
    }
    // Time passes; the loop then fires what came due, this script's next
    // turn among them (also inside a message box that a timer opened).
    if (sleep_ms_) std::this_thread::sleep_for(std::chrono::milliseconds(sleep_ms_));
    clock_->Advance(advance_ms_);
  }

  std::vector<std::function<bool(CWnd*)>> steps_;
  std::vector<std::string> box_texts_;
  std::size_t next_ = 0;
  int waited_ = 0;
  bool until_closed_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  TurnTimer timer_{*this};
  vs::ManualClock* clock_;
  std::uint64_t advance_ms_;
  int tries_;
  int sleep_ms_;
};

using WizardScript = BasicWizardScript<CSaveMainDlg>;
