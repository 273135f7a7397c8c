// The tool tip of a skinned button: made on the first successful set-text
// call, fed every message the button pre-translates, and given its text
// again when the hover state changes. Its text cannot change afterwards.
#pragma once
#include <memory>
#include <string>

#include "ctl/tooltip.h"

class CSkinToolTip {
 public:
  // Works once: 1 when the tip and its tool were made, 0 on failure and on
  // every later call.
  BOOL SetText(CWnd* owner, const std::string& text);
  void Relay(const MSG* msg) {
    if (tip_) tip_->RelayEvent(msg);
  }
  void Refresh(CWnd* owner) {
    if (tip_) tip_->UpdateTipText(text_, owner);
  }
  void Destroy() {
    if (tip_) tip_->DestroyWindow();
  }
  CToolTipCtrl* Control() const { return tip_.get(); }

 private:
  std::unique_ptr<CToolTipCtrl> tip_;
  std::string text_;
  BOOL created_ = FALSE;
};
