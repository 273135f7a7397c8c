// The chooser of a speech balloon's tail (left, centre, right), opened
// modally under the caption panel's button at the place the opener gives.
#pragma once
#include "ui/controls/kub_skin_btn.h"
#include "ui/controls/zr_static_ex.h"
#include "ui/toolkit/base_dialog.h"

class CBalloonTailSelectDialog : public CBaseDialog {
 public:
  static constexpr UINT kTemplateId = 546;
  enum : UINT { kClose = 1171, kLeft = 1321, kCenter = 1322, kRight = 1323, kLabel = 1325 };
  enum Tail { kTailLeft = 0, kTailCenter = 1, kTailRight = 2 };

  CBalloonTailSelectDialog(int tail, int x, int y, CWnd* parent = nullptr, AppContext* context = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override {}  // Enter does nothing
  int Tail() const { return m_tail; }
  void OnTailLeft() { Choose(kTailLeft); }
  void OnTailCenter() { Choose(kTailCenter); }
  void OnTailRight() { Choose(kTailRight); }

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CBalloonTailSelectDialog>& Map();

  CKubSkinBtn m_close, m_left, m_center, m_right;
  CZRStaticEx m_label;

 private:
  void Choose(int tail);
  void OnCloseButton() { OnCancel(); }
  int m_tail;
  int m_x, m_y;
};
