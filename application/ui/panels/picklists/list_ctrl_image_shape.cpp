/*
 * Runs a page whose preview, sliders, colour swatch and check boxes together describe one shape.
 * BeforeList binds the preview and shows the first shape, SetupControls makes the sliders and
 * binds the rest, and OnInitDialog links the boxes and sets the colour once the skin is applied.
 * Strip, slider and colour changes then update the preview as the user works. Panel gathers the
 * state from the controls, with a default for an absent slider or swatch.
 */
#include <string>

#include "ui/panels/picklists/list_ctrl_image_shape.h"

#include "clips/clip_image.h"
#include "config/app_config.h"
#include "config/preview_kind.h"
#include "effects/define_effect.h"
#include "ui/controls/list_messages.h"
#include "ui/controls/slider_messages.h"
#include "ui/panels/picklists/style_panel_area.h"
#include "ui/toolkit/app_context.h"

namespace {
constexpr COLORREF kSliderBackground = 0x2F2F2F;
constexpr COLORREF kStartColour = 0xFFFFFF;
constexpr int kOpacityMax = 100, kSpeedMin = 1, kSpeedMax = 50;
// The boxes in id order; "SCALE HALF" (the last) excludes the two before it.
constexpr int kScaleX = 3, kScaleY = 4, kScaleHalf = 5;
constexpr int kUncheck = 0;

template <typename Control>
bool Bind(Control& control, UINT id, CWnd* page) {
  // The item is looked up first, so one missing from the dialog template gives false and is not
  // subclassed; later code tests m_hWnd before it uses such a control.
  return page->GetDlgItem(static_cast<int>(id)) && control.SubclassDlgItem(id, page);
}
}  // namespace

const vs::MessageMap<CListCtrlImageShape>& CListCtrlImageShape::Map() {
  static const vs::MessageMap<CListCtrlImageShape> map{{
      vs::OnPaint<&CListCtrlImageShape::OnPaint>(),
      vs::OnMessage<&CListCtrlImageShape::OnCommand>(WM_COMMAND),
      vs::OnMessage<&CListCtrlImageShape::OnSpinSelChange>(WM_LISTSPIN_SELCHANGE),
      vs::OnMessage<&CListCtrlImageShape::OnSliderChanging>(WM_SLIDER_POS_CHANGING),
      vs::OnMessage<&CListCtrlImageShape::OnShowWindow>(WM_SHOWWINDOW),
  }, &CEffectSpinPage::Map()};
  return map;
}

CClipBase* CListCtrlImageShape::NewTemplate() const { return new CClipImage(); }

bool CListCtrlImageShape::CreateList() {
  if (!CEffectSpinPage::CreateList()) return false;
  // The thumbnails stay with the effect library.
  Strip().m_ownsPictures = FALSE;
  return true;
}

void CListCtrlImageShape::BeforeList() {
  if (!Bind(m_preview, kPreview, this)) return;
  m_preview.MoveWindow(kPreviewRect.left, kPreviewRect.top, RectWidth(kPreviewRect), RectHeight(kPreviewRect));
  const CDefineEffect* library = Library();
  m_preview.m_strFolder = (library ? library->ProgramFolder() : Context().ProgramFolder()) + kDataFolder;
  // With no shape installed the preview shows no picture.
  if (ShowShape(0)) m_preview.ResetPlacement();
}

bool CListCtrlImageShape::ShowShape(int index) {
  const CDefineEffect* library = Library();
  // An index with no entry, such as 0 in an empty category, returns false before the picture is
  // touched.
  if (!HasPreview() || !library || !library->HasEntry(Info().category, index)) return false;
  return m_preview.SetPictureFile(library->GetDataName(Info().category, index));
}

void CListCtrlImageShape::SetupControls() {
  const std::string sliders = Context().SkinFolder("slider");
  struct Slider {
    CZRSlider* slider;
    RECT rect;
    UINT id;
    int min, max, start;
  };
  const Slider made[] = {{&m_opacity, kOpacityRect, kOpacitySlider, 0, kOpacityMax, 0},
                         {&m_speed, kSpeedRect, kSpeedSlider, kSpeedMin, kSpeedMax, kSpeedStart}};
  for (const Slider& s : made) {
    // A slider that cannot be made is left out; the stamp then uses its start.
    if (!s.slider->Create(s.rect, this, s.id)) continue;
    s.slider->SetChannelImage(sliders + "slider_cut_bg.Kub");
    s.slider->SetThumbImage(sliders + "slider_cut_thumb.Kub");
    s.slider->m_background = kSliderBackground;
    s.slider->m_nMin = s.min;
    s.slider->m_nMax = s.max;
    s.slider->SetPos(s.start);
    s.slider->ShowWindow(SW_SHOW);
  }
  Bind(m_reset, kReset, this);
  Bind(m_colour, kColour, this);
  Bind(m_opacityLabel, kOpacityLabel, this);
  Bind(m_speedLabel, kSpeedLabel, this);
  Bind(m_group, kGroup, this);
  // Box i has the control id kFirstOption + i, so the ids must be consecutive and in the order
  // that kScaleX, kScaleY and kScaleHalf index.
  for (size_t i = 0; i < m_options.size(); ++i) Bind(m_options[i], kFirstOption + static_cast<UINT>(i), this);
}

BOOL CListCtrlImageShape::OnInitDialog() {
  CEffectSpinPage::OnInitDialog();
  // After the skin layout, which dresses the boxes and the swatch.
  m_options[kScaleX].AddLink(&m_options[kScaleHalf], kUncheck);
  // The links run both ways between SCALE HALF and each of the two scale boxes, but those two are
  // not linked to each other, so they can be checked together.
  m_options[kScaleY].AddLink(&m_options[kScaleHalf], kUncheck);
  m_options[kScaleHalf].AddLink(&m_options[kScaleX], kUncheck);
  m_options[kScaleHalf].AddLink(&m_options[kScaleY], kUncheck);
  if (m_colour.m_hWnd) {
    m_colour.SetColor(kStartColour, FALSE);
    m_colour.Invalidate(FALSE);
  }
  return TRUE;
}

int CListCtrlImageShape::OptionFlags() const {
  int flags = 0;
  // Box i stands for shape_options::kAll[i], so that table must keep the order of the boxes. With
  // only boxes 0 and 3 checked the result is kAll[0] | kAll[3]; a box without a window adds
  // nothing.
  for (size_t i = 0; i < m_options.size(); ++i)
    if (m_options[i].m_hWnd && m_options[i].Checked) flags |= shape_options::kAll[i];
  return flags;
}

ShapePanel CListCtrlImageShape::Panel() const {
  ShapePanel panel;
  panel.opacity = m_opacity.m_hWnd ? m_opacity.ValueAtThumb() : 0;
  panel.speed = m_speed.m_hWnd ? m_speed.ValueAtThumb() : kSpeedStart;
  panel.flags = OptionFlags();
  panel.colour = m_colour.m_hWnd ? m_colour.m_color : kStartColour;
  // Angle and rectangle come only from a bound preview; otherwise they keep ShapePanel's defaults,
  // so a reader must test has_rect before using rect.
  if (HasPreview()) {
    panel.angle = m_preview.Angle();
    panel.has_rect = true;
    panel.rect = m_preview.GetPosRect();
  }
  return panel;
}

void CListCtrlImageShape::ResetPanel() {
  for (CZRCheckBox& box : m_options)
    if (box.m_hWnd && box.Checked) {
      box.Checked = 0;
      box.Invalidate(FALSE);
    }
  // The colour goes back to white with the rest: the swatch, the preview and
  // the next stamp agree, so what the user sees is what the shape gets.
  if (m_colour.m_hWnd) {
    m_colour.SetColor(kStartColour, FALSE);
    m_colour.Invalidate(FALSE);
  }
  if (HasPreview()) {
    m_preview.ResetPlacement();
    m_preview.SetShapeColor(kStartColour);
  }
  if (m_opacity.m_hWnd) m_opacity.SetPos(0);
  if (m_speed.m_hWnd) m_speed.SetPos(kSpeedStart);
}

void CListCtrlImageShape::ChooseColour() {
  if (!choosers_ || !m_colour.m_hWnd) return;
  RECT r;
  m_colour.GetWindowRect(&r);
  COLORREF chosen = m_colour.m_color;
  // The chooser is placed just right of the swatch in screen coordinates: a right edge of 400
  // gives x 402. A false result leaves the colour as it was.
  if (!choosers_->ChooseColour(m_colour.m_color, FALSE, POINT{r.right + 2, r.top}, &chosen)) return;
  // Compared before SetColor takes the new colour; afterwards the two would be equal and the
  // preview would not be told.
  const bool changed = chosen != m_colour.m_color;
  m_colour.SetColor(chosen, FALSE);
  m_colour.Invalidate(FALSE);
  if (changed && HasPreview()) m_preview.SetShapeColor(chosen);
}

void CListCtrlImageShape::OnPaint(CDC& dc) { PaintStylePanel(dc); }

LRESULT CListCtrlImageShape::OnCommand(WPARAM w, LPARAM) {
  if (HIWORD(w) != BN_CLICKED) return Default();
  switch (LOWORD(w)) {
    case kReset: ResetPanel(); return 0;
    case kColour: ChooseColour(); return 0;
    default: return Default();
  }
}

LRESULT CListCtrlImageShape::OnSpinSelChange(WPARAM index, LPARAM) {
  // The item index is also the library's entry index, so it is passed on unchanged; this handler
  // updates the preview and stamps nothing.
  ShowShape(static_cast<int>(index));
  return 0;
}

LRESULT CListCtrlImageShape::OnSliderChanging(WPARAM id, LPARAM value) {
  if (id != kOpacitySlider || !HasPreview()) return 0;
  // The slider counts towards invisible, the opposite of alpha: 0 gives 1.0, 25 gives 0.75 and 100
  // gives 0.0.
  const float alpha = 1.0f - static_cast<float>(value) / kOpacityMax;
  if (alpha != m_preview.m_fAlpha) {
    m_preview.m_fAlpha = alpha;
    m_preview.Invalidate(FALSE);
  }
  return 0;
}

void CListCtrlImageShape::CaptureBackground() {
  if (HasPreview()) m_preview.CaptureBackground();
}

LRESULT CListCtrlImageShape::OnShowWindow(WPARAM show, LPARAM status) {
  // Over the frame the whole project shows, the user places the shape where
  // it will be.
  const CAppConfig* config = Context().Config();
  // Each show of the page by a ShowWindow call takes a new copy of the frame; with another preview
  // kind, or no config, no capture is made here.
  if (show && status == 0 && config && config->m_nPreviewKind == PREVIEW_PROJECT) CaptureBackground();
  return Default();
}
