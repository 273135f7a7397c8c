/*
 * Extends the slider with a mute icon and a popup that hides itself after a countdown. TogglePopup
 * shows the window and starts a timer; OnTimer counts ticks and calls TogglePopup again to hide
 * it. Resting the pointer on the window stops the countdown, and leaving starts a new one under
 * another id. `timer_` holds the id of the running countdown, or 0 when there is none.
 */
#include "ui/controls/kub_skin_vol_slider.h"

#include "ui/controls/stretch_face_image.h"
#include "win/message_map.h"

const vs::MessageMap<CKubSkinVolSlider>& CKubSkinVolSlider::Map() {
  static const vs::MessageMap<CKubSkinVolSlider> map{{
      vs::OnMouse<&CKubSkinVolSlider::OnLButtonDown>(WM_LBUTTONDOWN),
      vs::OnMouse<&CKubSkinVolSlider::OnMouseMove>(WM_MOUSEMOVE),
      vs::OnMouse<&CKubSkinVolSlider::OnMouseHover>(WM_MOUSEHOVER),
      vs::OnSignal<&CKubSkinVolSlider::OnMouseLeave>(WM_MOUSELEAVE),
      vs::OnTimer<&CKubSkinVolSlider::OnTimer>(),
  }, &CKubSkinSlider::Map()};
  return map;
}

bool CKubSkinVolSlider::SetMuteImage(const std::string& path, POINT position) {
  icons_.Clear();
  bool ok = icons_.Load(path);
  SIZE size = icons_.ImageSize();
  icon_ = MakeRect(position.x, position.y, size.cx, size.cy);
  Invalidate(FALSE);
  return ok;
}

void CKubSkinVolSlider::FreeImages() {
  CKubSkinSlider::FreeImages();
  icons_.Clear();
}

void CKubSkinVolSlider::SetMute(int mute) {
  // Reduced to 0 or 1 because DrawChannel uses it as the icon's image index.
  mute_ = mute ? 1 : 0;
  Invalidate(FALSE);
}

void CKubSkinVolSlider::StartTimer(UINT_PTR id) {
  // Ends the earlier countdown first, so that two timers never run together.
  StopTimer();
  timer_ = id;
  ticks_ = 0;
  SetTimer(id, kTickMs);
}

void CKubSkinVolSlider::StopTimer() {
  if (timer_) KillTimer(timer_);
  timer_ = 0;
  ticks_ = 0;
}

void CKubSkinVolSlider::TogglePopup() {
  if (!m_hWnd) return;
  if (!IsWindowVisible()) {
    // Shown without activation, so the active window stays active.
    SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    StartTimer(1);
    shown_ = true;
  } else {
    ShowWindow(SW_HIDE);
    StopTimer();
    shown_ = false;
  }
}

void CKubSkinVolSlider::OnLButtonDown(UINT flags, POINT point) {
  // Only the position along the bar counts: with the icon's top at 80 on a vertical bar, a press
  // at y 85 toggles the mute whatever its x.
  bool on_icon = vertical_ ? point.y >= icon_.top : point.x >= icon_.left;
  if (!on_icon || IsRectEmpty(icon_)) {
    CKubSkinSlider::OnLButtonDown(flags, point);
    return;
  }
  mute_ = mute_ ? 0 : 1;
  Invalidate(FALSE);
  if (CWnd* parent = GetParent())
    parent->PostMessage(WM_VOLSLIDER_MUTE, static_cast<WPARAM>(GetDlgCtrlID()), static_cast<LPARAM>(mute_));
}

void CKubSkinVolSlider::OnMouseMove(UINT flags, POINT point) {
  if (!tracking_) {
    // Windows reports a leave once per request. `tracking_` saves a new request on each move until
    // OnMouseLeave clears it.
    TRACKMOUSEEVENT tme{TME_HOVER | TME_LEAVE, m_hWnd, 1};
    tracking_ = TrackMouseEvent(&tme) != FALSE;
  }
  CKubSkinSlider::OnMouseMove(flags, point);
}

// The popup stays while the pointer rests on it...
void CKubSkinVolSlider::OnMouseHover(UINT, POINT) { StopTimer(); }

// ... and counts down again once it leaves.
void CKubSkinVolSlider::OnMouseLeave() {
  tracking_ = false;
  if (shown_) StartTimer(2);
}

void CKubSkinVolSlider::OnTimer(UINT_PTR id) {
  // A tick already queued survives KillTimer; its old id gives it away when the countdown
  // restarted under another.
  if (id != timer_) return;
  // Tested before counting: 21 ticks raise the count to 21, and the next finds it above 20.
  if (ticks_ > kHideAfterTicks) {
    // TogglePopup would show a window that is already hidden, so in that case just the state is
    // reset.
    if (IsWindowVisible()) TogglePopup();
    else StopTimer(), shown_ = false;
    return;
  }
  ++ticks_;
}

void CKubSkinVolSlider::DrawChannel(CDC* dc, const BOOL* transparent) {
  bool clear = transparent && *transparent;
  if (channel_.Loaded()) {
    SIZE size = channel_.ImageSize();
    RECT client{0, 0, width_, height_};
    StretchFaceImage(*dc, channel_, 0, client, nullptr, clear);
    // The level: image 1 from the value's pixel to the bottom (to the left
    // end on a horizontal bar), the same part of the picture as of the window.
    if (channel_.ImageCount() > 1 && width_ > 0 && height_ > 0) {
      int c = ValueToPixel(pos_);
      if (vertical_ && c > 0) {
        // The source starts at the matching row: at pixel 50 of a height of 200, a picture 100
        // high is taken from row 25 down.
        DrawChannelPart(dc, 1, RECT{0, c, width_, height_}, RECT{0, c * size.cy / height_, size.cx, size.cy},
                        clear);
      } else if (!vertical_ && c > 0) {
        DrawChannelPart(dc, 1, RECT{0, 0, c, height_}, RECT{0, 0, c * size.cx / width_, size.cy}, clear);
      }
    }
  }
  if (icons_.Loaded()) {
    if (clear)
      icons_.DrawTransparent(*dc, mute_, icon_.left, icon_.top);
    else
      icons_.Draw(*dc, mute_, icon_.left, icon_.top);
  }
}
