// A radio-like image button with five states (normal, hover, pressed,
// checked, disabled; the image index is the state). A click leaves it
// checked; buttons of a group uncheck each other.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ctl/button.h"
#include "ui/toolkit/load_sprite.h"
#include "ui/toolkit/skin_tool_tip.h"

class CZRGroupHoverButton;

class CZRHoverButton : public CButton {
 public:
  enum State { kNormal = 0, kHover = 1, kPressed = 2, kChecked = 3, kDisabled = 4 };

  BOOL SetImage(const std::string& path);
  void MoveTo(int x, int y);
  BOOL SetRegionColor(COLORREF key);
  BOOL SetToolTipText(const std::string& text);
  int SetState(int state);

  void DrawItem(DRAWITEMSTRUCT* item) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  int m_state = kNormal;
  CZRGroupHoverButton* m_group = nullptr;
  CToolTipCtrl* ToolTip() const { return tooltip_.Control(); }

 private:
  bool Inside(LPARAM lparam) const;
  CLoadSprite images_;
  int width_ = 1, height_ = 1;
  BOOL loaded_ = FALSE;
  bool entered_ = false;
  bool pressing_ = false;
  CSkinToolTip tooltip_;
};

// The members are the owner's buttons; neither side owns the other.
class CZRGroupHoverButton {
 public:
  void Add(CZRHoverButton* button) {
    members_.push_back(button);
    button->m_group = this;
  }
  void UncheckOthers(CZRHoverButton* checked);
  int GetCheckedIndex() const;

 private:
  std::vector<CZRHoverButton*> members_;
};
