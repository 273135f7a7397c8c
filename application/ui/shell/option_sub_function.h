// The options' first page: the default lengths of new photo, text, image,
// transition and title clips (seconds, in steps of a quarter), the
// timeline's graduation and the move unit of the keyboard moves (5 to 20,
// in steps of 5). Values come from the configuration and go back to it only
// when the dialog saves.
#pragma once
#include <array>

#include "ui/controls/zr_spin_edit.h"
#include "ui/controls/zr_static.h"
#include "win/dialog.h"

class COptionSubFunction : public CDialog {
 public:
  static constexpr UINT kTemplateId = 533;
  enum Row { kPhoto, kText, kImage, kTrans, kTitle, kGraduation, kMoveUnit, kRows };
  struct RowIds {
    UINT edit, spin, label;
  };
  static constexpr std::array<RowIds, kRows> kIds{{{1119, 1120, 1330}, {1121, 1126, 1331}, {1122, 1127, 1332},
                                                  {1123, 1128, 1333}, {1124, 1129, 1334}, {1125, 1130, 1335},
                                                  {1138, 1139, 1336}}};

  BOOL OnInitDialog() override;
  void LoadValues();
  void SaveValues();
  // Neither Escape nor Enter ends a page: the dialog around it decides.
  void OnOK() override {}
  void OnCancel() override {}

  std::array<CZRSpinEdit, kRows> m_edit;
  std::array<CZRSpinCtrl, kRows> m_spin;
  std::array<CZRStatic, kRows> m_label;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<COptionSubFunction>& Map();

 private:
  BOOL OnErase(CDC*) { return TRUE; }
  void OnPaint(CDC& dc);
};

// The page's background (the tab control's page colour).
inline constexpr COLORREF kOptionPageColour = 0xDDDDDD;
