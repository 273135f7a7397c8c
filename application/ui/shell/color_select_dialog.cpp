/*
 * Draws a palette grid with a preview bar and reports how the user left it. CellRect is the one
 * source of cell geometry for both painting and hit testing, so the two cannot drift apart.
 * Pointer moves update the preview and the hot cell, which OnDrawExtra then paints. Each path that
 * ends with IDOK first sets the result kind, which the opener must check before it uses the
 * colour.
 */
#include "ui/shell/color_select_dialog.h"

#include "ui/toolkit/dialog_templates.h"

namespace {
void Outline(CDC* dc, const RECT& r, COLORREF colour) { dc->FrameRect(r, colour); }
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
}  // namespace

// COLORREF keeps red in the lowest byte, so the literals read blue, green, red: 0x0000CD is a red.
// The order is row by row, as CellRect counts.
const std::array<COLORREF, CColorSelectDialog::kCells>& CColorSelectDialog::Palette() {
  static const std::array<COLORREF, kCells> colours{
      0x6485FA, 0x59B0EA, 0x00FEFE, 0x12D6A9, 0x71B25E, 0x8FB040, 0xAA9772, 0xC18AB2, 0x6962E1, 0xFFFFFF,
      0x0000CD, 0x007EFE, 0x19DBE0, 0x1AC482, 0x3A821A, 0x5A7A13, 0x8B400A, 0x7B1B4C, 0x5B14B0, 0x7D7D7D,
      0x110E70, 0x0E6972, 0x0D4B76, 0x075E4F, 0x244D18, 0x37400C, 0x512E18, 0x53173E, 0x430F59, 0x000000};
  return colours;
}

// Cell 23 is column 3 of row 2, so it starts at x = 14 + 60 = 74 and y = 52 + 40 = 92. A pitch of
// 20 with a size of 15 leaves gaps of five pixels.
RECT CColorSelectDialog::CellRect(int i) {
  const int x = kFirstCell.x + (i % kColumns) * kCellPitch, y = kFirstCell.y + (i / kColumns) * kCellPitch;
  return RECT{x, y, x + kCellSize, y + kCellSize};
}

CColorSelectDialog::CColorSelectDialog(COLORREF current, BOOL allow_none, int x, int y, CWnd* parent,
                                       AppContext* context)
    : CBaseDialog(kTemplateId, parent, context),
      m_current(current),
      m_allowNone(allow_none),
      m_x(x),
      m_y(y),
      m_previewColor(current) {
  RequireDialogTemplate(kTemplateId, context ? *context : ContextOf(parent));
}

const vs::MessageMap<CColorSelectDialog>& CColorSelectDialog::Map() {
  static const vs::MessageMap<CColorSelectDialog> map{{
      vs::OnMouse<&CColorSelectDialog::OnMouseMove>(WM_MOUSEMOVE),
      vs::OnMouse<&CColorSelectDialog::OnLButtonDown>(WM_LBUTTONDOWN),
      vs::OnCommand<&CColorSelectDialog::OnCloseButton>(kClose),
      vs::OnCommand<&CColorSelectDialog::OnNonColor>(kNonColor),
      vs::OnCommand<&CColorSelectDialog::OnUserColor>(kUserColor),
  }, &CBaseDialog::Map()};
  return map;
}

BOOL CColorSelectDialog::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  m_close.SubclassDlgItem(kClose, this);
  m_nonColor.SubclassDlgItem(kNonColor, this);
  m_userColor.SubclassDlgItem(kUserColor, this);
  m_label.SubclassDlgItem(kLabel, this);
  LoadSkinControls(this, "//IDD_COLOR_SELECT_DIALOG");
  RECT r;
  GetWindowRect(&r);
  MoveWindow(m_x, m_y, RectWidth(r), RectHeight(r));
  m_nonColor.EnableWindow(m_allowNone);
  m_noneLabel = GetSkinControlText(Context(), "//COLOR_SELECT_NONE_COLORE");
  if (m_noneLabel.empty()) m_noneLabel = "none color";
  return TRUE;
}

// Returns -1 in the gaps between cells. PtInRect leaves out the right and bottom edges, so a point
// at x = 29 is already outside cell 0.
int CColorSelectDialog::CellAt(POINT point) const {
  for (int i = 0; i < kCells; ++i)
    if (PtInRect(CellRect(i), point)) return i;
  return -1;
}

void CColorSelectDialog::OnMouseMove(UINT, POINT point) {
  const int cell = CellAt(point);
  if (cell < 0) {
    m_hotRect = RECT{};  // the bar keeps the last colour
    return;
  }
  m_previewColor = Palette()[cell];
  const RECT hot = CellRect(cell);
  // Repaints only when the pointer enters another cell, not on each move within one. The panel
  // rectangle holds both the grid and the preview bar, so one invalidation covers both changes.
  if (!SameRect(hot, m_hotRect)) {
    m_hotRect = hot;
    InvalidateRect(&kPanelRect, FALSE);
  }
}

void CColorSelectDialog::OnLButtonDown(UINT flags, POINT point) {
  if (const int cell = CellAt(point); cell >= 0) {
    m_resultColor = Palette()[cell];
    m_resultKind = kPaletteColor;
    EndDialog(IDOK);
    return;
  }
  // A press outside the cells goes to the base class.
  CBaseDialog::OnLButtonDown(flags, point);
}

void CColorSelectDialog::OnNonColor() {
  m_previewColor = kNone;
  m_resultColor = kNone;
  m_resultKind = kNoColor;
  EndDialog(IDOK);
}

// Only the kind is set here; m_resultColor keeps its initial 0 and carries no choice.
void CColorSelectDialog::OnUserColor() {
  m_resultKind = kFreeColor;
  EndDialog(IDOK);
}

void CColorSelectDialog::OnOK() {
  m_resultKind = kNothing;
  EndDialog(IDOK);
}

void CColorSelectDialog::OnDrawExtra(CDC* dc) {
  // The panel fill covers the whole area, so it has to come before the cells, the bar and the hot
  // frame.
  dc->FillSolidRect(kPanelRect, RGB(0xFF, 0xFF, 0xFF));
  Outline(dc, kPanelRect, kPanelOutline);
  for (int i = 0; i < kCells; ++i) {
    const RECT cell = CellRect(i);
    dc->FillSolidRect(cell, Palette()[i]);
    Outline(dc, cell, kCellOutline);
  }
  // kNone is a marker and is written as text only where the opener allows it; otherwise the bar is
  // filled with the value as a plain colour.
  if (m_allowNone && m_previewColor == kNone) {
    RECT bar = kPreviewRect;
    dc->SelectFont(GetFont());
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(kNoneText);
    dc->DrawText(m_noneLabel, &bar, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  } else {
    dc->FillSolidRect(kPreviewRect, m_previewColor);
  }
  Outline(dc, kPreviewRect, kCellOutline);
  // Drawn last so that the inner frame replaces the cell's own outline. The outer frame is one
  // pixel larger on each side and fits in the gap between cells.
  if (!IsRectEmpty(m_hotRect)) {
    Outline(dc, m_hotRect, kHotInner);
    const RECT outer{m_hotRect.left - 1, m_hotRect.top - 1, m_hotRect.right + 1, m_hotRect.bottom + 1};
    Outline(dc, outer, kHotOuter);
  }
}
