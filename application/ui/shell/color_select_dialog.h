// The colour palette of the caption panels: 30 colours in three rows of ten,
// a bar that previews the colour under the pointer, "no colour" (when the
// opener allows it) and "other colour" (the opener then shows the full
// colour chooser). Opened modally under the button that asked for it.
#pragma once
#include <array>
#include <string>

#include "ui/controls/kub_skin_btn.h"
#include "ui/controls/zr_static_ex.h"
#include "ui/toolkit/base_dialog.h"

class CColorSelectDialog : public CBaseDialog {
 public:
  static constexpr UINT kTemplateId = 151;
  enum : UINT { kClose = 1168, kNonColor = 1152, kUserColor = 1153, kLabel = 1326 };
  // Result kinds read by the opener after IDOK (0: nothing chosen).
  enum Kind { kNothing = 0, kPaletteColor = 1, kNoColor = 2, kFreeColor = 3 };
  // The value that means "no colour" throughout the program.
  static constexpr COLORREF kNone = 0xFF00FF;
  static constexpr int kCells = 30, kColumns = 10, kCellSize = 15, kCellPitch = 20;
  static constexpr POINT kFirstCell{14, 52};
  static constexpr RECT kPanelRect{9, 46, 214, 133};
  static constexpr RECT kPreviewRect{14, 112, 210, 127};
  static constexpr COLORREF kPanelOutline = 0x979797, kCellOutline = 0x9F9F9F, kHotInner = 0xFFFFFF,
                            kHotOuter = 0x045CFB, kNoneText = 0x0000FF;
  static const std::array<COLORREF, kCells>& Palette();
  // Cell i's rectangle in client pixels.
  static RECT CellRect(int i);

  CColorSelectDialog(COLORREF current, BOOL allow_none, int x, int y, CWnd* parent = nullptr,
                     AppContext* context = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;  // Enter: IDOK with nothing chosen
  void OnDrawExtra(CDC* mem_dc) override;

  int ResultKind() const { return m_resultKind; }
  COLORREF ResultColor() const { return m_resultColor; }
  COLORREF PreviewColor() const { return m_previewColor; }
  const RECT& HotRect() const { return m_hotRect; }
  const std::string& NoneLabel() const { return m_noneLabel; }

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CColorSelectDialog>& Map();

  CKubSkinBtn m_close, m_nonColor, m_userColor;
  CZRStaticEx m_label;

 private:
  int CellAt(POINT point) const;
  void OnMouseMove(UINT flags, POINT point);
  void OnLButtonDown(UINT flags, POINT point);
  void OnCloseButton() { OnCancel(); }
  void OnNonColor();
  void OnUserColor();

  COLORREF m_current;
  BOOL m_allowNone;
  int m_x, m_y;
  COLORREF m_previewColor;
  RECT m_hotRect{};
  COLORREF m_resultColor = 0;
  int m_resultKind = kNothing;
  std::string m_noneLabel;
};
