// The flat combo box: the platform's combo box with a one-pixel frame and a
// grey arrow button painted over it, the button lit while hovered and sunk
// while pressed, and a drop list's choice written in its text area; keys other than Tab, Up and Down never reach it, so a
// letter typed into a font list changes nothing (Enter and Escape of a closed list go to its dialog).
#pragma once
#include "ctl/combo_box.h"
#include "ui/toolkit/skin_layout.h"

class CKubComboBox : public CComboBox, public SkinLayoutTarget {
 public:
  enum ButtonState { kNormal = 1, kHover = 2, kPressed = 3 };
  CKubComboBox();
  void DrawFlat(CDC* dc, int state);
  int ButtonStateNow() const { return state_; }
  BOOL PreTranslateMessage(MSG* msg) override;
  // KUBCOMBO_BOX: placed at CtrlPoint, CtrlSize's width, list height 100; Disable.
  bool AcceptsSkinType(std::string_view type) const override { return type == "KUBCOMBO_BOX"; }
  bool ApplySkin(std::string_view type, const SkinAttrs& attrs) override;

  COLORREF m_highlight, m_shadow, m_button = 0xAFAFAF, m_hover = 0x7A7A7A, m_frame, m_background;
  int m_arrowWidth;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CKubComboBox>& Map();

 private:
  void OnPaint(CDC& dc);
  // The chosen item's text of a drop list, in its text area.
  void DrawChoice(CDC* dc, RECT text, bool enabled);
  BOOL OnErase(CDC* dc);
  void OnButtonDown(UINT flags, POINT point);
  void OnButtonUp(UINT flags, POINT point);
  void OnMouseMove(UINT flags, POINT point);
  LRESULT OnMouseHover(WPARAM, LPARAM point);
  LRESULT OnMouseLeave(WPARAM, LPARAM);
  RECT HitArea() const;
  void SetButtonState(int state);
  int state_ = kNormal;
};
