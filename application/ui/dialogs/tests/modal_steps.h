// Plays a user's steps in a modal dialog on the headless back-end: each step
// runs on its own turn of the message loop while the dialog of the type is
// the active window (the next turn is queued only when the step is done, so
// the pumping inside a click never runs two steps at once), and a thread
// beside the loop answers every common message box OK, keeping its text
// (a box waits in a loop of its own with nothing queued). Before each step
// the dialog is waited for while it is not in front (not up yet, a box
// over it) or reads in the background (Reading()), up to half a minute.
// A quit posted (the program's end) ends the steps.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "modal_box_answerer.h"
#include "win/ui_testing.h"

template <class Dialog>
class ModalSteps {
 public:
  using Step = std::function<void(Dialog&)>;
  // What the steps leave open is ended with this result.
  static constexpr int kLeftOpen = -7;

  // Queues the steps, runs `open` (which shows the dialog modally) and
  // answers the boxes until it returns; what `open` returned.
  template <class Open>
  auto Run(std::vector<Step> steps, Open&& open) {
    steps_ = std::move(steps);
    next_ = 0;
    last_ = nullptr;
    waiting_since_ = std::chrono::steady_clock::now();
    alive_ = std::make_shared<bool>(true);
    ModalBoxAnswerer answerer(boxes_);
    Post();
    auto result = open();
    *alive_ = false;
    return result;
  }
  const std::vector<std::string>& Boxes() const { return boxes_; }
  bool Finished() const { return next_ >= steps_.size(); }

 private:
  void Post() {
    vs::PostThreadTask([this, alive = alive_] {
      if (*alive) Turn();
    });
  }
  void Turn() {
    auto* dialog = dynamic_cast<Dialog*>(CWnd::FromHandle(GetActiveWindow()));
    const bool front = dialog && !dialog->EndRequested();
    // A dialog that reads a file in the background is waited for, as a user
    // waits for the wait cursor to go.
    bool reading = false;
    if constexpr (requires { dialog->Reading(); }) reading = front && dialog->Reading();
    if (!front || reading) {
      // The program asked to end: nothing more is posted, so that the quit,
      // which waits behind every other message, reaches the loops.
      MSG waiting;
      if (PeekMessage(&waiting, nullptr, 0, 0, PM_NOREMOVE) && waiting.message == WM_QUIT) return;
      // Not up yet, or a box over it, or reading: waited for; once every step
      // is played and their dialog has ended, nothing is.
      auto* last = dynamic_cast<Dialog*>(CWnd::FromHandle(last_));
      if (next_ >= steps_.size() && (!last || last->EndRequested())) return;
      if (std::chrono::steady_clock::now() - waiting_since_ < kLongestWait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Post();
      }
      return;
    }
    if (next_ >= steps_.size()) {
      dialog->EndDialog(kLeftOpen);
      return;
    }
    last_ = dialog->m_hWnd;
    steps_[next_++](*dialog);
    waiting_since_ = std::chrono::steady_clock::now();
    Post();
  }

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  static constexpr std::chrono::seconds kLongestWait{30};
  // The dialog of the last step.
  HWND last_ = nullptr;
  // When the last step was played (or the steps started).
  std::chrono::steady_clock::time_point waiting_since_;
  std::vector<std::string> boxes_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
