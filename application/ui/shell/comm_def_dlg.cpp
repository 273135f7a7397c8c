/*
 * Shows a message box with one, two or three skinned buttons. The text comes either from the
 * caller or from a message index, with an optional suffix, and OnInitDialog settles it before the
 * first painting. That method also lays out the buttons from the widths of their pictures and
 * decides whether the text is painted by OnDrawExtra or put into a scrolling edit. Each
 * constructor registers the shared template first.
 */
#include "ui/shell/comm_def_dlg.h"

#include "gfx/dc.h"
#include "ui/toolkit/lang_text.h"
#include "ui/toolkit/skin_image.h"
#include "ui/toolkit/skin_layout.h"

namespace {
constexpr int kWidth = 360, kHeight = 190;
constexpr int kButtonRow = 140;
}  // namespace

void RegisterCommDefTemplate() {
  // Each constructor calls this, and the flag lets only the first call register the template.
  static bool done = false;
  if (done) return;
  done = true;
  vs::DialogTemplate t;
  t.size = SIZE{kWidth, kHeight};
  t.style = WS_POPUP | WS_CLIPCHILDREN;
  t.title = "Vistrel";
  t.font = vs::LogFont{"Tahoma", -13, 400, false, false};
  DWORD button = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
  t.items = {
      {CCommDefDlg::kCloseId, "BUTTON", button, RECT{331, 10, 349, 28}, "x"},
      {CCommDefDlg::kOkId, "BUTTON", button, RECT{100, 140, 178, 166}, "OK"},
      {CCommDefDlg::kCancelId, "BUTTON", button, RECT{182, 140, 260, 166}, "Cancel"},
      {CCommDefDlg::kDiscardId, "BUTTON", button & ~WS_VISIBLE, RECT{140, 140, 218, 166}, "Don't save"},
  };
  vs::RegisterDialogTemplate(CCommDefDlg::kTemplateId, std::move(t));
}

CCommDefDlg::CCommDefDlg(PopMessageIndex index, UINT buttons)
    : CBaseDialog(kTemplateId, nullptr), m_index(index), m_buttons(buttons) {
  RegisterCommDefTemplate();
}

CCommDefDlg::CCommDefDlg(const std::string& suffix, PopMessageIndex index, UINT buttons, CWnd* parent)
    : CBaseDialog(kTemplateId, parent), m_index(index), m_buttons(buttons), m_suffix(suffix) {
  RegisterCommDefTemplate();
}

// Takes a finished text in place of a message index, though line marks in it are still replaced
// when the dialog opens.
CCommDefDlg::CCommDefDlg(const std::string& text, UINT buttons, CWnd* parent)
    : CBaseDialog(kTemplateId, parent), m_buttons(buttons), m_text(text) {
  RegisterCommDefTemplate();
}

BOOL CCommDefDlg::OnInitDialog() {
  m_width = kWidth;
  m_height = kHeight;
  CBaseDialog::OnInitDialog();
  m_close.SubclassDlgItem(kCloseId, this);
  m_ok.SubclassDlgItem(kOkId, this);
  m_cancel.SubclassDlgItem(kCancelId, this);
  m_discard.SubclassDlgItem(kDiscardId, this);

  if (m_background.Load(GetSkinControlBackground(Context(), "//IDD_COMM_DEF"))) {
    const SIZE first = m_background.ImageSize();
    // The area by which the window can be dragged is as large as the background picture, so it is
    // set only once that picture has loaded.
    m_dragRect = RECT{0, 0, first.cx, first.cy};
    m_dragEnabled = TRUE;
  }
  LoadRegionFile(Context().RegionFolder() + "comm_def.rbg");

  std::string buttons = Context().SkinFolder("btn");
  if (m_close.SetImage(buttons + "main_btn_close.KUB")) {
    m_close.MoveTo(331, 10);
    m_close.SetRegionColor(SkinImageKeyColor);
  }
  // With three buttons the OK button carries the save picture, but it keeps its id and handler.
  const bool three = m_buttons == kSaveDiscardCancel;
  bool ok_loaded = m_ok.SetImage(buttons + (three ? "pop_btn_save.KUB" : "pop_btn_check.KUB"));
  bool cancel_loaded = m_cancel.SetImage(buttons + "pop_btn_cancel.KUB");
  if (three) {
    const bool discard_loaded = m_discard.SetImage(buttons + "pop_btn_discard.KUB");
    // Centres the row, where 8 is two gaps of 4. With pictures 78 wide, left is (360 - 234 - 8) /
    // 2 = 59, and the others follow at 141 and 223. The pictures must be set before this, as the
    // widths come from them.
    int left = (kWidth - m_ok.ImageWidth() - m_discard.ImageWidth() - m_cancel.ImageWidth() - 8) / 2;
    m_ok.MoveTo(left, kButtonRow);
    m_discard.MoveTo(left + m_ok.ImageWidth() + 4, kButtonRow);
    m_cancel.MoveTo(left + m_ok.ImageWidth() + 4 + m_discard.ImageWidth() + 4, kButtonRow);
    // The key colour shapes a button by its picture, so it is applied only if that picture loaded.
    if (ok_loaded) m_ok.SetRegionColor(SkinImageKeyColor);
    if (discard_loaded) m_discard.SetRegionColor(SkinImageKeyColor);
    if (cancel_loaded) m_cancel.SetRegionColor(SkinImageKeyColor);
    m_discard.ShowWindow(SW_SHOW);
  } else if (m_buttons == kOkAndCancel) {
    // One gap of 4 here: pictures 78 wide put the buttons at 100 and 182, the same places as in
    // the template.
    int left = (kWidth - m_ok.ImageWidth() - m_cancel.ImageWidth() - 4) / 2;
    m_ok.MoveTo(left, kButtonRow);
    m_cancel.MoveTo(left + m_ok.ImageWidth() + 4, kButtonRow);
    if (ok_loaded) m_ok.SetRegionColor(SkinImageKeyColor);
    if (cancel_loaded) m_cancel.SetRegionColor(SkinImageKeyColor);
  } else if (m_buttons == kOkOnly) {
    m_ok.MoveTo((kWidth - m_ok.ImageWidth()) / 2, kButtonRow);
    if (ok_loaded) m_ok.SetRegionColor(SkinImageKeyColor);
    // The template makes Cancel visible, so the single-button form has to hide it.
    m_cancel.ShowWindow(SW_HIDE);
  }

  // A message index other than 0 replaces any text already held.
  if (m_index != 0) m_text = GetPopMessageText(Context(), m_index);
  m_text = ReplaceLineMarks(m_text, "\n\n");
  // The suffix is added after the line marks are replaced, so whatever it holds, such as a file
  // name, is shown unchanged.
  if (!m_suffix.empty()) m_text += m_suffix;
  // A text taller than the box (a long list of files) scrolls in a
  // read-only edit instead of running out of the box.
  vs::DC measure;
  measure.SelectFont(GetFont());
  RECT needed = kTextRect;
  // DT_CALCRECT draws nothing and only grows the rectangle to the wrapped height. The font and the
  // word breaking must match those in OnDrawExtra, or the measured height would not be the painted
  // one.
  measure.DrawText(m_text, &needed, DT_CALCRECT | DT_WORDBREAK);
  if (RectHeight(needed) > RectHeight(kTextRect) &&
      m_scrolled.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, kTextRect, this, kTextId)) {
    m_scrolled.SetFont(GetFont());
    m_scrolled.SetWindowText(m_text);
    // The keyboard and the wheel scroll it at once.
    m_scrolled.SetFocus();
    // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the
    // focus to the first button.
    return FALSE;
  }
  return TRUE;
}

void CCommDefDlg::OnDrawExtra(CDC* dc) {
  dc->FrameRect(MakeRect(25, 45, 311, 86), RGB(0xFF, 0xFF, 0xFF));
  dc->FrameRect(MakeRect(24, 46, 311, 86), RGB(0xAA, 0xAA, 0xAA));
  // The edit already shows the text. If it was not needed or could not be created, the text is
  // painted here instead.
  if (m_scrolled.m_hWnd) return;
  RECT text = kTextRect;
  dc->SelectFont(GetFont());
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(RGB(0, 0, 0));
  dc->DrawText(m_text, &text, DT_CENTER | DT_VCENTER | DT_WORDBREAK);
}

// The close button and Cancel share one handler, so both give the same answer. Messages not listed
// here go on to the base map.
const vs::MessageMap<CCommDefDlg>& CCommDefDlg::Map() {
  static const vs::MessageMap<CCommDefDlg> map{{
      vs::OnCommand<&CCommDefDlg::OnOkButton>(kOkId),
      vs::OnCommand<&CCommDefDlg::OnCancelButton>(kCloseId),
      vs::OnCommand<&CCommDefDlg::OnCancelButton>(kCancelId),
      vs::OnCommand<&CCommDefDlg::OnDiscardButton>(kDiscardId),
  }, &CBaseDialog::Map()};
  return map;
}
