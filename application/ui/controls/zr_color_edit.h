// The text entry of the skinned dialogs: an edit (one line or several, as
// its template says) with its own background and text colours (another background while it has the focus),
// a two-tone frame that swaps with the focus, a grey read-only look, a
// vertical scroll bar shown only while the text needs it, and, when its
// owner sets ReportFocus, the focus notices WM_EDIT_FOCUSED and
// WM_EDIT_UNFOCUSED posted to the main window (unfocused also when the
// pointer leaves it while it has the focus), so the hot keys rest while the
// user types.
#pragma once
#include "ctl/edit.h"
#include "ui/toolkit/skin_layout.h"

constexpr UINT WM_EDIT_FOCUSED = WM_USER + 170, WM_EDIT_UNFOCUSED = WM_USER + 171;

class CZRColorEdit : public CEdit, public SkinLayoutTarget {
 public:
  CZRColorEdit();
  // Taking over a template's edit keeps its line styles and hides the
  // scroll bar until needed; a read-only one gets the read-only look and is
  // disabled.
  void PreSubclassWindow() override;
  void SetReadOnly();
  bool ScrollBarShown() const { return (GetStyle() & WS_VSCROLL) != 0; }
  // ZRCOLOR_EDIT: Text, place and size (always), TextLimit, ReadOnly.
  bool AcceptsSkinType(std::string_view type) const override { return type == "ZRCOLOR_EDIT"; }
  bool ApplySkin(std::string_view type, const SkinAttrs& attrs) override;

  int ReportFocus = 0;
  COLORREF m_textColor = 0x000000;
  COLORREF m_focusBack = 0xFFFFFF, m_back = 0xFFFFFF;
  COLORREF m_light = 0xE6E6E6, m_dark = 0x808080;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CZRColorEdit>& Map();

 protected:
  COLORREF BackgroundColour() const override;
  COLORREF TextColour() const override { return m_textColor; }

 private:
  void OnPaint(CDC& dc);
  void OnSetFocus(HWND);
  void OnKillFocus(HWND);
  void OnMouseMove(UINT flags, POINT point);
  void OnMouseLeave();
  void OnScrolled();
  void Prepare();
  void PostToMain(UINT message);
  bool focused_ = false;
};
