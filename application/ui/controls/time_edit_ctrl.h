// Time entry: four two-digit fields (hours : minutes : seconds . hundredths)
// in a window of class "Zentaril_TimeEdit", the separators drawn between
// them. Tab in a field goes to the next one (after the last, the first) with
// its text selected; a field that loses the focus shows its value again with
// two digits, keeping the old value when the number typed is out of range.
// A display-only control shows grey fields that take no focus.
#pragma once
#include "ctl/edit.h"

constexpr UINT WM_TIMEEDIT_NEXTFIELD = WM_USER + 1;

class CTimeEdit : public CEdit {
 public:
  void SetValue(int value);
  int Value() const { return value_; }
  int m_min = 0;
  int m_max = 59;
  BOOL PreTranslateMessage(MSG* msg) override;
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CTimeEdit>& Map();

 private:
  void OnKillFocus(HWND);
  int value_ = 0;
};

class CTimeEditCtrl : public CWnd {
 public:
  static constexpr UINT kFirstField = 1000;
  static constexpr int kMargin = 2, kGap = 2;
  BOOL Create(const RECT& rect, CWnd* parent, UINT id, BOOL display_only);
  CTimeEdit& Field(int index) { return fields_[index]; }
  const CTimeEdit& Field(int index) const { return fields_[index]; }
  // Sets the four fields from milliseconds and reads them back.
  void SetTime(long long ms);
  long long GetTime() const;
  BOOL DisplayOnly() const { return display_only_; }

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CTimeEditCtrl>& Map();

 private:
  int OnCreate();
  void OnPaint(CDC& dc);
  BOOL OnErase(CDC*) { return TRUE; }
  LRESULT OnNextField(WPARAM id, LPARAM);
  CTimeEdit fields_[4];
  BOOL display_only_ = FALSE;
  SIZE char_{}, separator_{};
};
