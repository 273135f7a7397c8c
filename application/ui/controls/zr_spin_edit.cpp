/*
 * Keeps a decimal number in an edit control within limits, while an up-down control steps it.
 * Typed digits go through OnChar, steps through Step, and leaving the field through OnKillFocus;
 * all judge the text with Validate or GetValue and write it back with SetValue. last_good_ is the
 * value to fall back on, and m_decimals the number of decimals to show. The up-down control holds
 * no value of its own and passes everything to its buddy edit.
 */
#include "ui/controls/zr_spin_edit.h"

#include <algorithm>
#include <cstdio>

#include "win/dialog_service.h"

const vs::MessageMap<CZRSpinEdit>& CZRSpinEdit::Map() {
  static const vs::MessageMap<CZRSpinEdit> map{{
      vs::OnKey<&CZRSpinEdit::OnChar>(WM_CHAR),
      vs::OnWindowChange<&CZRSpinEdit::OnKillFocus>(WM_KILLFOCUS),
  }, &CEdit::Map()};
  return map;
}

std::string CZRSpinEdit::MakeFormat(float value) {
  char shown[64];
  std::snprintf(shown, sizeof shown, "%G", value);
  std::string text = shown;
  std::size_t point = text.find('.');
  if (point != std::string::npos) {
    std::size_t after = text.size() - point - 1;
    // In exponent form only the digits up to the E count: 1.5E+06 has one decimal, not five.
    if (std::size_t e = text.find('E'); e != std::string::npos) after = e - point - 1;
    m_decimals = static_cast<BYTE>(std::max<std::size_t>(m_decimals, std::min<std::size_t>(after, 255)));
  }
  char out[64];
  std::snprintf(out, sizeof out, "%.*f", static_cast<int>(m_decimals), value);
  return out;
}

BOOL CZRSpinEdit::SetValue(float value) {
  if (value > m_max || value < m_min) return FALSE;
  SetWindowText(MakeFormat(value));
  last_good_ = value;
  return TRUE;
}

int CZRSpinEdit::Validate() const {
  std::string text = Text();
  if (text == "+" || text == "-") return kLoneSign;
  float value = 0;
  char rest[2];
  // The extra %1s catches anything after the number: "12x" converts two items and is refused, as
  // is an empty text, which converts none.
  if (std::sscanf(text.c_str(), "%f%1s", &value, rest) != 1) return kNotANumber;
  if (value > m_max || value < m_min) return kOutOfRange;
  return kValid;
}

float CZRSpinEdit::GetValue() const {
  if (Validate() != kValid) return m_min;
  float value = 0;
  std::sscanf(Text().c_str(), "%f", &value);
  return value;
}

void CZRSpinEdit::Step(int delta) {
  // Clamped first, because SetValue refuses a value outside the range and the step would then do
  // nothing.
  float value = std::clamp(GetValue() + m_step * static_cast<float>(delta), m_min, m_max);
  SetValue(value);
}

void CZRSpinEdit::Report(int check) {
  if (!m_messages || (check != kOutOfRange && check != kNotANumber)) return;
  vs::Alert(check == kOutOfRange ? "Given value is out of range.\n" : "Characters must be a number.\n", m_hWnd);
}

bool CZRSpinEdit::OnChar(UINT ch, UINT, UINT) {
  // Editing keys and the point may leave a text to finish; letters and
  // blanks never get in.
  if (ch == VK_BACK || ch == '.') return false;
  if (ch < '0' || ch > '9') return true;
  // Read before the digit goes in. If the text is not valid at this point, this is the minimum.
  float before = GetValue();
  Default();
  int check = Validate();
  if (check == kValid) {
    last_good_ = GetValue();
    // Called only to let m_decimals grow; the text is left as typed so the caret does not jump.
    MakeFormat(last_good_);
    return true;
  }
  if (check == kLoneSign) return true;
  // The digit made it wrong: the value before comes back, selected, and the
  // keys already typed after it are dropped.
  SetValue(before);
  SetSel(0, -1);
  ScrollCaretIntoView();
  MSG queued;
  while (PeekMessage(&queued, m_hWnd, WM_CHAR, WM_CHAR, PM_REMOVE)) {
  }
  Report(check);
  return true;
}

void CZRSpinEdit::OnKillFocus(HWND) {
  Default();
  int check = Validate();
  if (check == kValid) {
    last_good_ = GetValue();
    return;
  }
  // last_good_ may lie outside limits set after it was stored; clamping makes sure SetValue
  // accepts it.
  SetValue(std::clamp(last_good_, m_min, m_max));
  Report(check);
}

const vs::MessageMap<CZRSpinCtrl>& CZRSpinCtrl::Map() {
  static const vs::MessageMap<CZRSpinCtrl> map{{vs::OnReflectNotify<&CZRSpinCtrl::OnDelta>(UDN_DELTAPOS)},
                                                &CSpinButtonCtrl::Map()};
  return map;
}

void CZRSpinCtrl::SetValue(float value) {
  // The middle of the 0 to 1000 that SetRange sets, which leaves room to step both ways.
  SetPos32(500);
  if (CZRSpinEdit* edit = Buddy()) edit->SetValue(value);
}

void CZRSpinCtrl::SetRange(float minimum, float maximum) {
  SetRange32(0, 1000);
  if (CZRSpinEdit* edit = Buddy()) {
    edit->m_min = minimum;
    edit->m_max = maximum;
  }
}

bool CZRSpinCtrl::OnDelta(NMHDR* header, LRESULT* result) {
  // Only the step count is taken from the up-down control; its position is not used.
  if (CZRSpinEdit* edit = Buddy()) edit->Step(reinterpret_cast<NMUPDOWN*>(header)->iDelta);
  *result = 0;
  return true;
}
