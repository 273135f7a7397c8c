// Plays the user's part in a modal property dialog on the headless back-end:
// the steps run one a turn of the message loop while the dialog is the
// active window, and every message box that opens is answered OK with its
// text kept, inside the step whose save opened it.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/dialogs/property_dialog.h"
#include "modal_box_answerer.h"
#include "ui/shell/comm_def_dlg.h"
#include "win/ui_testing.h"

class PropertyDialogDriver {
 public:
  using Step = std::function<void(CPropertyDialog&)>;

  // Runs the dialog with the steps; its modal result. When the steps are
  // done and the dialog is still open, StayedOpen() is true and the driver
  // closes it with kLeftOpen.
  static constexpr int kLeftOpen = -7;
  INT_PTR Run(CPropertyDialog& dialog, std::vector<Step> steps) {
    Reset(&dialog, std::move(steps));
    ModalBoxAnswerer answerer(boxes_);
    Post();
    return dialog.DoModal();
  }
  // Opens a dialog through `open` (a clip's ShowProperty) and plays the
  // steps in whatever property dialog comes up; what `open` answered.
  int RunAround(const std::function<int()>& open, std::vector<Step> steps) {
    Reset(nullptr, std::move(steps));
    ModalBoxAnswerer answerer(boxes_);
    Post();
    return open();
  }
  // The dialog the steps ran in (its template id), 0 when none came.
  UINT SeenTemplate() const { return seen_template_; }
  bool StayedOpen() const { return stayed_open_; }
  const std::vector<std::string>& Boxes() const { return boxes_; }
  bool Finished() const { return next_ >= steps_.size(); }

 private:
  // Each run starts afresh; a turn queued by an earlier run does nothing.
  void Reset(CPropertyDialog* dialog, std::vector<Step> steps) {
    alive_ = std::make_shared<bool>(true);
    dialog_ = dialog;
    steps_ = std::move(steps);
    next_ = 0;
    waited_ = 0;
    stayed_open_ = false;
    seen_template_ = 0;
    boxes_.clear();
  }

  void Post() {
    vs::PostThreadTask([this, alive = std::weak_ptr<bool>(alive_)] {
      if (alive.lock()) Turn();
    });
  }
  void Turn() {
    CWnd* active = CWnd::FromHandle(GetActiveWindow());
    if (!dialog_) dialog_ = dynamic_cast<CPropertyDialog*>(active);
    if (!dialog_ || active != dialog_ || dialog_->EndRequested()) {
      if (++waited_ > 200) return;  // the dialog never came or has gone
      Post();
      return;
    }
    waited_ = 0;
    seen_template_ = dialog_->TemplateId();
    if (next_ >= steps_.size()) {
      stayed_open_ = true;
      dialog_->EndDialog(kLeftOpen);
      return;
    }
    steps_[next_++](*dialog_);
    Post();
  }

  CPropertyDialog* dialog_ = nullptr;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  int waited_ = 0;
  bool stayed_open_ = false;
  UINT seen_template_ = 0;
  std::vector<std::string> boxes_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Types a time into a field as a user does: each of the four fields
// focused, its text selected and replaced.
inline void TypeTime(CTimeEditCtrl& field, const std::string& hh, const std::string& mm, const std::string& ss,
                     const std::string& cc) {
  const std::string parts[4] = {hh, mm, ss, cc};
  for (int i = 0; i < 4; ++i) {
    field.Field(i).SetFocus();
    field.Field(i).SetSel(0, -1);
    vs::testing::TypeText(parts[i]);
  }
}

// The four fields' texts, "hh:mm:ss.cc".
inline std::string ShownTime(const CTimeEditCtrl& field) {
  return field.Field(0).Text() + ":" + field.Field(1).Text() + ":" + field.Field(2).Text() + "." +
         field.Field(3).Text();
}
