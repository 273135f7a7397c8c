/*
 * Turns mouse drags into a value within a range and draws that value with a channel and a thumb
 * image. The value `pos_` is what is stored; painting and dragging derive the thumb's pixel from
 * it through ValueToPixel, and a drag goes back through PixelToValue. Both conversions read the
 * size and orientation cached by Measure, so Measure has to run whenever the window changes size.
 * The parent learns of changes through posted messages.
 */
#include "ui/controls/kub_skin_slider.h"

#include <algorithm>

#include "ui/controls/stretch_face_image.h"
#include "win/message_map.h"

const vs::MessageMap<CKubSkinSlider>& CKubSkinSlider::Map() {
  static const vs::MessageMap<CKubSkinSlider> map{{
      vs::OnSignal<&CKubSkinSlider::OnCreate>(WM_CREATE),
      vs::OnSize<&CKubSkinSlider::OnSize>(),
      vs::OnEraseBkgnd<&CKubSkinSlider::OnErase>(),
      vs::OnPaint<&CKubSkinSlider::OnPaint>(),
      vs::OnMouse<&CKubSkinSlider::OnLButtonDown>(WM_LBUTTONDOWN),
      vs::OnMouse<&CKubSkinSlider::OnMouseMove>(WM_MOUSEMOVE),
      vs::OnMouse<&CKubSkinSlider::OnLButtonUp>(WM_LBUTTONUP),
      vs::OnTimer<&CKubSkinSlider::OnTimer>(),
  }, &CWnd::Map()};
  return map;
}

CKubSkinSlider::~CKubSkinSlider() { FreeImages(); }

BOOL CKubSkinSlider::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  m_transparent = FALSE;
  vs::RegisterWindowClass("KubSkinSlider", nullptr, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS);
  return CreateEx(0, "KubSkinSlider", "KubSkinSlider", style | WS_CHILD, rect, parent, id);
}

void CKubSkinSlider::Measure() {
  RECT r;
  GetClientRect(&r);
  width_ = RectWidth(r);
  height_ = RectHeight(r);
  vertical_ = height_ > width_;
}

int CKubSkinSlider::OnCreate() {
  Measure();
  // With the default range 0 to 100 a vertical slider starts at its maximum, which is the top
  // pixel; a horizontal one starts at the left.
  pos_ = vertical_ ? 100 : 0;
  return 0;
}

void CKubSkinSlider::PreSubclassWindow() {
  // A window attached by subclassing has already had its WM_CREATE, so size and start value are
  // set here as well.
  Measure();
  if (vertical_) pos_ = 100;
  Invalidate();
}

void CKubSkinSlider::OnSize(UINT, int, int) { Measure(); }

void CKubSkinSlider::SetRange(int minimum, int maximum, BOOL) {
  min_ = minimum;
  max_ = maximum;
  Invalidate(FALSE);
}

void CKubSkinSlider::SetPos(int value) {
  // std::clamp needs its low bound first, so the ends are ordered here; a range given as 100 to 0
  // still turns 150 into 100.
  pos_ = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
  Invalidate(FALSE);
}

bool CKubSkinSlider::SetChannelImage(const std::string& path) {
  channel_.Clear();
  bool ok = channel_.Load(path);
  Invalidate(FALSE);
  return ok;
}

bool CKubSkinSlider::SetThumbImage(const std::string& path) {
  thumb_.Clear();
  bool ok = thumb_.Load(path);
  Invalidate(FALSE);
  return ok;
}

void CKubSkinSlider::SizeToImage() {
  SIZE size = channel_.ImageSize();
  // Without an image there is no size to take, and the window keeps its own.
  if (size.cx <= 0) return;
  SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Measure();
}

void CKubSkinSlider::FreeImages() {
  channel_.Clear();
  thumb_.Clear();
}

// The thumb's centre moves over the length without the insets and one thumb;
// the maximum is at the top of a vertical slider. A slider without room or
// without a range keeps its thumb at the start.
int CKubSkinSlider::ValueToPixel(int value) const {
  SIZE thumb = thumb_.ImageSize();
  // Widened to double before the subtraction, so that ends far apart cannot overflow an int.
  double range = static_cast<double>(max_) - min_;
  if (vertical_) {
    int span = height_ - m_insetTop - m_insetBottom - thumb.cy;
    double part = range != 0 ? (max_ - static_cast<double>(value)) / range : 0;
    return static_cast<int>(m_insetTop + thumb.cy / 2 + part * span);
  }
  // With a width of 120, a thumb of 20, no insets and the range 0 to 100, the span is 100 and
  // value 25 lands on pixel 10 + 25 = 35.
  int span = width_ - m_insetLeft - m_insetRight - thumb.cx;
  double part = range != 0 ? (static_cast<double>(value) - min_) / range : 0;
  return static_cast<int>(m_insetLeft + thumb.cx / 2 + part * span);
}

int CKubSkinSlider::PixelToValue(int pixel) const {
  SIZE thumb = thumb_.ImageSize();
  double range = static_cast<double>(max_) - min_;
  if (vertical_) {
    int span = height_ - m_insetBottom - m_insetTop - thumb.cy;
    // No room to move would mean dividing by zero or a negative span; the answer is then the value
    // at the start of the bar, which is the maximum when vertical.
    if (span <= 0) return max_;
    return static_cast<int>(max_ - static_cast<double>(pixel - thumb.cy / 2 - m_insetTop) / span * range);
  }
  int span = width_ - m_insetRight - m_insetLeft - thumb.cx;
  if (span <= 0) return min_;
  // The inverse of ValueToPixel, truncated: in a width of 120 with a thumb of 20 and the range 0
  // to 10, pixel 39 gives 2.9 and so 2.
  return static_cast<int>(static_cast<double>(pixel - thumb.cx / 2 - m_insetLeft) / span * range + min_);
}

int CKubSkinSlider::ThumbAlong() const {
  SIZE thumb = thumb_.ImageSize();
  return vertical_ ? thumb.cy : thumb.cx;
}

void CKubSkinSlider::Notify(UINT message) const {
  // The value travels in the message because the parent handles it later, when `pos_` may have
  // moved on.
  if (CWnd* parent = GetParent())
    parent->PostMessage(message, static_cast<WPARAM>(GetDlgCtrlID()), static_cast<LPARAM>(pos_));
}

void CKubSkinSlider::OnLButtonDown(UINT flags, POINT point) {
  SetCapture();
  SetFocus();
  // SetFocus runs focus handlers before it returns, and one of them may destroy this window.
  if (!m_hWnd) return;
  dragging_ = true;
  int along = vertical_ ? point.y : point.x;
  int centre = ValueToPixel(pos_);
  // A press on the thumb keeps it where it was grabbed; elsewhere it jumps.
  grab_ = std::abs(along - centre) <= ThumbAlong() / 2 ? along - centre : 0;
  // Handles the press as a first move, so `dragging_` and `grab_` must be set before it. A grabbed
  // thumb yields its own centre and stops there without a notice.
  OnMouseMove(flags, point);
  Invalidate(FALSE);
}

void CKubSkinSlider::OnMouseMove(UINT, POINT point) {
  if (!dragging_) return;
  int half = ThumbAlong() / 2;
  int low = (vertical_ ? m_insetTop : m_insetLeft) + half;
  int high = Length() - (vertical_ ? m_insetBottom : m_insetRight) - half;
  // In a window too short for the thumb `high` falls below `low`; the inner max keeps the bounds
  // valid and pins the thumb at `low`.
  int t = std::clamp((vertical_ ? point.y : point.x) - grab_, low, std::max(low, high));
  // Pixels are compared, not values, so a still pointer does not round the value. With 0 to 1000
  // over a span of 100 and a thumb of 20, value 257 sits on pixel 35, which would convert back to
  // 250.
  if (t == ValueToPixel(pos_)) return;
  pos_ = std::clamp(PixelToValue(t), std::min(min_, max_), std::max(min_, max_));
  Invalidate(FALSE);
  Notify(WM_SKINSLIDER_POS_CHANGING);
}

void CKubSkinSlider::OnLButtonUp(UINT, POINT) {
  // Another window may have taken the capture during the drag, and it must not lose it here.
  if (GetCapture() == m_hWnd) ReleaseCapture();
  dragging_ = false;
  Invalidate(FALSE);
  Notify(WM_SKINSLIDER_POS_CHANGED);
}

void CKubSkinSlider::OnTimer(UINT_PTR id) {
  // Whichever timer fires is stopped at once, so each one causes a single repaint.
  KillTimer(id);
  Invalidate(FALSE);
}

void CKubSkinSlider::OnPaint(CDC& dc) {
  DrawChannel(&dc, &m_transparent);
  // The thumb leaves out its key colour whatever `m_transparent` says; the flag governs just the
  // channel.
  const BOOL transparent = TRUE;
  DrawThumb(&dc, &transparent);
}

void CKubSkinSlider::DrawChannelPart(CDC* dc, int image, const RECT& to, const RECT& from, bool transparent) const {
  StretchFaceImage(*dc, channel_, image, to, &from, transparent);
}

void CKubSkinSlider::DrawChannel(CDC* dc, const BOOL* transparent) {
  if (!channel_.Loaded()) return;
  bool clear = transparent && *transparent;
  SIZE size = channel_.ImageSize();
  RECT client{0, 0, width_, height_};
  // A single image cannot show two parts, so it is stretched over the whole client area.
  if (channel_.ImageCount() < 2) {
    StretchFaceImage(*dc, channel_, 0, client, nullptr, clear);
    return;
  }
  int c = ValueToPixel(pos_);
  if (vertical_) {
    // Image 0 below the thumb, image 1 above it; both leave out 3 rows.
    DrawChannelPart(dc, 0, RECT{0, c, width_, height_}, RECT{0, 0, size.cx, size.cy - 3}, clear);
    DrawChannelPart(dc, 1, RECT{0, 0, width_, c}, RECT{0, 3, size.cx, size.cy}, clear);
  } else {
    // Image 1 left of the thumb, image 0 right of it; both leave out 3 columns.
    DrawChannelPart(dc, 0, RECT{c, 0, width_, height_}, RECT{0, 0, size.cx - 3, size.cy}, clear);
    DrawChannelPart(dc, 1, RECT{0, 0, c, height_}, RECT{0, 0, size.cx - 3, size.cy}, clear);
  }
}

void CKubSkinSlider::DrawThumb(CDC* dc, const BOOL* transparent) {
  if (!thumb_.Loaded()) return;
  // A list with one image keeps showing image 0 during a drag.
  int look = dragging_ && thumb_.ImageCount() > 1 ? 1 : 0;
  SIZE size = thumb_.ImageSize();
  int c = ValueToPixel(pos_);
  int x = vertical_ ? m_insetLeft : c - size.cx / 2;
  int y = vertical_ ? c - size.cy / 2 : m_insetTop;
  if (transparent && *transparent)
    thumb_.DrawTransparent(*dc, look, x, y);
  else
    thumb_.Draw(*dc, look, x, y);
}
