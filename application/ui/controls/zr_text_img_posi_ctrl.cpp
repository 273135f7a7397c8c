/*
 * Shows a picture with an optional caption in a child window and lets the user move or resize the
 * picture's rectangle with the mouse. The setters store a value and ask for a repaint; OnPaint
 * then builds the whole view off screen, from background to picture, caption, tracker and border.
 * The rectangle lives in picture_ and is repeated in tracker_.m_rect, and the two must stay equal
 * so that what is drawn is also what the mouse hits. Painting, unit conversion and drag limits all
 * rest on client_, which is filled when the window is created.
 */
#include "ui/controls/zr_text_img_posi_ctrl.h"

#include "gdiplus/graphics.h"
#include "ui/controls/position_units.h"
#include "ui/controls/preview_capture.h"
#include "ui/toolkit/mem_dc.h"
#include "ui/toolkit/toolkit_helpers.h"

const vs::MessageMap<CZRTextImgPosiCtrl>& CZRTextImgPosiCtrl::Map() {
  static const vs::MessageMap<CZRTextImgPosiCtrl> map{{
      vs::OnSignal<&CZRTextImgPosiCtrl::OnCreate>(WM_CREATE),
      vs::OnEraseBkgnd<&CZRTextImgPosiCtrl::OnEraseBkgnd>(),
      vs::OnMessage<&CZRTextImgPosiCtrl::OnSetCursor>(WM_SETCURSOR),
      vs::OnPaint<&CZRTextImgPosiCtrl::OnPaint>(),
      vs::OnMouse<&CZRTextImgPosiCtrl::OnLButtonDown>(WM_LBUTTONDOWN),
  }, &CWnd::Map()};
  return map;
}

// The tracker starts on the same rectangle as picture_. A COLORREF holds blue, green, red from the
// high byte down, so 0x045CFB is red 251, green 92, blue 4: an orange.
CZRTextImgPosiCtrl::CZRTextImgPosiCtrl()
    : tracker_(RECT{10, 10, 100, 100}, CRectTracker::solidLine | CRectTracker::resizeInside, 0x045CFB) {}

BOOL CZRTextImgPosiCtrl::Create(const RECT& rect, CWnd* parent) {
  vs::RegisterWindowClass("Zentaril_TextImgPosi", nullptr, CS_HREDRAW | CS_VREDRAW);
  return CreateEx(0, "Zentaril_TextImgPosi", "Zentaril_TextImgPosi", WS_CHILD | WS_CLIPSIBLINGS, rect, parent,
                  kControlId);
}

int CZRTextImgPosiCtrl::OnCreate() {
  GetClientRect(&client_);
  return 0;
}

int CZRTextImgPosiCtrl::CaptureBackground() {
  frame_ = CapturePreviewFrame(this, SIZE{RectWidth(kPreviewVideoArea), RectHeight(kPreviewVideoArea)});
  Invalidate(FALSE);
  return 1;
}

void CZRTextImgPosiCtrl::SetBackground(vs::Bitmap frame) {
  frame_ = std::move(frame);
  Invalidate(FALSE);
}

BOOL CZRTextImgPosiCtrl::SetPictureFile(const std::string& name) {
  // The name is kept even when loading fails, so PictureFile() gives the last name asked for.
  // Folder and name are joined as they are, and m_strFolder must be set before this call.
  file_ = name;
  if (!LoadShownEpnPicture(m_strFolder + name, &image_)) {
    // The earlier picture would stand for this one: show none.
    image_.reset();
    Invalidate(FALSE);
    return FALSE;
  }
  picture_size_ = SIZE{static_cast<int>(image_->GetWidth()), static_cast<int>(image_->GetHeight())};
  Invalidate(FALSE);
  return TRUE;
}

void CZRTextImgPosiCtrl::SetFontName(const std::string& family) {
  m_font.family = family;
  Invalidate(FALSE);
}

void CZRTextImgPosiCtrl::SetCaption(const std::string& text) {
  caption_ = text;
  Invalidate(FALSE);
}

RECT CZRTextImgPosiCtrl::GetPosRect() const {
  return position_units::RectToUnits(picture_, SIZE{RectWidth(client_), RectHeight(client_)});
}

void CZRTextImgPosiCtrl::SetPosRect(const RECT& units) {
  picture_ = position_units::RectToPixels(units, SIZE{RectWidth(client_), RectHeight(client_)});
  // The tracker must follow, or the next hit test would use the old place.
  tracker_.m_rect = picture_;
}

bool CZRTextImgPosiCtrl::OnSetCursor(WPARAM wparam, LPARAM lparam) {
  // For WM_SETCURSOR wparam is the window under the pointer and the low word of lparam the
  // hit-test code.
  if (reinterpret_cast<HWND>(wparam) != m_hWnd) return false;
  return tracker_.SetCursor(this, LOWORD(lparam)) != FALSE;
}

void CZRTextImgPosiCtrl::DrawPictureAndCaption(CDC& dc) {
  Gdiplus::Graphics graphics(dc);
  Gdiplus::ColorMatrix matrix{};
  // The test for -1 comes before the cast, since -1 is no colour.
  const bool tinted = m_nTint != -1;
  const COLORREF tint = static_cast<COLORREF>(m_nTint);
  matrix.m[0][0] = tinted ? GetRValue(tint) / 255.0f : 1;
  matrix.m[1][1] = tinted ? GetGValue(tint) / 255.0f : 1;
  matrix.m[2][2] = tinted ? GetBValue(tint) / 255.0f : 1;
  // Alpha is scaled by the rest: a transparency of 25 gives 0.75.
  matrix.m[3][3] = 1 - m_nTransparency / 100.0f;
  matrix.m[4][4] = 1;
  Gdiplus::ImageAttributes attributes;
  attributes.SetColorMatrix(&matrix, Gdiplus::ColorMatrixFlagsDefault, Gdiplus::ColorAdjustTypeBitmap);
  const int w = RectWidth(picture_), h = RectHeight(picture_);
  graphics.DrawImage(image_.get(), Gdiplus::RectF(picture_.left, picture_.top, w, h), 0, 0, picture_size_.cx,
                     picture_size_.cy, Gdiplus::UnitPixel, &attributes);
  // The picture is already drawn here, so the caption lies above it; other caption types end with
  // the picture alone.
  if (caption_.empty() || (m_nCaptionType != kCaptionOnPicture && m_nCaptionType != kCaptionBeside)) return;
  Gdiplus::SizeF size = MeasureCaption(graphics, caption_, m_font);
  // Half of the offset reaches the centre: with top 10, h 90 and 20 percent, v_offset is 18 and
  // centre_y is 10 + 108 / 2 = 64, 9 pixels below the middle.
  const int v_offset = h * m_nVOffset / 100;
  const float centre_y = picture_.top + (h + v_offset) / 2.0f;
  float left = picture_.left + w / 2.0f - size.Width / 2;
  // Beside the picture the text starts at this x instead of being centred: right 100, w 90 and 10
  // percent give 109.
  if (m_nCaptionType == kCaptionBeside) left = static_cast<float>(picture_.right + w * m_nHOffset / 100);
  DrawCaption(graphics, caption_, m_font, m_clrText, m_clrShadow, left, centre_y - size.Height / 2);
}

void CZRTextImgPosiCtrl::OnPaint(CDC& dc) {
  CMemDC mem(&dc, client_);
  if (!frame_.IsNull()) {
    vs::DC source(frame_);
    mem.TransparentBlt(0, 0, RectWidth(client_), RectHeight(client_), source, 0, 0, frame_.Width(), frame_.Height(),
                       kNoCaptionColour);
  } else {
    mem.FillSolidRect(client_, m_clrFill);
  }
  if (image_) DrawPictureAndCaption(mem);
  // Drawn after the picture, so that the handles stay visible on it.
  tracker_.Draw(&mem);
  mem.FrameRect(client_, m_clrBorder);
  mem.Flush();
}

RECT CZRTextImgPosiCtrl::KeptInside(RECT r, int hit) const {
  const LONG right = client_.right - kInset, bottom = client_.bottom - kInset;
  if (hit == CRectTracker::hitMiddle) {
    // Moved: the size stays; left and top first, then right and bottom.
    if (r.left < 0) r = OffsetRectBy(r, kInset - r.left, 0);
    if (r.top < 0) r = OffsetRectBy(r, 0, kInset - r.top);
    // One that ends at 205 is moved back by 8 to end at 197. Coming last, this wins over the left
    // edge when the picture is wider than the control.
    if (r.right > client_.right) r = OffsetRectBy(r, right - r.right, 0);
    if (r.bottom > client_.bottom) r = OffsetRectBy(r, 0, bottom - r.bottom);
    return r;
  }
  // Resized: only the edges the handle moves.
  const bool moves_left = hit == CRectTracker::hitTopLeft || hit == CRectTracker::hitBottomLeft || hit == CRectTracker::hitLeft;
  const bool moves_right = hit == CRectTracker::hitTopRight || hit == CRectTracker::hitBottomRight || hit == CRectTracker::hitRight;
  const bool moves_top = hit == CRectTracker::hitTopLeft || hit == CRectTracker::hitTopRight || hit == CRectTracker::hitTop;
  const bool moves_bottom = hit == CRectTracker::hitBottomLeft || hit == CRectTracker::hitBottomRight || hit == CRectTracker::hitBottom;
  if (moves_left && r.left < 0) r.left = kInset;
  if (moves_top && r.top < 0) r.top = kInset;
  if (moves_right && r.right > client_.right) r.right = right;
  if (moves_bottom && r.bottom > client_.bottom) r.bottom = bottom;
  return r;
}

void CZRTextImgPosiCtrl::OnLButtonDown(UINT, POINT point) {
  // The handle is noted before tracking, because KeptInside needs to know which edges were
  // dragged.
  const int hit = tracker_.HitTest(point);
  if (hit == CRectTracker::hitNothing) return;
  // Track runs its own message loop until the button is released, and the window or this object
  // may go in that time. The handle is copied first, as m_hWnd cannot be read from a dead object.
  const HWND self = m_hWnd;
  vs::WindowLife life(this);
  tracker_.Track(this, point, FALSE, nullptr);
  if (!life || !IsWindow(self)) return;
  picture_ = KeptInside(tracker_.m_rect, hit);
  tracker_.m_rect = picture_;
  Invalidate(FALSE);
}
