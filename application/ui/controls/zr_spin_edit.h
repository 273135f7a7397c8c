// The numeric entry of the options dialog: an edit holding a decimal number
// with a range, a step and a number of decimals that only grows (after 2.5
// a value of 3 shows as 3.0), stepped by its up-down control (CZRSpinCtrl).
// Digits typed are checked at once: one that would leave the range is undone
// and the text selected. Backspace and the point can be typed too, so a
// value can be corrected; what is left when the edit loses the focus must
// be a number in the range, else the last good value comes back. With
// messages on, the user is told why ("Given value is out of range.",
// "Characters must be a number.").
#pragma once
#include <string>

#include "ctl/edit.h"
#include "ctl/spin_button.h"

class CZRSpinEdit : public CEdit {
 public:
  enum Check { kValid = 0, kOutOfRange = 1, kNotANumber = 2, kLoneSign = 3 };
  BOOL SetValue(float value);
  // The number shown; the minimum while the text is not a valid one.
  float GetValue() const;
  int Validate() const;
  void Step(int delta);
  std::string MakeFormat(float value);

  BYTE m_decimals = 0;
  BOOL m_messages = FALSE;
  float m_step = 1.0f;
  float m_min = 0.0f;
  float m_max = 100.0f;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CZRSpinEdit>& Map();

 private:
  bool OnChar(UINT ch, UINT repeat, UINT flags);
  void OnKillFocus(HWND);
  void Report(int check);
  float last_good_ = 0.0f;
};

class CZRSpinCtrl : public CSpinButtonCtrl {
 public:
  void SetValue(float value);
  void SetRange(float minimum, float maximum);
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CZRSpinCtrl>& Map();

 private:
  bool OnDelta(NMHDR* header, LRESULT* result);
  CZRSpinEdit* Buddy() const { return dynamic_cast<CZRSpinEdit*>(GetBuddy()); }
};
