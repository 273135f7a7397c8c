#include "ui/controls/preview_capture.h"

#include "gfx/dc.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/skin_image.h"

vs::Bitmap CapturePreviewFrame(const CWnd* control, SIZE size) {
  CWnd* main = ContextOf(control).MainWindow();
  if (!main || !main->m_hWnd || size.cx <= 0 || size.cy <= 0) return {};
  vs::Bitmap frame = vs::Bitmap::Create(size.cx, size.cy);
  if (frame.IsNull()) return frame;
  CClientDC source(main);
  vs::DC target(frame);
  const int w = RectWidth(kPreviewVideoArea), h = RectHeight(kPreviewVideoArea);
  if (size.cx == w && size.cy == h)
    target.BitBlt(0, 0, w, h, source, kPreviewVideoArea.left, kPreviewVideoArea.top);
  else
    target.TransparentBlt(0, 0, size.cx, size.cy, source, kPreviewVideoArea.left, kPreviewVideoArea.top, w, h,
                          SkinImageKeyColor);
  return frame;
}
