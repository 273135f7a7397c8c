/*
 * Lays out and paints a frame whose top line is broken by a caption, with or without an icon
 * beside it. Setting the text measures the caption in the current font and fixes the caption and
 * frame rectangles; margin and alignment then move what is already laid out, so font, text, margin
 * and alignment have to come in that order, as both ApplySkin methods do. Painting only reads the
 * stored rectangles. The Ex kind reuses the painting by overriding the caption band, the caption
 * drawing and the margin step.
 */
#include "ui/controls/zr_group_box.h"

#include <algorithm>

#include "ui/toolkit/skin_face.h"

CZRGroupBox::CZRGroupBox() = default;

const vs::MessageMap<CZRGroupBox>& CZRGroupBox::Map() {
  static const vs::MessageMap<CZRGroupBox> map{{
      vs::OnEraseBkgnd<&CZRGroupBox::OnErase>(),
      vs::OnSignal<&CZRGroupBox::OnDestroy>(WM_DESTROY),
  }, &CButton::Map()};
  return map;
}

SIZE CZRGroupBox::MeasureCaption() const {
  vs::DC measure;
  measure.SelectFont(GetFont());
  return measure.GetTextExtent(m_caption);
}

// The frame starts at half the caption's height, so its top line runs through the middle of the
// text. A 60 x 16 caption with margin 10 gets {10, 0, 70, 16} and a frame top of 8. The caption
// goes back to the left here, so an alignment has to be applied again afterwards.
void CZRGroupBox::SetText(const std::string& text, int x, int y, int w, int h) {
  m_caption = text;
  SIZE t = MeasureCaption();
  m_captionRect = RECT{m_margin, 0, m_margin + t.cx, t.cy};
  m_frameRect = RECT{0, t.cy / 2, w, h};
  SetWindowPos(nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  Invalidate();
}

void CZRGroupBox::ApplyFont(int size, BOOL bold) {
  // Only the first change saves the font; a second call would otherwise save the control's own
  // font as the one to restore.
  if (!own_font_) previous_font_ = GetFont();
  vs::LogFont font = GetFont();
  // A size of 0 or less keeps the current font's size and changes only the weight.
  if (size > 0) font = vs::PointFont(size * 10, font.face, bold);
  font.weight = bold ? 700 : 400;
  own_font_ = true;
  SetFont(font, TRUE);
}

void CZRGroupBox::SetTextFont(const std::string& text, int x, int y, int w, int h, int size, BOOL bold) {
  ApplyFont(size, bold);
  SetText(text, x, y, w, h);
}

void CZRGroupBox::SetBorderColors(COLORREF first, COLORREF second) {
  if (first != kKeep) m_first = first;
  if (second != kKeep) m_second = second;
  // One line is drawn only when the first colour is given and the second is kKeep; any other
  // combination goes back to two tones.
  m_single = first != kKeep && second == kKeep;
  Invalidate(FALSE);
}

// Works from the frame and caption widths of the last SetText. For a frame 200 wide, a caption of
// 60 and margin 10, left gives 10, centre 70 and right 130. Values outside 0 to 2 are ignored.
void CZRGroupBox::SetTextAlign(int align) {
  if (align < 0 || align > 2) return;
  int cw = RectWidth(m_captionRect);
  int left = align == 0 ? m_margin
             : align == 1 ? (RectWidth(m_frameRect) - cw) / 2
                          : m_frameRect.right - m_margin - m_frameRect.left - cw;
  m_captionRect = RECT{left, m_captionRect.top, left + cw, m_captionRect.bottom};
  RedrawFrame();
}

void CZRGroupBox::RedrawFrame() {
  RECT client;
  GetClientRect(&client);
  // The strip spans the whole client width, so it covers the caption's old place as well as its
  // new one.
  RECT band{0, 0, client.right, RectHeight(CaptionBand())};
  InvalidateRect(&band, FALSE);
  // The erase handler paints nothing and the text is drawn transparent, so the parent has to
  // repaint the strip to clear the old caption.
  if (CWnd* parent = GetParent()) {
    RECT in_parent = band;
    ClientToScreen(&in_parent);
    parent->ScreenToClient(&in_parent);
    parent->InvalidateRect(&in_parent, FALSE);
  }
}

void CZRGroupBox::DrawCaption(CDC& dc) {
  RECT r = m_captionRect;
  dc.DrawText(m_caption, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

void CZRGroupBox::PaintButton(CDC& dc) {
  if (!m_caption.empty()) {
    dc.SelectFont(GetFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_captionColor);
    // Drawn before its band is cut out of the clip region; afterwards the caption itself would be
    // clipped away.
    DrawCaption(dc);
    // The frame line stops on both sides of the caption.
    dc.ExcludeClipRect(CaptionBand());
  }
  RECT f = m_frameRect;
  if (m_single) {
    dc.FrameRect(f, m_first);
  } else {
    // The second colour goes first, one pixel right and down, so the first colour stays on top
    // where the two lines cross.
    dc.FrameRect(RECT{f.left + 1, f.top + 1, f.right, f.bottom}, m_second);
    dc.FrameRect(RECT{f.left, f.top, f.right - 1, f.bottom - 1}, m_first);
  }
}

void CZRGroupBox::OnDestroy() {
  if (own_font_) SetFont(previous_font_, FALSE);
  own_font_ = false;
  Default();
}

void CZRGroupBox::ApplyFrameSteps(const SkinAttrs& attrs) {
  if (!attrs.Empty("BdrClrs")) {
    auto [first, second] = attrs.Colours("BdrClrs");
    SetBorderColors(first, second);
  }
  if (!attrs.Empty("TextMarg") && attrs.Int("TextMarg") >= 0) {
    ApplyMargin(attrs.Int("TextMarg"));
    RedrawFrame();
  }
  if (!attrs.Empty("TextClr") && attrs.Colour("TextClr") != 0xFFFFFFFF) {
    m_captionColor = attrs.Colour("TextClr");
    RedrawFrame();
  }
}

// Shifts by the difference, so the old m_margin must still be in place: from 10 to 25 the caption
// moves 15 pixels right.
void CZRGroupBox::ApplyMargin(int margin) {
  m_captionRect = OffsetRectBy(m_captionRect, margin - m_margin, 0);
  m_margin = margin;
}

void CZRGroupBoxEx::ApplyMargin(int margin) {
  m_margin = margin;
  UpdateLayout();
}

bool CZRGroupBox::ApplySkin(std::string_view, const SkinAttrs& attrs) {
  POINT at = attrs.Pair("CtrlPoint"), size = attrs.Pair("CtrlSize");
  if (!attrs.Flag("TextBold") && attrs.Int("TextSize") == 0)
    SetText(attrs.Text("Text"), at.x, at.y, size.x, size.y);
  else
    SetTextFont(attrs.Text("Text"), at.x, at.y, size.x, size.y, attrs.Int("TextSize"), attrs.Flag("TextBold"));
  ApplyFrameSteps(attrs);
  if (attrs.Align() >= 0) SetTextAlign(attrs.Align());
  return true;
}

// --- with an icon --------------------------------------------------------------

void CZRGroupBoxEx::SetTextIcon(const std::string& text, vs::Bitmap icon, int x, int y, int w, int h) {
  m_caption = text;
  if (icon.IsNull()) icon_.Clear();
  else icon_.SetPicture(std::move(icon));
  SIZE t = MeasureCaption(), i = icon_.ImageSize();
  int m = m_iconMargin, row = std::max<int>(t.cy, i.cy);
  if (icon_.Loaded()) {
    m_iconRect = MakeRect(m_margin + m, (row - i.cy) / 2, i.cx, i.cy);
    m_captionRect = MakeRect(m_iconRect.right + m, (row - t.cy) / 2, t.cx, t.cy);
    m_bandRect = RECT{m_margin, 0, m_margin + 2 * m + t.cx + i.cx, row};
  } else {
    m_iconRect = RECT{};
    m_captionRect = RECT{m_margin, 0, m_margin + t.cx, t.cy};
    m_bandRect = m_captionRect;
  }
  m_frameRect = RECT{0, row / 2, w, h};
  SetWindowPos(nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  Invalidate();
}

void CZRGroupBoxEx::SetTextIconFont(const std::string& text, vs::Bitmap icon, int x, int y, int w, int h, int size,
                                    BOOL bold) {
  ApplyFont(size, bold);
  SetTextIcon(text, std::move(icon), x, y, w, h);
}

// Moves the rectangles sideways only; widths and tops stay as SetTextIcon set them. Centred in a
// frame 200 wide, the sizes above total 86 and start at 57: icon at 62, text at 83, band 57 to
// 143.
void CZRGroupBoxEx::UpdateLayout() {
  int cw = RectWidth(m_captionRect), iw = icon_.Loaded() ? RectWidth(m_iconRect) : 0, m = m_iconMargin;
  int total = cw + iw + 2 * m;
  int start = m_align == 0 ? m_margin
              : m_align == 1 ? (RectWidth(m_frameRect) - total) / 2
              : m_align == 2 ? m_frameRect.right - m_margin - m_frameRect.left - total
                             : 0;
  auto place = [](RECT r, int left) { return RECT{left, r.top, left + RectWidth(r), r.bottom}; };
  if (m_iconFirst) {
    m_iconRect = place(m_iconRect, start + m);
    m_captionRect = place(m_captionRect, m_iconRect.left + iw + m);
  } else {
    m_captionRect = place(m_captionRect, start);
    m_iconRect = place(m_iconRect, m_captionRect.right + m);
  }
  // Either order yields the start of the group: the icon's left less its margin, or the text's
  // left.
  int left = std::min<int>(m_captionRect.left, m_iconRect.left - m);
  int height = std::max<int>(RectHeight(m_captionRect), RectHeight(m_iconRect));
  m_bandRect = RECT{left, 0, left + total, height};
}

void CZRGroupBoxEx::DrawCaption(CDC& dc) {
  CZRGroupBox::DrawCaption(dc);
  if (icon_.Loaded()) icon_.DrawTransparent(dc, 0, m_iconRect.left, m_iconRect.top);
}

bool CZRGroupBoxEx::ApplySkin(std::string_view, const SkinAttrs& attrs) {
  const vs::Bitmap icon = FirstSkinImage(attrs.Path("BasePath"));
  POINT at = attrs.Pair("CtrlPoint"), size = attrs.Pair("CtrlSize");
  if (!attrs.Flag("TextBold") && attrs.Int("TextSize") == 0)
    SetTextIcon(attrs.Text("Text"), icon, at.x, at.y, size.x, size.y);
  else
    SetTextIconFont(attrs.Text("Text"), icon, at.x, at.y, size.x, size.y, attrs.Int("TextSize"), attrs.Flag("TextBold"));
  ApplyFrameSteps(attrs);
  if (attrs.Align() >= 0) {
    // Kept in a member because each later layout, such as one for a new margin, reads it again.
    m_align = attrs.Align();
    UpdateLayout();
    RedrawFrame();
  }
  if (attrs.Flag("IconRight")) {
    m_iconFirst = 1;
    UpdateLayout();
    RedrawFrame();
    if (!attrs.Empty("IconMarg") && attrs.Int("IconMarg") >= 0) {
      m_iconMargin = attrs.Int("IconMarg");
      UpdateLayout();
      RedrawFrame();
    }
  }
  return true;
}
