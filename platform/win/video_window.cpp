/*
 * Shows the latest frame of a video surface in a child window. Create links the surface to the
 * window handle; from then on a presented frame invalidates the window, and Paint converts the
 * frame to a bitmap and stretches it into place. OnDestroy undoes both links, while the surface
 * itself lives on for those who still hold it.
 */
#include "win/video_window.h"

BOOL CVideoWindow::Create(const RECT& rect, CWnd* parent, UINT id) {
  if (!CreateEx(0, "VistrelVideo", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, parent, id)) return FALSE;
  HWND self = m_hWnd;
  // Presenting threads only ask for a repaint; the handle check makes a
  // frame that arrives after the window died harmless.
  surface_->SetRepaintRequest([self] { ::InvalidateRect(self, nullptr, FALSE); });
  // Attached last: once the handle can be looked up another thread may present, and the repaint
  // request is in place by then.
  vs::AttachVideoSurface(self, surface_);
  return TRUE;
}

const vs::MessageMap<CVideoWindow>& CVideoWindow::Map() {
  static const vs::MessageMap<CVideoWindow> map{{
      vs::OnEraseBkgnd<&CVideoWindow::OnErase>(),
      vs::OnPaint<&CVideoWindow::Paint>(),
      vs::OnSignal<&CVideoWindow::OnDestroy>(WM_DESTROY),
  }, &CWnd::Map()};
  return map;
}

void CVideoWindow::OnDestroy() {
  surface_->SetRepaintRequest(nullptr);
  vs::DetachVideoSurface(m_hWnd);
  Default();
}

vs::Bitmap vs::FramePicture(const VideoFrame& frame) {
  // Too few pixels for the stated size give a null picture, so the row copy below cannot read past
  // the vector.
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() < static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height))
    return {};
  Bitmap picture = Bitmap::Create(frame.width, frame.height);
  if (picture.IsNull()) return picture;
  cairo_surface_t* s = picture.Surface();
  cairo_surface_flush(s);
  // Copied row by row because cairo's stride may be wider than width * 4. Cairo requires the flush
  // before direct access and the dirty mark after it.
  for (int y = 0; y < frame.height; ++y)
    std::copy_n(frame.pixels.data() + std::size_t(y) * frame.width, frame.width,
                reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s)));
  cairo_surface_mark_dirty(s);
  return picture;
}

void CVideoWindow::Paint(CDC& dc) {
  RECT client;
  GetClientRect(&client);
  // The black stays visible around a smaller destination, and everywhere when there is no frame or
  // the surface is hidden.
  dc.FillSolidRect(client, RGB(0, 0, 0));
  auto frame = surface_->Latest();
  if (!frame || frame->width <= 0 || frame->height <= 0 || !surface_->Visible()) return;
  vs::SurfaceRect dest = surface_->Destination();
  RECT target = dest.Width() > 0 && dest.Height() > 0 ? RECT{dest.left, dest.top, dest.right, dest.bottom} : client;
  vs::Bitmap picture = vs::FramePicture(*frame);
  if (picture.IsNull()) return;
  vs::DC source(picture);
  dc.StretchBlt(target.left, target.top, RectWidth(target), RectHeight(target), source, 0, 0, frame->width,
                frame->height);
}
