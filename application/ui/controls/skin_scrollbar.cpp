/*
 * Draws a scroll bar from a skin bitmap and keeps its geometry as the owner sends it. SetBitmap
 * derives the cell size, which decides both the bar's thickness and where each part's picture
 * lies, so nothing is drawn before it. OnSetInfo changes the geometry and can ask for a repaint;
 * DrawPart then takes a part's place from GetPartRect and its source from GetSkinCell, and copies,
 * tiles or stretches one onto the other.
 */
#include "ui/controls/skin_scrollbar.h"

#include <algorithm>

#include "ui/toolkit/app_context.h"
#include "ui/toolkit/skin_face.h"

const vs::MessageMap<CSkinscrollbar>& CSkinscrollbar::Map() {
  static const vs::MessageMap<CSkinscrollbar> map{{vs::OnMessage<&CSkinscrollbar::OnSetInfo>(SBM_SETSCROLLINFO)},
                                                  &CScrollBar::Map()};
  return map;
}

vs::Bitmap ScrollBarSkin(const AppContext& context) {
  return FirstSkinImage(context.SkinFolder("ctrl") + "cmm_scrollbar.KUB");
}

void CSkinscrollbar::SetBitmap(const vs::Bitmap& skin) {
  skin_ = skin;
  // A skin 144 pixels wide gives cells of 144 / 9 = 16. A null skin gives 0, which DrawPart takes
  // as nothing to draw.
  cell_ = skin.IsNull() ? 0 : skin.Width() / 9;
  cell_height_ = skin.IsNull() ? 0 : skin.Height() / 3;
  if (!m_hWnd) return;
  RECT r;
  GetWindowRect(&r);
  // GetWindowRect answers in screen coordinates, but MoveWindow places a child in its parent's
  // client coordinates. The length is kept; only the thickness changes.
  if (CWnd* parent = GetParent()) parent->ScreenToClient(&r);
  if (IsVertical()) MoveWindow(r.left, r.top, cell_, RectHeight(r), TRUE);
  else MoveWindow(r.left, r.top, RectWidth(r), cell_, TRUE);
}

LRESULT CSkinscrollbar::OnSetInfo(WPARAM redraw, LPARAM lparam) {
  // Kept as given, as the skinned bar always has.
  const auto* info = reinterpret_cast<const SCROLLINFO*>(lparam);
  if (!info) return 0;
  if (info->fMask & SIF_RANGE) geometry_.min = info->nMin, geometry_.max = info->nMax;
  // nPage is unsigned, so the cap keeps a huge page from turning negative as an int.
  if (info->fMask & SIF_PAGE) geometry_.page = static_cast<int>(std::min<UINT>(info->nPage, 0x7FFFFFFF));
  if (info->fMask & SIF_POS) geometry_.pos = info->nPos;
  if (redraw) Invalidate(FALSE);
  return 1;
}

RECT CSkinscrollbar::GetSkinCell(int part, int look) const {
  int column = part == kScrollFirstArrow ? 0 : part == kScrollSecondArrow ? 1
             : (part == kScrollTrackBefore || part == kScrollTrackAfter) ? 3 : part == kScrollThumb ? 2 : 0;
  // With cells of 16, the pressed thumb (look 2) of a horizontal bar is column 2 + 4 = 6, so its
  // source starts at 96, 32.
  if (!IsVertical()) column += 4;
  return MakeRect(cell_ * column, cell_ * look, cell_, cell_);
}

void CSkinscrollbar::TileBlt(CDC& dc, const RECT& dest, const RECT& source) {
  vs::DC src(skin_);
  int sw = RectWidth(source), sh = RectHeight(source);
  if (sw <= 0 || sh <= 0) return;
  // The last row and column are cut to the room left: a 10 pixel tile over 34 pixels goes 10, 10,
  // 10, 4.
  for (int y = dest.top; y < dest.bottom; y += sh)
    for (int x = dest.left; x < dest.right; x += sw)
      dc.BitBlt(x, y, std::min<int>(sw, dest.right - x), std::min<int>(sh, dest.bottom - y), src, source.left, source.top);
}

void CSkinscrollbar::DrawThumb(CDC& dc, const RECT& dest, const RECT& source) {
  if (IsRectEmpty(dest)) return;
  vs::DC src(skin_);
  constexpr int kEnd = 3;
  if (IsVertical()) {
    dc.BitBlt(dest.left, dest.top, RectWidth(dest), kEnd, src, source.left, source.top);
    dc.BitBlt(dest.left, dest.bottom - kEnd, RectWidth(dest), kEnd, src, source.left, source.bottom - kEnd);
    // A thumb of 6 pixels or less has no middle, and the tiling loops then do nothing.
    TileBlt(dc, RECT{dest.left, dest.top + kEnd, dest.right, dest.bottom - kEnd},
            RECT{source.left, source.top + kEnd, source.right, source.bottom - kEnd});
  } else {
    dc.BitBlt(dest.left, dest.top, kEnd, RectHeight(dest), src, source.left, source.top);
    dc.BitBlt(dest.right - kEnd, dest.top, kEnd, RectHeight(dest), src, source.right - kEnd, source.top);
    TileBlt(dc, RECT{dest.left + kEnd, dest.top, dest.right - kEnd, dest.bottom},
            RECT{source.left + kEnd, source.top, source.right - kEnd, source.bottom});
  }
}

void CSkinscrollbar::DrawPart(CDC& dc, int part, int look) {
  if (skin_.IsNull() || cell_ <= 0) return;
  RECT dest = GetPartRect(part);
  if (IsRectEmpty(dest)) return;
  RECT source = GetSkinCell(part, part == kScrollTrackBefore || part == kScrollTrackAfter ? 0 : look);
  if (part == kScrollThumb) return DrawThumb(dc, dest, source);
  if (part == kScrollTrackBefore || part == kScrollTrackAfter) return TileBlt(dc, dest, source);
  vs::DC src(skin_);
  if (RectWidth(dest) == cell_ && RectHeight(dest) == cell_)
    dc.BitBlt(dest.left, dest.top, cell_, cell_, src, source.left, source.top);
  else
    dc.StretchBlt(dest.left, dest.top, RectWidth(dest), RectHeight(dest), src, source.left, source.top, cell_, cell_);
}
