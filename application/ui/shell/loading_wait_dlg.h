// The loading indicator: a small modeless shaped window owned by the main
// window while files load, with six dots that light up one more every
// 300 ms and start again. It swallows every key press.
#pragma once
#include "ui/toolkit/base_dialog.h"

class CLoadingWaitDlg : public CBaseDialog {
 public:
  static constexpr UINT kTemplateId = 147;
  static constexpr UINT_PTR kTimerId = 100;
  static constexpr UINT kPeriodMs = 300;
  static constexpr int kDots = 6;
  static constexpr int kDotsX = 214, kDotsY = 29, kDotPitch = 6, kDotSize = 4;
  static constexpr COLORREF kDarkDot = RGB(0x23, 0x23, 0x23), kLightDot = RGB(0x83, 0x83, 0x83);

  // Creates and shows the window over the parent at once.
  explicit CLoadingWaitDlg(CWnd* parent, AppContext* context = nullptr);
  ~CLoadingWaitDlg() override;

  BOOL OnInitDialog() override;
  void OnDrawExtra(CDC* mem_dc) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnOK() override {}
  void OnCancel() override {}
  // 0 to 6: how many dots are light.
  int Step() const { return m_step; }

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CLoadingWaitDlg>& Map();

 private:
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  int m_step = 0;
};
