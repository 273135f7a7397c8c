/*
 * Lays out four numeric edits in one custom-painted window and converts between them and
 * milliseconds. Creation measures the font, places the fields and resizes the window, and painting
 * reuses those measurements for the separators. Typed text counts only once its field loses the
 * focus, so GetTime reads the last committed values. Tab travels as a posted message from the
 * field to its parent, which moves the focus.
 */
#include "ui/controls/time_edit_ctrl.h"

#include <cstdio>
#include <cstdlib>

namespace {
constexpr COLORREF kLight = 0xEEEEEE, kDark = 0xB99D7F, kButtonFace = RGB(0xF0, 0xF0, 0xF0);
const vs::LogFont kFont = vs::PointFont(100, "Microsoft Sans Serif");
}  // namespace

const vs::MessageMap<CTimeEdit>& CTimeEdit::Map() {
  static const vs::MessageMap<CTimeEdit> map{{vs::OnWindowChange<&CTimeEdit::OnKillFocus>(WM_KILLFOCUS)},
                                             &CEdit::Map()};
  return map;
}

void CTimeEdit::SetValue(int value) {
  // A negative value becomes a huge unsigned one and fails the upper test. The text is rewritten
  // even after a refusal: 75 typed over 12 in a 0 to 59 field shows 12 again.
  if (static_cast<unsigned>(value) >= static_cast<unsigned>(m_min) &&
      static_cast<unsigned>(value) <= static_cast<unsigned>(m_max))
    value_ = value;
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value_);
  SetWindowText(text);
}

void CTimeEdit::OnKillFocus(HWND) {
  Default();
  // Empty text parses as 0 and comes back as 00.
  SetValue(std::atoi(Text().c_str()));
}

BOOL CTimeEdit::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd == m_hWnd && msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_TIMEEDIT_NEXTFIELD, static_cast<WPARAM>(GetDlgCtrlID()), 0);
    // TRUE swallows the key, so neither the edit nor dialog navigation acts on it as well.
    return TRUE;
  }
  return CEdit::PreTranslateMessage(msg);
}

BOOL CTimeEditCtrl::Create(const RECT& rect, CWnd* parent, UINT id, BOOL display_only) {
  vs::RegisterWindowClass("Zentaril_TimeEdit", nullptr, CS_HREDRAW | CS_VREDRAW);
  // Must precede CreateEx: WM_CREATE runs OnCreate inside that call, and it reads this flag.
  display_only_ = display_only;
  if (!CreateEx(0, "Zentaril_TimeEdit", "", WS_CHILD | WS_VISIBLE, rect, parent, id)) return FALSE;
  return TRUE;
}

const vs::MessageMap<CTimeEditCtrl>& CTimeEditCtrl::Map() {
  static const vs::MessageMap<CTimeEditCtrl> map{{
      vs::OnSignal<&CTimeEditCtrl::OnCreate>(WM_CREATE),
      vs::OnPaint<&CTimeEditCtrl::OnPaint>(),
      vs::OnEraseBkgnd<&CTimeEditCtrl::OnErase>(),
      vs::OnMessage<&CTimeEditCtrl::OnNextField>(WM_TIMEEDIT_NEXTFIELD),
  }, &CWnd::Map()};
  return map;
}

int CTimeEditCtrl::OnCreate() {
  SetFont(kFont, FALSE);
  vs::DC measure;
  measure.SelectFont(kFont);
  char_ = measure.GetTextExtent("A");
  separator_ = measure.GetTextExtent("  :  ");
  int c = char_.cx, h = char_.cy, s = separator_.cx;
  for (int i = 0; i < 4; ++i) {
    CTimeEdit& field = fields_[i];
    // With c = 8 and s = 20 the fields start at x = 2, 42, 82 and 122, each 16 wide.
    RECT r = MakeRect(kMargin + i * (s + 2 * c + 2 * kGap), kMargin, 2 * c, h);
    field.Create(ES_NUMBER | ES_RIGHT | WS_VISIBLE | WS_TABSTOP, r, this, kFirstField + static_cast<UINT>(i));
    field.SetFont(kFont, TRUE);
    field.SetMargins(1, 0);
    if (i == 3) field.m_max = 99;
    field.SetValue(0);
    if (display_only_) field.EnableWindow(FALSE);
  }
  // The caller's size is replaced, its position kept. With the same numbers the width is 64 + 60 +
  // 12 + 4 = 140.
  SetWindowPos(nullptr, 0, 0, 8 * c + 3 * s + 6 * kGap + 2 * kMargin, h + 2 * kMargin, SWP_NOMOVE | SWP_NOZORDER);
  return 0;
}

void CTimeEditCtrl::OnPaint(CDC& dc) {
  RECT r;
  GetClientRect(&r);
  COLORREF back = display_only_ ? kButtonFace : 0xFFFFFF;
  // OnErase paints nothing, so this fill is the background; the two frames then take up the
  // kMargin pixels around the fields.
  dc.FillSolidRect(r, back);
  dc.FrameRect(r, display_only_ ? kDark : kLight);
  dc.FrameRect(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, display_only_ ? kLight : kDark);
  dc.SelectFont(kFont);
  dc.SetBkMode(OPAQUE);
  dc.SetBkColor(back);
  dc.SetTextColor(0);
  int c = char_.cx, s = separator_.cx;
  for (int i = 0; i < 3; ++i) {
    RECT sep = MakeRect(kMargin + i * s + 2 * (i + 1) * c + (2 * i + 1) * kGap, kMargin, s + 2 * kGap, separator_.cy);
    dc.DrawText(i == 2 ? "  .  " : "  :  ", &sep, DT_CENTER | DT_SINGLELINE);
  }
}

LRESULT CTimeEditCtrl::OnNextField(WPARAM id, LPARAM) {
  UINT next = static_cast<UINT>(id) + 1;
  // Ids run on from kFirstField in field order, so 1003 + 1 wraps to 1000.
  if (next > kFirstField + 3) next = kFirstField;
  CTimeEdit& field = fields_[next - kFirstField];
  field.SetFocus();
  field.SetSel(0, 2);
  field.SendMessage(EM_SCROLLCARET);
  return 0;
}

void CTimeEditCtrl::SetTime(long long ms) {
  if (ms < 0) ms = 0;
  fields_[0].SetValue(static_cast<int>(ms / 3600000));
  fields_[1].SetValue(static_cast<int>(ms / 60000 % 60));
  fields_[2].SetValue(static_cast<int>(ms / 1000 % 60));
  // 3723456 ms gives 01:02:03.45; the last 6 ms are dropped, so GetTime returns 3723450.
  fields_[3].SetValue(static_cast<int>(ms / 10 % 100));
}

long long CTimeEditCtrl::GetTime() const {
  return fields_[0].Value() * 3600000LL + fields_[1].Value() * 60000LL + fields_[2].Value() * 1000LL +
         fields_[3].Value() * 10LL;
}
