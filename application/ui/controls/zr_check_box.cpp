/*
 * Draws a two-state button from a picture strip and a caption, and passes a check on to linked
 * boxes. The base button's tracker holds the state, which Checked merely refers to, so clicks,
 * links and skins all write the same integer. SetImage and SetTextFont change what is shown
 * without laying it out again; MoveTo must follow them to recompute both rectangles and the window
 * size.
 */
#include "ui/controls/zr_check_box.h"

#include <cstdlib>

#include "ui/toolkit/skin_face.h"

CZRCheckBox::CZRCheckBox()
    : CSkinButton({0}, ButtonStateTracker::CheckRule::kToggle, HoverFrom::kNotice), Checked(Tracker().CheckedValue()) {}

const vs::MessageMap<CZRCheckBox>& CZRCheckBox::Map() {
  static const vs::MessageMap<CZRCheckBox> map{{
      vs::OnReflectCommand<&CZRCheckBox::OnClicked>(BN_CLICKED),
      vs::OnSignal<&CZRCheckBox::OnDestroy>(WM_DESTROY),
  }, &CSkinButton::Map()};
  return map;
}

BOOL CZRCheckBox::SetImage(vs::Bitmap strip) {
  if (strip.IsNull()) return FALSE;
  Face().SetPicture(std::move(strip));
  // One cell is a sixth of the strip: 96 x 16 gives a 16 x 16 glyph.
  glyph_ = RECT{0, 0, Face().ImageSize().cx / 6, Face().ImageSize().cy};
  if (m_hWnd) {
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    Invalidate();
  }
  return TRUE;
}

BOOL CZRCheckBox::SetTextFont(int size, BOOL bold) {
  if (!m_hWnd) return FALSE;
  // Saved on the first call only, so a second change cannot overwrite the font that OnDestroy puts
  // back.
  if (!own_font_) previous_font_ = GetFont();
  // A size of 0 or less keeps the current font and changes only its weight.
  vs::LogFont font = size > 0 ? vs::PointFont(size * 10, GetFont().face, bold) : GetFont();
  font.weight = bold ? 700 : 400;
  own_font_ = true;
  SetFont(font, TRUE);
  return TRUE;
}

vs::LogFont CZRCheckBox::Font() const { return GetFont(); }

void CZRCheckBox::MoveTo(int x, int y) {
  int w = RectWidth(glyph_), h = RectHeight(glyph_);
  // Back to the origin first, or repeated calls would add up the vertical shift made below.
  glyph_ = RECT{0, 0, w, h};
  int height = h;
  if (m_caption.empty()) {
    caption_ = RECT{w, 0, w, h};
    MoveWindow(x, y, w, h, TRUE);
    Invalidate(FALSE);
    return;
  }
  vs::DC measure;
  measure.SelectFont(Font());
  SIZE text = measure.GetTextExtent(m_caption);
  // The shorter of the two is centred on the taller. Glyph 16 and text 13 give d = 2, caption 2 to
  // 15; glyph 13 and text 20 give d = 3, glyph 3 to 16.
  int d = std::abs(h - static_cast<int>(text.cy) + 1) / 2;
  if (h >= text.cy) {
    caption_.top = d;
    caption_.bottom = d + text.cy;
  } else {
    glyph_ = OffsetRectBy(glyph_, 0, d);
    caption_.top = 0;
    caption_.bottom = text.cy;
    height = text.cy;
  }
  caption_.left = glyph_.right + m_textGap;
  caption_.right = caption_.left + text.cx;
  MoveWindow(x, y, caption_.right + m_trailing, height, TRUE);
  Invalidate(FALSE);
}

// The pointer is kept, not owned: the box must be non-null and outlive the link, since OnClicked
// uses it unchecked.
void CZRCheckBox::AddLink(CZRCheckBox* box, int action) { links_.push_back(Link{box, action}); }

int CZRCheckBox::CurrentLook(UINT state) const {
  bool on = Checked != 0;
  // The order of these tests decides when several bits are set: a default button shows its plain
  // cell even while pressed, and focus wins over disabled.
  if (state & ODS_DEFAULT) return on ? 2 : 0;
  if (state & ODS_SELECTED) return on ? 3 : 1;
  if (state & ODS_FOCUS) return on ? 2 : 0;
  if (state & ODS_DISABLED) return on ? 5 : 4;
  return on ? 2 : 0;
}

void CZRCheckBox::DrawItem(DRAWITEMSTRUCT* item) {
  CDC* dc = item->hDC;
  dc->SelectFont(Font());
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor((item->itemState & ODS_DISABLED) ? m_disabledColor : m_captionColor);
  if (Face().Loaded()) Face().DrawCell(*dc, CurrentLook(item->itemState), 6, glyph_, true);
  RECT caption = caption_;
  if (!m_caption.empty()) dc->DrawText(m_caption, &caption, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

void CZRCheckBox::OnClicked() {
  // Unchecking applies no links and so does not re-enable boxes that a check disabled.
  if (Checked != 1) return;
  // Only this box's links; the linked boxes' own links are not followed.
  for (const Link& link : links_) {
    // Writing the state directly sends no click, so two boxes that uncheck each other cannot loop.
    int now = link.box->Checked;
    int wanted = now;
    if (link.action == 0 || link.action == 4) wanted = 0;
    if (link.action == 2 || link.action == 5) wanted = 1;
    if (wanted != now) {
      link.box->Checked = wanted;
      link.box->Invalidate(FALSE);
    }
    if (link.action == 4 || link.action == 5) link.box->EnableWindow(FALSE);
  }
}

void CZRCheckBox::OnDestroy() {
  if (own_font_) SetFont(previous_font_, FALSE);
  own_font_ = false;
  links_.clear();
  Default();
}

bool CZRCheckBox::ApplySkin(std::string_view, const SkinAttrs& attrs) {
  if (vs::Bitmap strip = FirstSkinImage(attrs.Path("BasePath")); !strip.IsNull()) SetImage(strip);
  if (!attrs.Empty("Text")) {
    m_caption = attrs.Text("Text");
    m_textGap = m_trailing = 0;
  }
  if (!attrs.Empty("TextClr")) {
    m_captionColor = attrs.Colour("TextClr");
    m_disabledColor = 0x808080;
  }
  if (!attrs.Empty("ToolTip")) SetToolTipText(attrs.Text("ToolTip"));
  // Set without a click, so the links do not run.
  if (attrs.Flag("Check")) Checked = 1;
  if (attrs.Flag("Disable")) EnableWindow(FALSE);
  // Either key changes the font, as for the labels.
  if (attrs.Int("TextSize") > 0 || attrs.Flag("TextBold")) SetTextFont(attrs.Int("TextSize"), attrs.Flag("TextBold"));
  // Placed last because MoveTo measures the caption in the final font and needs the glyph size
  // from the strip.
  POINT at = attrs.Pair("CtrlPoint");
  MoveTo(at.x, at.y);
  return true;
}
