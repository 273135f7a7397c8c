// Plays a user's steps in a modal dialog on the headless back-end: each step
// runs on its own turn of the message loop while the dialog of the type is
// the active window (the next turn is queued only when the step is done, so
// the pumping inside a click never runs two steps at once), and a thread
// beside the loop answers every common message box OK, keeping its text
// (a box waits in a loop of its own with nothing queued).
#pragma once
#include <functional>
#include <memory>
#include <string>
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
    waited_ = 0;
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
    if (!dialog || dialog->EndRequested()) {
      if (++waited_ < 400) Post();  // not up yet, or a box is in front
      return;
    }
    waited_ = 0;
    if (next_ >= steps_.size()) {
      dialog->EndDialog(kLeftOpen);
      return;
    }
    steps_[next_++](*dialog);
    Post();
  }

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  int waited_ = 0;
  std::vector<std::string> boxes_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
