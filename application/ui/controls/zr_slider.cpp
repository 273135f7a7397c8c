/*
 * Draws a skinned horizontal slider and tells the parent where the user drags the thumb. A press
 * starts the drag, each move shifts thumb_ by the distance from last_x_, and the release ends it
 * and frees the pointer. SetPos and the mouse handlers both place the thumb through PlaceThumb,
 * which also repaints. A resize runs SetPos again with the stored m_nPos, because the thumb's
 * pixel place depends on the width.
 */
#include "ui/controls/zr_slider.h"

#include <algorithm>

#include "ui/controls/stretch_face_image.h"
#include "ui/toolkit/mem_dc.h"
#include "win/message_map.h"

const vs::MessageMap<CZRSlider>& CZRSlider::Map() {
  static const vs::MessageMap<CZRSlider> map{{
      vs::OnSize<&CZRSlider::OnSize>(),
      vs::OnEraseBkgnd<&CZRSlider::OnErase>(),
      vs::OnPaint<&CZRSlider::OnPaint>(),
      vs::OnMouse<&CZRSlider::OnLButtonDown>(WM_LBUTTONDOWN),
      vs::OnMouse<&CZRSlider::OnMouseMove>(WM_MOUSEMOVE),
      vs::OnMouse<&CZRSlider::OnLButtonUp>(WM_LBUTTONUP),
  }, &CWnd::Map()};
  return map;
}

BOOL CZRSlider::Create(const RECT& rect, CWnd* parent, UINT id) {
  vs::RegisterWindowClass("ZR_Slider", nullptr, CS_HREDRAW | CS_VREDRAW);
  return CreateEx(0, "ZR_Slider", "", WS_CHILD, rect, parent, id);
}

int CZRSlider::ClientWidth() const {
  RECT r;
  GetClientRect(&r);
  return RectWidth(r);
}

// A list that cannot be read leaves the images there were.
int CZRSlider::SetThumbImage(const std::string& path) {
  SkinFace list{{0, 1, 2}};
  if (!list.Load(path)) return 0;
  thumbs_ = std::move(list);
  SIZE size = thumbs_.ImageSize();
  thumb_width_ = size.cx;
  // The thumb goes to the left end at its new size while m_nPos stays; the next SetPos or resize
  // puts it back in place.
  thumb_ = MakeRect(0, 0, size.cx, size.cy);
  Invalidate(FALSE);
  return 1;
}

int CZRSlider::SetChannelImage(const std::string& path) {
  SkinFace list{{0, 1}};
  if (!list.Load(path)) return 0;
  channel_ = std::move(list);
  channel_height_ = channel_.ImageSize().cy;
  Invalidate(FALSE);
  return 1;
}

void CZRSlider::PlaceThumb(int left) {
  thumb_ = MakeRect(left, thumb_.top, thumb_width_, RectHeight(thumb_));
  Invalidate(FALSE);
}

void CZRSlider::SetPos(int value) {
  // std::clamp needs its low bound first, so the limits are sorted in case the owner set them the
  // other way round.
  m_nPos = std::clamp(value, std::min(m_nMin, m_nMax), std::max(m_nMin, m_nMax));
  // A slider without a range keeps its thumb at the left end.
  PlaceThumb(m_nMax != 0 ? (ClientWidth() - thumb_width_) * m_nPos / m_nMax : 0);
}

void CZRSlider::OnSize(UINT, int, int) { SetPos(m_nPos); }

int CZRSlider::ValueAtThumb() const {
  int room = ClientWidth() - thumb_width_;
  // With a range of 0 to 255, 200 pixels of room and the thumb at 100, this gives 255 * 100 / 200
  // = 127. Without room the division is avoided and the minimum returned.
  return room > 0 ? m_nMin + (m_nMax - m_nMin) * thumb_.left / room : m_nMin;
}

void CZRSlider::HoldPointerToRow(POINT point) {
  RECT row;
  GetClientRect(&row);
  row.top = point.y;
  row.bottom = point.y + 1;
  ClientToScreen(&row);
  // ClipCursor takes screen coordinates. The strip is one pixel high and as wide as the control,
  // so the pointer stays over it and the moves keep coming without mouse capture. OnLButtonUp must
  // lift the clip again.
  ClipCursor(&row);
}

void CZRSlider::OnLButtonDown(UINT flags, POINT point) {
  down_ = true;
  last_x_ = point.x;
  bool on_thumb = point.x >= thumb_.left && point.x < thumb_.right;
  // Centres the thumb on the pointer: a click at 100 with a 15 pixel thumb gives a left edge of
  // 93. The inner max keeps the upper bound from going below 0 in a narrow control.
  if (!on_thumb) PlaceThumb(std::clamp(point.x - thumb_width_ / 2, 0, std::max(0, ClientWidth() - thumb_width_)));
  HoldPointerToRow(point);
  thumb_state_ = 2;
  Invalidate(FALSE);
  // The thumb jumped under the pointer: report where it is now.
  if (!on_thumb) OnMouseMove(flags, point);
}

void CZRSlider::OnMouseMove(UINT, POINT point) {
  if (!down_) return;
  int left = std::clamp(thumb_.left + point.x - last_x_, 0, std::max(0, ClientWidth() - thumb_width_));
  last_x_ = point.x;
  PlaceThumb(left);
  if (CWnd* parent = GetParent())
    parent->PostMessage(WM_SLIDER_POS_CHANGING, static_cast<WPARAM>(GetDlgCtrlID()), ValueAtThumb());
}

void CZRSlider::OnLButtonUp(UINT, POINT) {
  down_ = false;
  ClipCursor(nullptr);
  thumb_state_ = 0;
  Invalidate(FALSE);
}

void CZRSlider::OnPaint(CDC& dc) {
  RECT client;
  GetClientRect(&client);
  CMemDC mem(&dc, client);
  mem.FillSolidRect(client, m_background);
  // Image 1 under the whole width, image 0 from the thumb to the right end.
  int bottom = channel_top_ + channel_height_;
  // A list with a single image uses image 0 for the whole channel.
  StretchFaceImage(mem, channel_, channel_.ImageCount() > 1 ? 1 : 0, RECT{0, channel_top_, client.right, bottom});
  StretchFaceImage(mem, channel_, 0, RECT{thumb_.left, channel_top_, client.right, bottom});
  if (thumbs_.Loaded()) thumbs_.DrawTransparent(mem, thumb_state_, thumb_.left, thumb_.top);
  mem.Flush();
}
