/*
 * Shows a caption around a centre point and lets the user drag that point by a cursor image. A
 * press on the image starts a drag, which takes the mouse capture and confines the pointer; moves
 * shift m_ptCenter, and a release or a lost capture ends it. dragging_ tells the handlers which
 * phase they are in, while cursor_state_ only picks the image to paint. Caption and cursor are
 * both placed from m_ptCenter at each paint, so a move needs no more than a repaint.
 */
#include "ui/controls/zr_text_posi_ctrl.h"

#include <algorithm>

#include "ui/controls/preview_capture.h"
#include "ui/controls/stretch_face_image.h"
#include "ui/toolkit/mem_dc.h"

const vs::MessageMap<CZRTextPosiCtrl>& CZRTextPosiCtrl::Map() {
  static const vs::MessageMap<CZRTextPosiCtrl> map{{
      vs::OnSignal<&CZRTextPosiCtrl::OnCreate>(WM_CREATE),
      vs::OnEraseBkgnd<&CZRTextPosiCtrl::OnEraseBkgnd>(),
      vs::OnPaint<&CZRTextPosiCtrl::OnPaint>(),
      vs::OnMouse<&CZRTextPosiCtrl::OnLButtonDown>(WM_LBUTTONDOWN),
      vs::OnMouse<&CZRTextPosiCtrl::OnMouseMove>(WM_MOUSEMOVE),
      vs::OnMouse<&CZRTextPosiCtrl::OnLButtonUp>(WM_LBUTTONUP),
      vs::OnSignal<&CZRTextPosiCtrl::OnMouseLeave>(WM_MOUSELEAVE),
      vs::OnSignal<&CZRTextPosiCtrl::OnCaptureChanged>(WM_CAPTURECHANGED),
  }, &CWnd::Map()};
  return map;
}

BOOL CZRTextPosiCtrl::Create(DWORD style, const RECT& rect, CWnd* parent) {
  vs::RegisterWindowClass("Zentaril_TextPos", nullptr, CS_HREDRAW | CS_VREDRAW);
  return CreateEx(0, "Zentaril_TextPos", "Zentaril_TextPos", style, rect, parent, kControlId);
}

int CZRTextPosiCtrl::OnCreate() {
  GetClientRect(&client_);
  // Without a position from the owner the caption sits in the middle; an owner's value must be set
  // after Create, or this overwrites it.
  m_ptCenter = POINT{RectWidth(client_) / 2, RectHeight(client_) / 2};
  return 0;
}

int CZRTextPosiCtrl::CaptureBackground() {
  frame_ = CapturePreviewFrame(this, SIZE{RectWidth(kPreviewVideoArea), RectHeight(kPreviewVideoArea)});
  Invalidate(FALSE);
  return 1;
}

void CZRTextPosiCtrl::SetBackground(vs::Bitmap frame) {
  frame_ = std::move(frame);
  Invalidate(FALSE);
}

BOOL CZRTextPosiCtrl::SetCursorImage(const std::string& path) {
  if (!cursor_.Load(path)) return FALSE;
  // CursorBox takes its size from here; while it is 0 by 0 no point lies in it and no drag can
  // start.
  m_sizeCursor = cursor_.ImageSize();
  Invalidate(FALSE);
  return TRUE;
}

RECT CZRTextPosiCtrl::CursorBox() const {
  return MakeRect(m_ptCenter.x - m_sizeCursor.cx / 2, m_ptCenter.y - m_sizeCursor.cy / 2, m_sizeCursor.cx,
                  m_sizeCursor.cy);
}

void CZRTextPosiCtrl::OnPaint(CDC& dc) {
  CMemDC mem(&dc, client_);
  if (m_nFrameMode == 0) {
    mem.FillSolidRect(client_, m_clrBox);
  } else if (!frame_.IsNull()) {
    vs::DC source(frame_);
    mem.TransparentBlt(0, 0, RectWidth(client_), RectHeight(client_), source, 0, 0, frame_.Width(), frame_.Height(),
                       kNoCaptionColour);
  }
  if (!m_strText.empty()) {
    Gdiplus::Graphics graphics(mem);
    Gdiplus::SizeF size = MeasureCaption(graphics, m_strText, m_font);
    const float top = m_ptCenter.y - size.Height / 2;
    // The band spans the control's full width at the text's height. Its alpha is the reverse of
    // m_nBoxTrans: 55 gives 200.
    if (m_clrBox != kNoCaptionColour && m_nBoxTrans != 255) {
      Gdiplus::SolidBrush band(GdiplusColour(m_clrBox, static_cast<BYTE>(255 - std::clamp(m_nBoxTrans, 0, 255))));
      graphics.FillRectangle(&band, 0.0f, top, static_cast<float>(RectWidth(client_)), size.Height);
    }
    DrawCaption(graphics, m_strText, m_font, m_clrText, m_clrShadow, m_ptCenter.x - size.Width / 2, top);
  }
  // Painted after the caption, so the cursor stays on top, and also when the text is empty.
  StretchFaceImage(mem, cursor_, cursor_.ImageOfLook(cursor_state_), CursorBox(), nullptr, true);
  mem.FrameRect(client_, m_clrBorder);
  mem.Flush();
}

void CZRTextPosiCtrl::SetState(int state) {
  // Called for each mouse move outside a drag, so an unchanged look must not cause a repaint.
  if (state == cursor_state_) return;
  cursor_state_ = state;
  Invalidate(FALSE);
}

void CZRTextPosiCtrl::OnLButtonDown(UINT, POINT point) {
  if (!PtInRect(CursorBox(), point)) return;
  dragging_ = true;
  last_ = point;
  cursor_state_ = kPressed;
  Invalidate(FALSE);
  // Capture keeps the moves and the release coming here even when the pointer is over another
  // window.
  SetCapture();
  // The centre stays inside the control: the pointer is held to the client
  // area shifted by where the cursor was grabbed.
  RECT hold = OffsetRectBy(client_, point.x - m_ptCenter.x, point.y - m_ptCenter.y);
  ClientToScreen(&hold);
  ClipCursor(&hold);
}

void CZRTextPosiCtrl::OnMouseMove(UINT, POINT point) {
  // A leave request is used up by one WM_MOUSELEAVE, so it is renewed at each move.
  TRACKMOUSEEVENT track{TME_LEAVE, m_hWnd, 0};
  TrackMouseEvent(&track);
  if (!dragging_) {
    if (PtInRect(CursorBox(), point))
      SetState(kHover);
    else
      SetState(kNormal);
    return;
  }
  // Held by the layer; kept inside here too, should a back-end not hold it.
  m_ptCenter.x = std::clamp<LONG>(m_ptCenter.x + point.x - last_.x, 0, std::max(0, RectWidth(client_) - 1));
  // A height of 300 allows 0 to 299; max keeps the upper bound from falling below 0, which
  // std::clamp does not allow.
  m_ptCenter.y = std::clamp<LONG>(m_ptCenter.y + point.y - last_.y, 0, std::max(0, RectHeight(client_) - 1));
  last_ = point;
  Invalidate(FALSE);
}

void CZRTextPosiCtrl::OnLButtonUp(UINT, POINT) {
  if (!dragging_) return;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once: OnCaptureChanged then
  // finds no drag and leaves the hover look.
  dragging_ = false;
  cursor_state_ = kHover;
  ClipCursor(nullptr);
  ReleaseCapture();
  Invalidate(FALSE);
}

// The capture taken away (another window, a dialog): the drag ends.
void CZRTextPosiCtrl::OnCaptureChanged() {
  if (!dragging_) return;
  dragging_ = false;
  cursor_state_ = kNormal;
  // The capture is already gone, but the pointer's confinement has to be lifted here.
  ClipCursor(nullptr);
  Invalidate(FALSE);
}

void CZRTextPosiCtrl::OnMouseLeave() {
  if (!dragging_) SetState(kNormal);
}
