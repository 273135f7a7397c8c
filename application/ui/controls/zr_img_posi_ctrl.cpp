/*
 * Paints a frame picture with a logo over it and lets the user drag the logo's rectangle. The
 * rectangle is held twice: logo_ is what gets painted and converted to units, tracker_.m_rect is
 * what the handles work on. The setters write both, and a finished drag copies the tracker's back
 * into logo_. All conversions use client_, which OnCreate fills, so the window must exist before a
 * logo or a position is set. logo_image_ decides whether there is a logo to paint or drag, shown_
 * only whether the handles are drawn.
 */
#include "ui/controls/zr_img_posi_ctrl.h"

#include "config/app_config.h"
#include "config/export_frame_sizes.h"
#include "gdiplus/graphics.h"
#include "ui/controls/position_units.h"
#include "ui/controls/stretch_face_image.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/mem_dc.h"

const vs::MessageMap<CZRImgPosiCtrl>& CZRImgPosiCtrl::Map() {
  static const vs::MessageMap<CZRImgPosiCtrl> map{{
      vs::OnSignal<&CZRImgPosiCtrl::OnCreate>(WM_CREATE),
      vs::OnEraseBkgnd<&CZRImgPosiCtrl::OnEraseBkgnd>(),
      vs::OnMessage<&CZRImgPosiCtrl::OnSetCursor>(WM_SETCURSOR),
      vs::OnPaint<&CZRImgPosiCtrl::OnPaint>(),
      vs::OnMouse<&CZRImgPosiCtrl::OnLButtonDown>(WM_LBUTTONDOWN),
  }, &CWnd::Map()};
  return map;
}

CZRImgPosiCtrl::CZRImgPosiCtrl() : tracker_(RECT{}, CRectTracker::resizeOutside | CRectTracker::hatchedBorder) {}

BOOL CZRImgPosiCtrl::Create(const RECT& rect, CWnd* parent) {
  vs::RegisterWindowClass("Zentaril_LogoPos", nullptr, CS_HREDRAW | CS_VREDRAW);
  // WM_CREATE arrives during this call, so client_ is already filled when Create returns.
  return CreateEx(0, "Zentaril_LogoPos", "Zentaril_LogoPos", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, parent,
                  kControlId);
}

int CZRImgPosiCtrl::OnCreate() {
  GetClientRect(&client_);
  return 0;
}

BOOL CZRImgPosiCtrl::SetSkinImage(const std::string& path) {
  if (!frame_.Load(path)) return FALSE;
  Invalidate(FALSE);
  return TRUE;
}

BOOL CZRImgPosiCtrl::SetImageFile(const std::string& path) {
  logo_image_ = Gdiplus::Image::FromFile(std::string_view(path));
  // GDI+ can return an image object for a file it failed to decode, so the status is tested as
  // well as the pointer.
  if (!logo_image_ || logo_image_->GetLastStatus() != Gdiplus::Ok || logo_image_->GetWidth() == 0 ||
      logo_image_->GetHeight() == 0) {
    // An unreadable picture is no logo: nothing to show or to drag.
    logo_image_.reset();
    shown_ = false;
    Invalidate(FALSE);
    return FALSE;
  }
  // Must be set before NaturalRect, which scales from logo_size_.
  logo_size_ = SIZE{static_cast<int>(logo_image_->GetWidth()), static_cast<int>(logo_image_->GetHeight())};
  logo_ = NaturalRect();
  tracker_.m_rect = logo_;
  shown_ = true;
  Invalidate(FALSE);
  return TRUE;
}

RECT CZRImgPosiCtrl::NaturalRect() const {
  const CAppConfig* config = ContextOf(this).Config();
  const ExportFrameSize frame = ExportFrameSizeAt(config ? config->m_nExportSize : 0);
  // Multiplies before dividing, as the integer ratio alone would often be 0. A 100 x 60 logo for a
  // 640 x 480 frame in a 320 x 240 control gives 320 * 100 / 640 = 50 by 240 * 60 / 480 = 30.
  return RECT{0, 0, RectWidth(client_) * logo_size_.cx / frame.width, RectHeight(client_) * logo_size_.cy / frame.height};
}

void CZRImgPosiCtrl::ResetToNaturalSize() {
  logo_ = NaturalRect();
  tracker_.m_rect = logo_;
  Invalidate(FALSE);
}

// In a control 200 pixels wide, a left edge at pixel 50 comes out as 2500.
RECT CZRImgPosiCtrl::GetPosRect() const { return position_units::RectToUnits(logo_, ClientSize()); }

void CZRImgPosiCtrl::SetPosRect(const RECT& units) {
  SetPixelRect(position_units::RectToPixels(units, ClientSize()));
  Invalidate(FALSE);
}

void CZRImgPosiCtrl::SetPixelRect(const RECT& pixels) {
  logo_ = pixels;
  tracker_.m_rect = pixels;
}

void CZRImgPosiCtrl::DropLogo() {
  logo_image_.reset();
  shown_ = false;
  Invalidate(FALSE);
}

bool CZRImgPosiCtrl::OnSetCursor(WPARAM wparam, LPARAM lparam) {
  // WM_SETCURSOR also reaches a parent on behalf of its children; wparam names the window the
  // pointer is really in.
  if (reinterpret_cast<HWND>(wparam) != m_hWnd) return false;
  return tracker_.SetCursor(this, LOWORD(lparam)) != FALSE;
}

void CZRImgPosiCtrl::OnPaint(CDC& dc) {
  {
    CMemDC mem(&dc, client_);
    StretchFaceImage(mem, frame_, 0, client_, nullptr, true);
    if (logo_image_ && m_nTransparency != 100) {
      Gdiplus::Graphics graphics(mem);
      Gdiplus::ColorMatrix matrix{};
      matrix.m[0][0] = matrix.m[1][1] = matrix.m[2][2] = matrix.m[4][4] = 1;
      // Scales the alpha channel only: a transparency of 25 leaves 0.75 of the logo's own alpha.
      // The matrix starts as zeros, so the other diagonal entries have to be 1 to keep the
      // colours.
      matrix.m[3][3] = 1 - m_nTransparency / 100.0f;
      Gdiplus::ImageAttributes attributes;
      attributes.SetColorMatrix(&matrix, Gdiplus::ColorMatrixFlagsDefault, Gdiplus::ColorAdjustTypeBitmap);
      graphics.DrawImage(logo_image_.get(),
                         Gdiplus::RectF(logo_.left, logo_.top, RectWidth(logo_), RectHeight(logo_)), 0, 0,
                         logo_size_.cx, logo_size_.cy, Gdiplus::UnitPixel, &attributes);
    }
    mem.Flush();
  }
  // Drawn straight on dc once the buffer is flushed; any earlier, the flushed picture would cover
  // the handles.
  if (IsWindowEnabled() && shown_) tracker_.Draw(&dc);
}

void CZRImgPosiCtrl::OnLButtonDown(UINT, POINT point) {
  if (!logo_image_ || tracker_.HitTest(point) == CRectTracker::hitNothing) return;
  const HWND self = m_hWnd;
  // Track runs its own message loop until the button is released, and the control may be destroyed
  // meanwhile. The handle is copied beforehand, and no member is touched afterwards until both
  // checks pass.
  vs::WindowLife life(this);
  tracker_.Track(this, point, FALSE, nullptr);
  if (!life || !IsWindow(self)) return;
  logo_ = tracker_.m_rect;
  Invalidate(FALSE);
}
