/*
 * Lets the user drag a thumb and two marks along a channel and posts the resulting values to the
 * parent. Positions are kept as pixels in x_, indexed by Item; PixelOf turns values into pixels
 * and ValueAt turns them back. Load the images first, then call RecalcLayout, then SetRange,
 * because each step uses the sizes the one before it left. A press goes through HitItem and
 * StartDrag, moves go through OnMouseMove, and OnLButtonUp reports the final value and ends the
 * drag.
 */
#include "ui/controls/slider_cut.h"

#include <algorithm>

#include "ctl/menu.h"
#include "ui/toolkit/app_context.h"
#include "ui/controls/stretch_face_image.h"
#include "ui/toolkit/mem_dc.h"
#include "ui/toolkit/toolkit_helpers.h"

const vs::MessageMap<CSliderCut>& CSliderCut::Map() {
  static const vs::MessageMap<CSliderCut> map{{
      vs::OnSignal<&CSliderCut::OnCreate>(WM_CREATE),
      vs::OnEraseBkgnd<&CSliderCut::OnErase>(),
      vs::OnPaint<&CSliderCut::OnPaint>(),
      vs::OnMouse<&CSliderCut::OnLButtonDown>(WM_LBUTTONDOWN),
      vs::OnMouse<&CSliderCut::OnMouseMove>(WM_MOUSEMOVE),
      vs::OnMouse<&CSliderCut::OnLButtonUp>(WM_LBUTTONUP),
      vs::OnSignal<&CSliderCut::OnMouseLeave>(WM_MOUSELEAVE),
      vs::OnMouse<&CSliderCut::OnRButtonUp>(WM_RBUTTONUP),
      vs::OnCommand<&CSliderCut::OnSetStart>(kSetStartCommand),
      vs::OnCommand<&CSliderCut::OnSetEnd>(kSetEndCommand),
  }, &CWnd::Map()};
  return map;
}

BOOL CSliderCut::Create(const RECT& rect, CWnd* parent) {
  vs::RegisterWindowClass("Zentaril_Slider_Cut", nullptr, CS_HREDRAW | CS_VREDRAW);
  return CreateEx(0, "Zentaril_Slider_Cut", "", WS_VISIBLE | WS_CHILD | WS_CLIPSIBLINGS, rect, parent, kControlId);
}

int CSliderCut::OnCreate() {
  // RecalcLayout works from this size, so the window needs its final size at Create.
  GetClientRect(&client_);
  return 0;
}

int CSliderCut::Load(SkinFace* face, std::vector<int> looks, const std::string& path) {
  // Loaded into a local list and moved over only on success, so a failed load leaves the old
  // images in use.
  SkinFace list{std::move(looks), kKey};
  if (!list.Load(path)) return 0;
  *face = std::move(list);
  return 1;
}

int CSliderCut::SetThumbImage(const std::string& path) { return Load(&thumb_, {0, 1, 2, 3}, path); }
int CSliderCut::SetCutImage(const std::string& path) { return Load(&marks_, {0, 1, 2, 3, 4, 5, 6, 7}, path); }
int CSliderCut::SetChannelImage(const std::string& path) { return Load(&channel_, {0, 1}, path); }

SIZE CSliderCut::ItemSize(int item) const {
  SIZE size = item == kThumb ? thumb_.ImageSize() : marks_.ImageSize();
  // Without an image an item counts as 1 x 1, so layout and hit tests still have a size to work
  // with.
  return size.cx > 0 ? size : SIZE{1, 1};
}

void CSliderCut::RecalcLayout() {
  SIZE thumb = ItemSize(kThumb), mark = ItemSize(kStartMark);
  SIZE channel = channel_.Loaded() ? channel_.ImageSize() : SIZE{1, 1};
  // Half the wider item is left free at both ends, so an item centred on the channel's end stays
  // inside the window. With a thumb 11 wide, marks 9 wide and a client width of 200, the channel
  // runs from 5 to 195.
  int half = std::max(thumb.cx, mark.cx) / 2;
  channel_rect_.left = client_.left + half;
  channel_rect_.right = client_.right - half;
  channel_rect_.top = client_.top + mark.cy;
  channel_rect_.bottom = channel_rect_.top + channel.cy;
  track_ = RECT{channel_rect_.left, channel_rect_.top - 3, channel_rect_.right, channel_rect_.bottom + 2};
  x_[kThumb] = x_[kStartMark] = channel_rect_.left;
  x_[kEndMark] = channel_rect_.right - 1;
  y_[kStartMark] = y_[kEndMark] = 0;
  // Centres the thumb on the channel: channel top 12, thumb 14 high and channel 4 high give 12 - 5
  // = 7.
  y_[kThumb] = channel_rect_.top - (thumb.cy - channel.cy) / 2;
  Invalidate(FALSE);
}

int CSliderCut::PixelOf(std::int64_t value) const {
  // Multiplied in 64 bits before dividing, so the fraction is not lost: width 190, max_ 1000 and
  // value 500 give 95 pixels from the left. max_ is at least 1, so the division is defined.
  return channel_rect_.left + static_cast<int>(RectWidth(channel_rect_) * value / max_);
}

std::int64_t CSliderCut::ValueAt(int x) const {
  // One less than the width, so that the last pixel, right - 1, gives exactly max_. A channel of
  // one pixel or none gives 0.
  std::int64_t room = RectWidth(channel_rect_) - 1;
  return room > 0 ? (x - channel_rect_.left) * max_ / room : 0;
}

void CSliderCut::SetRange(std::int64_t length, int enable_marks, std::int64_t position) {
  // Set before SetPos, which limits and scales the position by max_.
  max_ = std::max<std::int64_t>(length, 1);
  SetPos(position);
  state_[kStartMark] = state_[kEndMark] = enable_marks == 1 ? kNormal : kDisabled;
  state_[kThumb] = kNormal;
  x_[kStartMark] = channel_rect_.left;
  x_[kEndMark] = channel_rect_.right - 1;
  Invalidate(FALSE);
}

void CSliderCut::SetPos(std::int64_t value) {
  // Compared unsigned: a negative value is taken as past the end.
  if (static_cast<std::uint64_t>(value) > static_cast<std::uint64_t>(max_)) value = max_;
  x_[kThumb] = PixelOf(value);
  Invalidate(FALSE);
}

int CSliderCut::SetMarkPos(std::int64_t value, int mark) {
  if (mark != kStartMark && mark != kEndMark) return 0;
  // Unlike SetPos, a negative value goes to the start here, not to the end.
  x_[mark] = PixelOf(std::clamp<std::int64_t>(value, 0, max_));
  Invalidate(FALSE);
  return 1;
}

int CSliderCut::GetCutRange(std::int64_t* start, std::int64_t* end) const {
  if (!MarksEnabled()) return 0;
  // Values come back in whole pixel steps: a range of 18900 over 189 pixels of room can only give
  // multiples of 100.
  if (start) *start = ValueAt(x_[kStartMark]);
  if (end) *end = ValueAt(x_[kEndMark]);
  return 1;
}

RECT CSliderCut::ItemRect(int item) const {
  SIZE size = ItemSize(item);
  return RECT{x_[item] - size.cx / 2, y_[item], x_[item] + size.cx / 2 + 1, y_[item] + size.cy};
}

int CSliderCut::HitItem(POINT point) const {
  // The reverse of the order OnPaint draws in, so where items overlap the one seen on top is the
  // one grabbed.
  for (int item : {kThumb, kEndMark, kStartMark}) {
    if (item != kThumb && !MarksEnabled()) continue;
    if (PtInRect(ItemRect(item), point)) return item;
  }
  return -1;
}

void CSliderCut::Post(UINT message, WPARAM wparam, std::int64_t value) const {
  if (CWnd* parent = GetParent())
    parent->PostMessage(message, wparam, static_cast<LPARAM>(static_cast<std::uint32_t>(value)));
}

void CSliderCut::StartDrag(int item, POINT point, const RECT& hold) {
  dragged_ = item;
  state_[item] = kPressed;
  // Keeps the item from jumping to the pointer: an item at 50 pressed at 53 gives 3, and moving to
  // 80 puts it at 77. Must be set, like dragged_, before the OnMouseMove call below reads it.
  grab_ = point.x - x_[item];
  RECT screen = hold;
  ClientToScreen(&screen);
  ClipCursor(&screen);
  SetCapture();
  // Run once by hand so the parent hears the value at the press, and the thumb joins a pressed
  // mark, before the mouse moves.
  OnMouseMove(MK_LBUTTON, point);
  Invalidate(FALSE);
}

void CSliderCut::OnLButtonDown(UINT, POINT point) {
  if (max_ <= 1) return;
  int hit = HitItem(point);
  if (hit >= 0) {
    // Held to the channel, as far from it as the item was grabbed, on the pointer's row.
    RECT hold = OffsetRectBy(channel_rect_, point.x - x_[hit], 0);
    hold.top = point.y;
    hold.bottom = point.y + 1;
    StartDrag(hit, point, hold);
  } else if (PtInRect(track_, point)) {
    // Moved first, so StartDrag finds a grab offset of 0 and the thumb stays centred under the
    // pointer.
    x_[kThumb] = point.x;
    StartDrag(kThumb, point, channel_rect_);
  } else {
    Default();
  }
}

void CSliderCut::OnMouseMove(UINT, POINT point) {
  if (dragged_ >= 0) {
    // The inner max keeps the upper limit from falling below the lower one when the channel is
    // empty, which std::clamp does not allow.
    int x = std::clamp<int>(point.x - grab_, channel_rect_.left, std::max(channel_rect_.left, channel_rect_.right - 1));
    x_[dragged_] = x;
    if (dragged_ != kThumb) x_[kThumb] = x;  // the thumb follows a dragged mark
    Invalidate(FALSE);
    Post(dragged_ == kThumb ? WM_SLIDERCUT_POS_CHANGING : WM_SLIDER_POS_CHANGING, GetDlgCtrlID(), ValueAt(x));
  } else {
    bool changed = false;
    bool found = false;
    for (int item : {kThumb, kEndMark, kStartMark}) {
      // Skipping disabled marks also keeps their kDisabled look, which MarksEnabled relies on.
      if (item != kThumb && !MarksEnabled()) continue;
      int look = !found && PtInRect(ItemRect(item), point) ? kHover : kNormal;
      found = found || look == kHover;
      changed = changed || state_[item] != look;
      state_[item] = look;
    }
    if (changed) Invalidate(FALSE);
  }
  // A leave request is used up once WM_MOUSELEAVE arrives, so it is renewed on each move.
  TRACKMOUSEEVENT tme{TME_LEAVE, m_hWnd, HOVER_DEFAULT};
  TrackMouseEvent(&tme);
}

void CSliderCut::OnLButtonUp(UINT, POINT) {
  if (dragged_ < 0) return;
  int item = dragged_;
  std::int64_t value = ValueAt(x_[item]);
  if (item == kThumb)
    Post(WM_SLIDERCUT_POS_CHANGED, GetDlgCtrlID(), value);
  else
    Post(WM_SLIDERCUT_MARK_CHANGED, static_cast<WPARAM>(item), value);
  // Undoes the capture and the pointer hold from StartDrag; without this the pointer would stay
  // confined to the channel.
  ReleaseCapture();
  ClipCursor(nullptr);
  grab_ = 0;
  state_[item] = kNormal;
  dragged_ = -1;
  Invalidate(FALSE);
}

void CSliderCut::OnMouseLeave() {
  bool changed = false;
  for (int item : {kThumb, kEndMark, kStartMark}) {
    if (item != kThumb && !MarksEnabled()) continue;
    // An item being dragged keeps its pressed look even when the pointer is outside the window.
    if (item == dragged_) continue;
    changed = changed || state_[item] != kNormal;
    state_[item] = kNormal;
  }
  if (changed) Invalidate(FALSE);
}

void CSliderCut::OnRButtonUp(UINT, POINT point) {
  if (!MarksEnabled()) return;
  CMenu menu;
  if (!menu.LoadMenu(kMenuId)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return;
  LocalizeMenu(popup, ContextOf(this).LangFilePath());
  ClientToScreen(&point);
  // This window owns the popup, so the chosen command arrives here at OnSetStart or OnSetEnd.
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CSliderCut::MarkToThumb(Item mark, UINT message) {
  x_[mark] = x_[kThumb];
  // The message carries no value; the parent can read it with GetCutRange.
  Post(message, 0, 0);
  Invalidate(TRUE);
}

void CSliderCut::OnPaint(CDC& dc) {
  RECT client;
  GetClientRect(&client);
  CMemDC mem(&dc, client);
  mem.FillSolidRect(client, m_background);
  // Image 0 over the channel, image 1 over its part left of the thumb.
  StretchFaceImage(mem, channel_, 0, channel_rect_);
  if (x_[kThumb] > channel_rect_.left) {
    RECT played = channel_rect_;
    played.right = x_[kThumb];
    StretchFaceImage(mem, channel_, 1, played);
  }
  if (marks_.Loaded())
    for (int mark : {kStartMark, kEndMark})
      marks_.DrawTransparent(mem, mark * 4 + state_[mark], x_[mark] - ItemSize(mark).cx / 2, y_[mark]);
  if (thumb_.Loaded())
    thumb_.DrawTransparent(mem, state_[kThumb], x_[kThumb] - ItemSize(kThumb).cx / 2, y_[kThumb]);
  mem.Flush();
}
