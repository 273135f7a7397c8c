/*
 * Copies the 360 x 270 video area from the main window's client area into a new bitmap, scaled to
 * the size asked for.
 */
#include "ui/controls/preview_capture.h"

#include "gfx/dc.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/skin_image.h"

vs::Bitmap CapturePreviewFrame(const CWnd* control, SIZE size, bool leave_out_key) {
  CWnd* main = ContextOf(control).MainWindow();
  // An empty size also yields a null bitmap.
  if (!main || !main->m_hWnd || size.cx <= 0 || size.cy <= 0) return {};
  vs::Bitmap frame = vs::Bitmap::Create(size.cx, size.cy);
  if (frame.IsNull()) return frame;
  CClientDC source(main);
  vs::DC target(frame);
  const int w = RectWidth(kPreviewVideoArea), h = RectHeight(kPreviewVideoArea);
  // With the key left out, pixels of that colour are not written and the new bitmap keeps its
  // initial content there.
  if (!leave_out_key)
    target.StretchBlt(0, 0, size.cx, size.cy, source, kPreviewVideoArea.left, kPreviewVideoArea.top, w, h);
  else
    target.TransparentBlt(0, 0, size.cx, size.cy, source, kPreviewVideoArea.left, kPreviewVideoArea.top, w, h,
                          SkinImageKeyColor);
  return frame;
}
