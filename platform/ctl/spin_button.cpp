/*
 * Keeps one integer inside a range and moves it by mouse, timer, buddy key or message. Presses,
 * repeat timers and the buddy's arrow keys all end in Step, which asks the parent, changes pos_,
 * refreshes the buddy and reports the result; the position messages go through SetPos32, which
 * clamps and refreshes but sends the parent no notice. pressed_ holds the direction of the arrow
 * being held, or zero, and links painting, timers and capture. The parent's handlers run inside
 * Step, so the window may be gone when Step returns.
 */
#include "ctl/spin_button.h"

#include <algorithm>

#include "gfx/palette.h"

namespace {
// Indexed by the pressed state: 0 is the resting face, 1 the held one.
constexpr COLORREF kFace[2] = {vs::palette::kFaceRaised, vs::palette::kAccent};
constexpr COLORREF kFrame = vs::palette::kTrack;
using vs::palette::kGlyph;
}  // namespace

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, "msctls_updown32", "", style | WS_CHILD, rect, parent, id);
}

const vs::MessageMap<CSpinButtonCtrl>& CSpinButtonCtrl::Map() {
  // The second of two quick presses can arrive as WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN, so
  // both lead to OnButtonDown and fast clicking loses no step.
  static const vs::MessageMap<CSpinButtonCtrl> map{{
      vs::OnSignal<&CSpinButtonCtrl::OnCreate>(WM_CREATE),
      vs::OnPaint<&CSpinButtonCtrl::OnPaint>(),
      vs::OnEraseBkgnd<&CSpinButtonCtrl::OnErase>(),
      vs::OnMouse<&CSpinButtonCtrl::OnButtonDown>(WM_LBUTTONDOWN),
      vs::OnMouse<&CSpinButtonCtrl::OnButtonDown>(WM_LBUTTONDBLCLK),
      vs::OnMouse<&CSpinButtonCtrl::OnButtonUp>(WM_LBUTTONUP),
      vs::OnWindowChange<&CSpinButtonCtrl::OnCaptureChanged>(WM_CAPTURECHANGED),
      vs::OnTimer<&CSpinButtonCtrl::OnTimer>(),
      vs::OnMessage<&CSpinButtonCtrl::OnSetRange>(UDM_SETRANGE),
      vs::OnMessage<&CSpinButtonCtrl::OnGetRange>(UDM_GETRANGE),
      vs::OnMessage<&CSpinButtonCtrl::OnSetRange32>(UDM_SETRANGE32),
      vs::OnMessage<&CSpinButtonCtrl::OnGetRange32>(UDM_GETRANGE32),
      vs::OnMessage<&CSpinButtonCtrl::OnSetPos>(UDM_SETPOS),
      vs::OnMessage<&CSpinButtonCtrl::OnGetPos>(UDM_GETPOS),
      vs::OnMessage<&CSpinButtonCtrl::OnSetPos32>(UDM_SETPOS32),
      vs::OnMessage<&CSpinButtonCtrl::OnGetPos32>(UDM_GETPOS32),
      vs::OnMessage<&CSpinButtonCtrl::OnSetBuddy>(UDM_SETBUDDY),
      vs::OnMessage<&CSpinButtonCtrl::OnGetBuddy>(UDM_GETBUDDY),
  }, &CWnd::Map()};
  return map;
}

int CSpinButtonCtrl::OnCreate() {
  // The sibling must exist before this control is created; without one, buddy_ stays null until a
  // buddy is set.
  if (GetStyle() & UDS_AUTOBUDDY)
    if (CWnd* before = GetWindow(GW_HWNDNEXT)) AttachBuddy(before->m_hWnd);
  return 0;
}

// The bounds may run either way. pos_ is left alone, so it can lie outside a new range until the
// next SetPos32 or accepted step.
void CSpinButtonCtrl::SetRange32(int lower, int upper) {
  lower_ = lower;
  upper_ = upper;
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const {
  lower = lower_;
  upper = upper_;
}

int CSpinButtonCtrl::SetPos32(int pos) {
  int old = pos_;
  // std::clamp needs the smaller bound first, and the default range runs from 100 to 0; there a
  // request for 150 gives 100.
  pos_ = std::clamp(pos, std::min(lower_, upper_), std::max(lower_, upper_));
  ShowOnBuddy();
  return old;
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
  CWnd* old = GetBuddy();
  AttachBuddy(buddy ? buddy->m_hWnd : nullptr);
  return old;
}

CWnd* CSpinButtonCtrl::GetBuddy() const { return CWnd::FromHandle(buddy_); }

void CSpinButtonCtrl::AttachBuddy(HWND buddy) {
  // Without this the old buddy's arrow keys would go on stepping the control. The old window may
  // already have been destroyed, hence the IsWindow test.
  if (buddy_ && IsWindow(buddy_)) RemoveWindowSubclass(buddy_, &CSpinButtonCtrl::BuddyKeys, 0);
  buddy_ = buddy;
  CWnd* b = GetBuddy();
  if (!b) return;
  // The data is the control's handle, not its object pointer, so BuddyKeys looks the object up
  // again for each key.
  if (GetStyle() & UDS_ARROWKEYS) SetWindowSubclass(buddy_, &CSpinButtonCtrl::BuddyKeys, 0, reinterpret_cast<DWORD_PTR>(m_hWnd));
  if (GetStyle() & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
    // Sits on the buddy's edge, as tall as it; the buddy gives up the width.
    RECT br, own;
    b->GetWindowRect(&br);
    GetWindowRect(&own);
    CWnd* parent = GetParent();
    // GetWindowRect gives screen coordinates, but MoveWindow places a child in its parent's client
    // coordinates.
    if (parent) parent->ScreenToClient(&br);
    int w = RectWidth(own);
    bool right = (GetStyle() & UDS_ALIGNRIGHT) != 0;
    // With UDS_ALIGNRIGHT, a buddy from 20 to 120 and a control 16 wide become 20 to 104 and 104
    // to 120. If both align flags are set, right wins.
    b->MoveWindow(right ? br.left : br.left + w, br.top, std::max<int>(0, RectWidth(br) - w), RectHeight(br));
    MoveWindow(right ? br.right - w : br.left, br.top, w, RectHeight(br));
  }
  ShowOnBuddy();
}

void CSpinButtonCtrl::ShowOnBuddy() {
  if (!(GetStyle() & UDS_SETBUDDYINT)) return;
  if (CWnd* b = GetBuddy()) b->SetWindowText(std::to_string(pos_));
}

LRESULT CSpinButtonCtrl::BuddyKeys(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR data) {
  if (message == WM_KEYDOWN && (wparam == VK_UP || wparam == VK_DOWN)) {
    // If the handle no longer leads to a CSpinButtonCtrl, the key passes on to the buddy as usual.
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(CWnd::FromHandle(reinterpret_cast<HWND>(data)))) {
      spin->Step(wparam == VK_UP ? 1 : -1);
      return 0;
    }
  }
  return DefSubclassProc(hwnd, message, wparam, lparam);
}

void CSpinButtonCtrl::Step(int direction) {
  // Up steps toward the upper end of the range, whichever way it runs.
  int delta = lower_ <= upper_ ? direction : -direction;
  NMUPDOWN notice;
  // The parent may also rewrite iDelta in this structure; the value is read back after the call.
  notice.hdr = NMHDR{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), UDN_DELTAPOS};
  notice.iPos = pos_;
  notice.iDelta = delta;
  HWND self = m_hWnd;
  if (vs::NotifyParent(this, WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&notice)) != 0)
    return;  // refused
  // The parent's handler may have destroyed the control, so the check uses the handle copied
  // before the call.
  if (!IsWindow(self)) return;
  int lo = std::min(lower_, upper_), hi = std::max(lower_, upper_);
  // Summed in 64 bits, so a large delta near the int limits cannot overflow before the clamp.
  long long next = static_cast<long long>(pos_) + notice.iDelta;
  // Any overshoot lands exactly on the other end: in 0 to 10, 9 plus 5 wraps to 0, not to 3.
  // Without UDS_WRAP it stops at 10, and the parent still gets the scroll message.
  if (GetStyle() & UDS_WRAP) {
    if (next > hi) next = lo;
    if (next < lo) next = hi;
  }
  pos_ = static_cast<int>(std::clamp<long long>(next, lo, hi));
  ShowOnBuddy();
  if (CWnd* parent = GetParent())
    parent->SendMessage(Horizontal() ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, pos_),
                        reinterpret_cast<LPARAM>(self));
}

// Must split at the same pixel as OnPaint, or a press would light one arrow and step the other
// way.
int CSpinButtonCtrl::HalfAt(POINT p) const {
  RECT r;
  GetClientRect(&r);
  if (Horizontal()) return p.x >= RectWidth(r) / 2 ? 1 : -1;
  return p.y < RectHeight(r) / 2 ? 1 : -1;
}

void CSpinButtonCtrl::OnButtonDown(UINT, POINT point) {
  // Set, with the capture, before Step, so that a parent handler that takes the capture finds a
  // press to cancel.
  pressed_ = HalfAt(point);
  SetCapture();
  Invalidate(FALSE);
  HWND self = m_hWnd;
  Step(pressed_);
  if (IsWindow(self)) SetTimer(kFirstRepeatTimer, kFirstRepeatMs);
}

void CSpinButtonCtrl::OnTimer(UINT_PTR id) {
  if (!pressed_) return;
  if (id == kFirstRepeatTimer) {
    // The long first delay ends here and the short period takes over; this same tick also steps.
    KillTimer(kFirstRepeatTimer);
    SetTimer(kRepeatTimer, kRepeatMs);
  }
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(&p);
  RECT r;
  GetClientRect(&r);
  // Off the held arrow the timer keeps running without stepping, so stepping resumes when the
  // pointer comes back.
  if (PtInRect(r, p) && HalfAt(p) == pressed_) Step(pressed_);
}

void CSpinButtonCtrl::OnButtonUp(UINT, POINT) {
  int was = pressed_;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; OnCaptureChanged then
  // sees no press and returns.
  pressed_ = 0;
  KillTimer(kFirstRepeatTimer);
  KillTimer(kRepeatTimer);
  if (GetCapture() == m_hWnd) ReleaseCapture();
  if (was) Invalidate(FALSE);
}

void CSpinButtonCtrl::OnCaptureChanged(HWND taker) {
  if (taker == m_hWnd || !pressed_) return;
  pressed_ = 0;
  KillTimer(kFirstRepeatTimer);
  KillTimer(kRepeatTimer);
  Invalidate(FALSE);
}

// The two halves cover the whole client area, which is why nothing needs erasing first.
void CSpinButtonCtrl::OnPaint(CDC& dc) {
  RECT r;
  GetClientRect(&r);
  RECT halves[2];
  if (Horizontal()) {
    halves[0] = RECT{r.left, r.top, r.left + RectWidth(r) / 2, r.bottom};    // left: -1
    halves[1] = RECT{r.left + RectWidth(r) / 2, r.top, r.right, r.bottom};  // right: +1
  } else {
    halves[1] = RECT{r.left, r.top, r.right, r.top + RectHeight(r) / 2};     // up: +1
    halves[0] = RECT{r.left, r.top + RectHeight(r) / 2, r.right, r.bottom};  // down: -1
  }
  for (int i = 0; i < 2; ++i) {
    int direction = i == 1 ? 1 : -1;
    RECT h = halves[i];
    dc.FillSolidRect(h, kFace[pressed_ == direction ? 1 : 0]);
    dc.FrameRect(h, kFrame);
    // k is a quarter of the half's shorter side, at least 2. A 16 by 24 vertical control has
    // halves of 16 by 12, so k is 3 and the up arrow has its tip at (8, 5) and its base from (5,
    // 7) to (11, 7).
    int cx = (h.left + h.right) / 2, cy = (h.top + h.bottom) / 2, k = std::max<int>(2, std::min(RectWidth(h), RectHeight(h)) / 4);
    std::vector<POINT> tri = Horizontal()
        ? std::vector<POINT>{{cx - direction * k / 2, cy - k}, {cx - direction * k / 2, cy + k}, {cx + direction * k / 2, cy}}
        : std::vector<POINT>{{cx - k, cy + direction * k / 2}, {cx + k, cy + direction * k / 2}, {cx, cy - direction * k / 2}};
    dc.SetPenColor(kGlyph);
    dc.SetBrushColor(kGlyph);
    dc.Polygon(tri);
  }
}

// The upper bound is in the low word and the lower in the high word. The casts to short restore
// the sign: 0xFFFB becomes -5.
LRESULT CSpinButtonCtrl::OnSetRange(WPARAM, LPARAM range) {
  auto bits = static_cast<std::uintptr_t>(range);
  SetRange32(static_cast<short>(HIWORD(bits)), static_cast<short>(LOWORD(bits)));
  return 0;
}

LRESULT CSpinButtonCtrl::OnGetRange(WPARAM, LPARAM) { return MAKELPARAM(upper_, lower_); }

LRESULT CSpinButtonCtrl::OnSetRange32(WPARAM lower, LPARAM upper) {
  SetRange32(static_cast<int>(static_cast<std::intptr_t>(lower)), static_cast<int>(upper));
  return 0;
}

LRESULT CSpinButtonCtrl::OnGetRange32(WPARAM lower, LPARAM upper) {
  // Either pointer may be null when the caller wants just one bound.
  if (lower) *reinterpret_cast<int*>(lower) = lower_;
  if (upper) *reinterpret_cast<int*>(upper) = upper_;
  return 0;
}

LRESULT CSpinButtonCtrl::OnGetPos32(WPARAM, LPARAM error) {
  if (error) *reinterpret_cast<BOOL*>(error) = FALSE;
  return pos_;
}

LRESULT CSpinButtonCtrl::OnSetBuddy(WPARAM buddy, LPARAM) {
  HWND old = buddy_;
  AttachBuddy(reinterpret_cast<HWND>(buddy));
  return reinterpret_cast<LRESULT>(old);
}
