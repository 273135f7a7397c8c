/*
 * Shows a picture over a captured frame and lets the pointer move, resize, mirror and rotate it.
 * The state is an unrotated rectangle, picture_, whose edges may be reversed, plus angle_; the
 * upright bounds and the eight handles are derived from these and serve both painting and hit
 * testing. Moves without a drag choose the mode, a press starts the drag in that mode, and further
 * moves change the rectangle or angle until release or loss of capture. Code that changes picture_
 * or angle_ must call UpdateHandles before the next paint or hit test.
 */
#include "ui/controls/zr_image_tracker.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gdiplus/graphics.h"
#include "ui/controls/position_units.h"
#include "ui/controls/preview_capture.h"
#include "ui/toolkit/mem_dc.h"
#include "ui/toolkit/toolkit_helpers.h"

const vs::MessageMap<CZRImageTracker>& CZRImageTracker::Map() {
  static const vs::MessageMap<CZRImageTracker> map{{
      vs::OnSignal<&CZRImageTracker::OnDestroy>(WM_DESTROY),
      vs::OnEraseBkgnd<&CZRImageTracker::OnEraseBkgnd>(),
      vs::OnSize<&CZRImageTracker::OnSize>(),
      vs::OnMessage<&CZRImageTracker::OnSetCursor>(WM_SETCURSOR),
      vs::OnPaint<&CZRImageTracker::OnPaint>(),
      vs::OnMouse<&CZRImageTracker::OnLButtonDown>(WM_LBUTTONDOWN),
      vs::OnMouse<&CZRImageTracker::OnMouseMove>(WM_MOUSEMOVE),
      vs::OnMouse<&CZRImageTracker::OnLButtonUp>(WM_LBUTTONUP),
      vs::OnSignal<&CZRImageTracker::OnCaptureChanged>(WM_CAPTURECHANGED),
  }, &CStatic::Map()};
  return map;
}

CZRImageTracker::Pointer CZRImageTracker::PointerOf(int mode) {
  switch (mode) {
    case kTopLeft: case kBottomRight: return Pointer::kSizeNWSE;
    case kTop: case kBottom: return Pointer::kSizeNS;
    case kTopRight: case kBottomLeft: return Pointer::kSizeNESW;
    case kLeft: case kRight: return Pointer::kSizeWE;
    case kMove: return Pointer::kSizeAll;
    default: return Pointer::kHand;
  }
}

// The shape of what a press would do where the pointer is, or of the drag
// under way; asked before each pointer message, so it follows the pointer
// without waiting for the move to update the mode.
BOOL CZRImageTracker::OnSetCursor(WPARAM, LPARAM) {
  int mode = mode_;
  if (!dragging_) {
    POINT at;
    GetCursorPos(&at);
    ScreenToClient(&at);
    mode = HitTest(at);
  }
  ::SetCursor(LoadCursor(nullptr, PointerOf(mode)));
  return TRUE;
}

int CZRImageTracker::SnapAngle(int degrees) { return (degrees / 15 + 1) * 15; }

// The window was made before this object took it over: its size is taken
// here as well as on WM_SIZE.
void CZRImageTracker::PreSubclassWindow() {
  // Without SS_NOTIFY a static control lets mouse messages fall through to the window beneath, and
  // no drag could start.
  ModifyStyle(0, SS_NOTIFY);
  ModifyStyleEx(0, WS_EX_TRANSPARENT);
  RECT client;
  GetClientRect(&client);
  size_ = SIZE{RectWidth(client), RectHeight(client)};
  CStatic::PreSubclassWindow();
}

void CZRImageTracker::OnSize(UINT, int cx, int cy) { size_ = SIZE{cx, cy}; }

// Loads the picture without placing it: picture_ stays as it was until ResetPlacement or
// SetPictureRect is called.
BOOL CZRImageTracker::SetPictureFile(const std::string& name) {
  if (!LoadShownEpnPicture(m_strFolder + name, &image_)) return FALSE;
  picture_size_ = SIZE{static_cast<int>(image_->GetWidth()), static_cast<int>(image_->GetHeight())};
  Invalidate(FALSE);
  return TRUE;
}

void CZRImageTracker::ResetPlacement() {
  // No picture size yet means no proportions, and the divisions below would be by zero.
  if (picture_size_.cx <= 0 || picture_size_.cy <= 0) return;
  int width, height;
  // The picture's longer side gets half the control and the other side follows. A 200 x 100
  // picture in a 400 x 300 control becomes 200 x 100 at (100, 100).
  if (picture_size_.cx <= picture_size_.cy) {
    height = size_.cy / 2;
    width = picture_size_.cx * height / picture_size_.cy;
  } else {
    width = size_.cx / 2;
    height = picture_size_.cy * width / picture_size_.cx;
  }
  picture_ = MakeRect((size_.cx - width) / 2, (size_.cy - height) / 2, width, height);
  angle_ = 0;
  mirror_x_ = mirror_y_ = false;
  m_fRed = m_fGreen = m_fBlue = m_fAlpha = 1;
  UpdateHandles();
  Invalidate(FALSE);
}

void CZRImageTracker::SetShapeColor(COLORREF colour) {
  const float red = GetRValue(colour) / 255.0f, green = GetGValue(colour) / 255.0f, blue = GetBValue(colour) / 255.0f;
  if (red == m_fRed && green == m_fGreen && blue == m_fBlue) return;
  m_fRed = red, m_fGreen = green, m_fBlue = blue;
  Invalidate(FALSE);
}

RECT CZRImageTracker::GetPosRect() const { return position_units::RectToUnits(picture_, size_); }

// Reversed edges are accepted and mean a mirrored picture, so the rectangle must not be normalised
// before it is passed in.
void CZRImageTracker::SetPictureRect(const RECT& rect) {
  picture_ = rect;
  mirror_x_ = rect.left > rect.right;
  mirror_y_ = rect.top > rect.bottom;
  UpdateHandles();
  Invalidate(FALSE);
}

void CZRImageTracker::SetAngle(int degrees) {
  angle_ = degrees;
  UpdateHandles();
  Invalidate(FALSE);
}

int CZRImageTracker::CaptureBackground() {
  frame_ = CapturePreviewFrame(this, size_, true);
  Invalidate(FALSE);
  return 1;
}

// Rotates the corners about the origin, takes only their extent, and centres that on the picture.
// {100, 100, 300, 200} at 90 degrees spans 100 x 200 about (200, 150), giving {150, 50, 250, 250}.
// Width and height are never negative, even for a mirrored picture, so PtInRect works on the
// result.
void CZRImageTracker::ComputeRotatedBounds() {
  const double theta = angle_ * std::numbers::pi / 180, c = std::cos(theta), s = std::sin(theta);
  const int w = picture_.right - picture_.left, h = picture_.bottom - picture_.top;
  auto nearest = [](double v) { return static_cast<int>(std::floor(v + 0.5)); };
  const int xs[4] = {0, nearest(w * c), nearest(-h * s), nearest(w * c - h * s)};
  const int ys[4] = {0, nearest(w * s), nearest(h * c), nearest(w * s + h * c)};
  const int width = *std::max_element(xs, xs + 4) - *std::min_element(xs, xs + 4);
  const int height = *std::max_element(ys, ys + 4) - *std::min_element(ys, ys + 4);
  const int cx = picture_.right - w / 2, cy = picture_.bottom - h / 2;
  bounds_.left = cx - width / 2;
  bounds_.top = cy - height / 2;
  bounds_.right = bounds_.left + width;
  bounds_.bottom = bounds_.top + height;
}

void CZRImageTracker::UpdateHandles() {
  ComputeRotatedBounds();
  const int l = bounds_.left, t = bounds_.top, w = RectWidth(bounds_), h = RectHeight(bounds_);
  const int hw = w / 2, hh = h / 2;
  // Index order must match Mode from kTopLeft on, since HitTest and ResizeByHandle convert by
  // offset. Right and bottom handles sit one pixel further in because those edges of a RECT are
  // exclusive.
  handles_[0] = RECT{l - 3, t - 3, l + 4, t + 4};
  handles_[1] = RECT{l + hw - 3, t - 3, l + hw + 3, t + 4};
  handles_[2] = RECT{l + w - 4, t - 3, l + w + 3, t + 4};
  handles_[3] = RECT{l - 3, t + hh - 3, l + 4, t + hh + 3};
  handles_[4] = RECT{l + w - 4, t + hh - 3, l + w + 3, t + hh + 3};
  handles_[5] = RECT{l - 3, t + h - 4, l + 4, t + h + 3};
  handles_[6] = RECT{l + hw - 3, t + h - 4, l + hw + 3, t + h + 3};
  handles_[7] = RECT{l + w - 4, t + h - 4, l + w + 3, t + h + 3};
}

int CZRImageTracker::HitTest(POINT point) const {
  // Handles come before the inside because they overlap the bounds; where small bounds make
  // handles overlap each other, the lowest index wins.
  for (int i = 0; i < 8; ++i)
    if (PtInRect(handles_[i], point)) return kTopLeft + i;
  return PtInRect(bounds_, point) ? kMove : kRotate;
}

void CZRImageTracker::DrawPicture(CDC& dc) {
  if (!image_ || size_.cx <= 0 || size_.cy <= 0) return;
  Gdiplus::Bitmap layer(size_.cx, size_.cy);
  {
    Gdiplus::Graphics graphics(&layer);
    if (angle_ != 0) {
      const int w = picture_.right - picture_.left, h = picture_.bottom - picture_.top;
      const float cx = static_cast<float>(picture_.left + w / 2), cy = static_cast<float>(picture_.top + h / 2);
      // Moves the picture's centre to the origin for the rotation and back again, so it turns in
      // place.
      graphics.TranslateTransform(cx, cy);
      graphics.RotateTransform(static_cast<float>(angle_));
      graphics.TranslateTransform(-cx, -cy);
    }
    // Left above right or top above bottom turns the parallelogram over:
    // the picture shows mirrored.
    const Gdiplus::PointF corners[3] = {
        {static_cast<float>(picture_.left), static_cast<float>(picture_.top)},
        {static_cast<float>(picture_.right), static_cast<float>(picture_.top)},
        {static_cast<float>(picture_.left), static_cast<float>(picture_.bottom)}};
    Gdiplus::ColorMatrix matrix{};
    // Each factor scales its own channel: with m_fRed at 0.5 a red of 200 becomes 100.
    matrix.m[0][0] = m_fRed, matrix.m[1][1] = m_fGreen, matrix.m[2][2] = m_fBlue, matrix.m[3][3] = m_fAlpha;
    matrix.m[4][4] = 1;
    Gdiplus::ImageAttributes attributes;
    attributes.SetColorMatrix(&matrix, Gdiplus::ColorMatrixFlagsDefault, Gdiplus::ColorAdjustTypeBitmap);
    graphics.DrawImage(image_.get(), corners, 3, 0, 0, static_cast<float>(picture_size_.cx),
                       static_cast<float>(picture_size_.cy), Gdiplus::UnitPixel, &attributes);
  }
  Gdiplus::Graphics onto(dc);
  onto.DrawImage(&layer, 0, 0, static_cast<float>(size_.cx), static_cast<float>(size_.cy));
}

void CZRImageTracker::OnPaint(CDC& dc) {
  const RECT client{0, 0, size_.cx, size_.cy};
  CMemDC mem(&dc, client);
  if (!frame_.IsNull()) {
    vs::DC source(frame_);
    mem.BitBlt(0, 0, frame_.Width(), frame_.Height(), source, 0, 0);
  } else {
    mem.FillSolidRect(client, m_clrFill);
  }
  DrawPicture(mem);
  if (image_) {
    for (const RECT& handle : handles_) {
      mem.FrameRect(handle, m_clrHandle);
      // Keeps the bounds line out of the handles. The clip is lifted again before the border,
      // which would otherwise have gaps where a handle touches it.
      mem.ExcludeClipRect(handle);
    }
    mem.FrameRect(bounds_, m_clrHandle);
    mem.SelectClipRgn(nullptr);
  }
  mem.FrameRect(client, m_clrBorder);
  mem.Flush();
}

void CZRImageTracker::OnLButtonDown(UINT, POINT point) {
  dragging_ = true;
  last_ = point;
  // Rotation carries on from the present angle. The mode is not chosen here: it is the one left by
  // the last move or release.
  accumulated_ = angle_;
  SetCapture();
  RECT hold{0, 0, size_.cx, size_.cy};
  ClientToScreen(&hold);
  ClipCursor(&hold);
}

void CZRImageTracker::ResizeByHandle(int dx, int dy) {
  // Which edges the handle moves; a mirrored picture has them swapped.
  static constexpr struct {
    int x, y;  // -1 left / top, 1 right / bottom, 0 none
  } kEdges[8] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  int x = kEdges[mode_ - kTopLeft].x, y = kEdges[mode_ - kTopLeft].y;
  // The mirror flags stay fixed during a drag, so a handle pulled past the opposite edge keeps
  // moving the edge it started with. On a picture with left 300 and right 100, the right handle
  // moves left.
  if (mirror_x_) x = -x;
  if (mirror_y_) y = -y;
  if (x) (x < 0 ? picture_.left : picture_.right) += dx;
  if (y) (y < 0 ? picture_.top : picture_.bottom) += dy;
}

// Pointer angles grow counterclockwise and angle_ clockwise, hence previous minus current: from 90
// to 80 adds 10. The first move only records its angle. Crossing from 179 to -179 adds 358, a full
// turn away from -2, so angle_ is not limited to one turn.
void CZRImageTracker::RotateByPointer(POINT point, bool snap) {
  const double cx = bounds_.left + RectWidth(bounds_) / 2, cy = bounds_.top + RectHeight(bounds_) / 2;
  const int pointer = static_cast<int>(std::atan2(cy - point.y, point.x - cx) * 180 / std::numbers::pi);
  if (has_previous_pointer_angle_) accumulated_ += previous_pointer_angle_ - pointer;
  previous_pointer_angle_ = pointer;
  has_previous_pointer_angle_ = true;
  // accumulated_ stays unsnapped, so letting go of Shift returns to the free angle.
  angle_ = snap ? SnapAngle(accumulated_) : accumulated_;
}

void CZRImageTracker::OnMouseMove(UINT flags, POINT point) {
  if (!dragging_) {
    mode_ = HitTest(point);
    return;
  }
  const int dx = point.x - last_.x, dy = point.y - last_.y;
  if (mode_ >= kTopLeft && mode_ <= kBottomRight)
    ResizeByHandle(dx, dy);
  else if (mode_ == kMove)
    picture_ = OffsetRectBy(picture_, dx, dy);
  else
    RotateByPointer(point, (flags & MK_SHIFT) || GetKeyState(VK_SHIFT) < 0);
  UpdateHandles();
  Invalidate(FALSE);
  // Each move applies only the distance since the one before.
  last_ = point;
}

// The mirror flags are settled here for the next drag, and the forgotten pointer angle keeps that
// drag from starting with a jump.
void CZRImageTracker::EndDrag() {
  dragging_ = false;
  has_previous_pointer_angle_ = false;
  accumulated_ = 0;
  mirror_x_ = picture_.left > picture_.right;
  mirror_y_ = picture_.top > picture_.bottom;
}

void CZRImageTracker::OnLButtonUp(UINT, POINT point) {
  if (!dragging_) return;
  // Must precede ReleaseCapture, which sends WM_CAPTURECHANGED: with dragging_ already false that
  // handler returns at once.
  EndDrag();
  ClipCursor(nullptr);
  ReleaseCapture();
  // The next press may come without a move, so the mode is refreshed here; the posted message
  // updates the pointer shape for the same reason.
  mode_ = HitTest(point);
  PostMessage(WM_SETCURSOR, 0, 0);
}

// The capture taken away mid-drag ends the drag where it is.
void CZRImageTracker::OnCaptureChanged() {
  if (!dragging_) return;
  EndDrag();
  ClipCursor(nullptr);
}
