/*
 * Runs the style panel of a caption page: it binds the dialog template's controls, turns their
 * state into a CaptionStyle and writes that style into text clips. A change of a control arrives
 * as a command or slider message and ends in PanelChanged, which reads the panel afresh and hands
 * the result to the page's ShowStyle. Stamp takes the same reading for a clip. Controls the
 * template lacks stay unbound, so code that reads them checks m_hWnd first.
 */
#include "ui/panels/picklists/caption_pick_page.h"

#include <algorithm>

#include "clips/clip_durations.h"
#include "ctl/combo_box.h"
#include "ctl/edit.h"
#include "ui/controls/slider_messages.h"
#include "ui/panels/picklists/caption_font_list.h"
#include "ui/panels/picklists/caption_text.h"
#include "ui/panels/picklists/style_panel_area.h"
#include "ui/toolkit/app_context.h"

namespace {
constexpr int kComboHeight = 15;
constexpr int kStyleStep = 22;  // between the toggles and colour buttons
constexpr const char* kSizeLabels[] = {"10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "90%", "100%"};
// Index 4 is "50%". FontHeight turns it into 300 * (1500 + 500 * 4) / 30000 = 35 for a preview 300
// high, so the label is not a share of the frame height.
constexpr int kDefaultSizeIndex = 4;
// Magenta has two roles here: the region colour given to the button images, and the value that
// stands for no colour in a colour button.
constexpr COLORREF kKeyColour = 0xFF00FF;

// Binds a template control to its member when the template has it.
template <typename Control>
bool Bind(Control& control, UINT id, CWnd* page) {
  // The id is tested first, because 0 means the page has no such control; the dialog is then asked
  // for the control before it is subclassed.
  return id != 0 && page->GetDlgItem(static_cast<int>(id)) && control.SubclassDlgItem(id, page);
}

template <typename Button>
void DressButton(Button& button, const std::string& image, int x, int y) {
  // A button whose image cannot be set keeps its template position and gets no region colour.
  if (!button.m_hWnd || !button.SetImage(image)) return;
  button.MoveTo(x, y);
  button.SetRegionColor(kKeyColour);
}
}  // namespace

// Messages without an entry here go on to the map of CEffectSpinPage.
const vs::MessageMap<CCaptionPickPage>& CCaptionPickPage::Map() {
  static const vs::MessageMap<CCaptionPickPage> map{{
      vs::OnPaint<&CCaptionPickPage::OnPaint>(),
      vs::OnMessage<&CCaptionPickPage::OnPanelCommand>(WM_COMMAND),
      vs::OnMessage<&CCaptionPickPage::OnSliderChanging>(WM_SLIDER_POS_CHANGING),
  }, &CEffectSpinPage::Map()};
  return map;
}

CCaptionPickPage::CCaptionPickPage(const PickPageInfo& info, const CaptionPanelLayout& layout)
    : CEffectSpinPage(info), layout_(layout) {}

void CCaptionPickPage::OnPaint(CDC& dc) { PaintStylePanel(dc); }

void CCaptionPickPage::BeforeList() {
  if (Bind(m_fontList, layout_.font_list, this)) {
    m_fontList.MoveWindow(layout_.font_list_at.x, layout_.font_list_at.y, layout_.font_list_width, kComboHeight);
    FillCaptionFontList(m_fontList);
  }
  if (Bind(m_sizeList, layout_.size_list, this)) {
    m_sizeList.MoveWindow(layout_.size_list_at.x, layout_.size_list_at.y, layout_.size_list_width, kComboHeight);
    for (const char* label : kSizeLabels) m_sizeList.AddString(label);
    m_sizeList.SetCurSel(kDefaultSizeIndex);
  }
}

// The style indexes kImages directly, so it must be 0, 1 or 2.
bool CCaptionPickPage::BindToggle(CZRCheckButton& toggle, UINT id, int style, int x) {
  static constexpr const char* kImages[] = {"cmm_cbtn_bold.KUB", "cmm_cbtn_italic.KUB", "cmm_cbtn_underline.KUB"};
  if (!Bind(toggle, id, this)) return false;
  DressButton(toggle, Context().SkinFolder("btn") + kImages[style], x, layout_.style_y);
  toggle.Checked = 0;
  return true;
}

bool CCaptionPickPage::BindColour(CColorBtn& button, UINT id, const char* image, int x, COLORREF colour,
                                  BOOL none_allowed) {
  // The result tells only whether the control was bound; the colour is set even if the image could
  // not be.
  if (!Bind(button, id, this)) return false;
  DressButton(button, Context().SkinFolder("btn") + image, x, layout_.style_y);
  button.SetColor(colour, none_allowed);
  button.Invalidate(FALSE);
  return true;
}

void CCaptionPickPage::SetupControls() {
  AppContext& context = Context();
  CZRCheckButton* toggles[] = {&m_bold, &m_italic, &m_underline};
  const UINT toggle_ids[] = {layout_.bold, layout_.italic, layout_.underline};
  // The index i ties control, id, image and place together, so both arrays must keep the order
  // bold, italic, underline. With bold_x 10 the toggles stand at 10, 32 and 54.
  for (int i = 0; i < 3; ++i) BindToggle(*toggles[i], toggle_ids[i], i, layout_.bold_x + kStyleStep * i);
  const int x = layout_.font_colour_x;
  BindColour(m_fontColor, layout_.font_colour, "cmm_btn_font_color.KUB", x, 0x000000, FALSE);
  BindColour(m_shadowColor, layout_.shadow_colour, "cmm_btn_shadow_color.KUB", x + kStyleStep, kKeyColour, TRUE);
  BindColour(m_thirdColor, layout_.third_colour, "cmm_btn_bg_color.KUB", x + 2 * kStyleStep, 0xE3E0BB, TRUE);
  if (Bind(m_text, layout_.text, this)) {
    m_text.ReportFocus = 1;
    LimitLine(m_text);
  }
  // The label ids must be consecutive in the template; a label_count above the size of m_labels is
  // cut to that size.
  for (int i = 0; i < layout_.label_count && i < static_cast<int>(m_labels.size()); ++i)
    Bind(m_labels[i], layout_.first_label + i, this);
  CreatePreview();
  if (m_slider.Create(layout_.slider, this, kSliderId)) {
    const std::string sliders = context.SkinFolder("slider");
    m_slider.SetChannelImage(sliders + "slider_cut_bg.Kub");
    m_slider.SetThumbImage(sliders + "slider_cut_thumb.Kub");
    m_slider.m_background = 0x2F2F2F;
    m_slider.m_nMin = 0;
    m_slider.m_nMax = layout_.slider_max;
    m_slider.SetPos(layout_.slider_start);
    m_slider.ShowWindow(SW_SHOW);
  }
  // Shows the starting settings in the preview, which has to wait until the controls and the
  // slider hold their first values.
  PanelChanged();
}

// Starts from the defaults of CaptionStyle and overwrites only what a bound control supplies. A
// list without a selection keeps its default too, so the face stays "Arial" and the size index 4.
// Without a slider the opacity is the layout's slider_start, not the struct's 0.
CaptionStyle CCaptionPickPage::PanelStyle() const {
  CaptionStyle style;
  if (m_fontList.m_hWnd && m_fontList.GetCurSel() >= 0) style.face = m_fontList.GetLBText(m_fontList.GetCurSel());
  if (m_sizeList.m_hWnd && m_sizeList.GetCurSel() >= 0) style.size_index = m_sizeList.GetCurSel();
  if (m_bold.m_hWnd) style.bold = m_bold.Checked;
  if (m_italic.m_hWnd) style.italic = m_italic.Checked;
  if (m_underline.m_hWnd) style.underline = m_underline.Checked;
  if (m_fontColor.m_hWnd) style.font_colour = m_fontColor.m_color;
  if (m_shadowColor.m_hWnd) style.shadow_colour = m_shadowColor.m_color;
  if (m_thirdColor.m_hWnd) style.third_colour = m_thirdColor.m_color;
  if (m_text.m_hWnd) style.text = ValidCaptionText(m_text.GetWindowText());
  style.opacity = m_slider.m_hWnd ? m_slider.ValueAtThumb() : layout_.slider_start;
  return style;
}

// The third colour and the opacity are not written here; a page that uses them does so in
// StampCaption.
void CCaptionPickPage::StampStyle(CClipText& clip, const CaptionStyle& style) const {
  clip.SetFontName(style.face);
  // A page without a size list (news) leaves the caption its size.
  if (m_sizeList.m_hWnd) clip.SetFontSize(style.size_index);
  clip.SetBold(style.bold != 0);
  clip.SetItalic(style.italic != 0);
  clip.SetUnderline(style.underline != 0);
  clip.SetFontColor(style.font_colour);
  clip.SetShadowColor(style.shadow_colour);
  clip.SetText(0, StampedCaptionText(style.text, kDefaultText));
  clip.m_tmLength = clip.m_tmOut = CurrentClipDurations().DefaultOf(CLIP_TYPE_TEXT);
}

void CCaptionPickPage::Stamp(CClipBase& clip) {
  auto* text = dynamic_cast<CClipText*>(&clip);
  if (!text) return;
  // One reading of the panel serves both steps, so they agree. StampCaption comes second and can
  // therefore override a shared field.
  const CaptionStyle style = PanelStyle();
  StampStyle(*text, style);
  StampCaption(*text, style);
}

void CCaptionPickPage::BeforeActivation(CClipBase& clip) {
  if (ActivationStampsDuration()) clip.m_tmLength = clip.m_tmOut = CurrentClipDurations().DefaultOf(CLIP_TYPE_TEXT);
}

// Opens the popup 2 pixels right of the button, level with its top, in screen coordinates. A
// cancelled choice leaves the button alone, and picking the current colour again returns false
// without telling the preview.
bool CCaptionPickPage::ChooseColour(CColorBtn& button) {
  if (!choosers_ || !button.m_hWnd) return false;
  RECT r;
  button.GetWindowRect(&r);
  COLORREF chosen = button.m_color;
  if (!choosers_->ChooseColour(button.m_color, button.m_noneAllowed, POINT{r.right + 2, r.top}, &chosen)) return false;
  // The popup offers none only where the button admits it.
  if (chosen == kKeyColour && !button.m_noneAllowed) return false;
  // Compared before SetColor, while the button still holds the old colour.
  const bool changed = chosen != button.m_color;
  button.SetColor(chosen, button.m_noneAllowed);
  button.Invalidate(FALSE);
  if (changed) PanelChanged();
  return changed;
}

// The edit must be bound before this call: its id is recorded only if it has a window, and
// OnPanelCommand reports the limit only for recorded ids.
void CCaptionPickPage::LimitLine(CEdit& edit) {
  LimitCaptionLine(edit);
  if (edit.m_hWnd) line_ids_.push_back(static_cast<UINT>(edit.GetDlgCtrlID()));
}

LRESULT CCaptionPickPage::OnPanelCommand(WPARAM w, LPARAM) {
  // The low word of a WM_COMMAND wParam is the control id and the high word its notification code.
  // Codes of different control classes can share a number, so each is tested together with the ids
  // it applies to.
  const UINT id = LOWORD(w), code = HIWORD(w);
  if (code == EN_MAXTEXT && std::find(line_ids_.begin(), line_ids_.end(), id) != line_ids_.end()) {
    if (choosers_) choosers_->Tell(CaptionLineLimitText(Context()));
    return 0;
  }
  const bool list_change = code == CBN_SELCHANGE && (id == layout_.font_list || id == layout_.size_list);
  const bool text_change = code == EN_CHANGE && id == layout_.text;
  const bool toggle = code == BN_CLICKED && (id == layout_.bold || id == layout_.italic || id == layout_.underline);
  if (list_change || text_change || toggle) {
    PanelChanged();
    return 0;
  }
  CColorBtn* colours[] = {&m_fontColor, &m_shadowColor, &m_thirdColor};
  const UINT colour_ids[] = {layout_.font_colour, layout_.shadow_colour, layout_.third_colour};
  for (int i = 0; i < 3; ++i)
    if (code == BN_CLICKED && colour_ids[i] != 0 && id == colour_ids[i]) {
      ChooseColour(*colours[i]);
      return 0;
    }
  return Default();
}

// The position carried by the message is not used; PanelStyle asks the slider for the value at its
// thumb.
LRESULT CCaptionPickPage::OnSliderChanging(WPARAM, LPARAM) {
  PanelChanged();
  return 0;
}
