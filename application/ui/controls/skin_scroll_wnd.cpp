/*
 * Puts a window with its own scroll bars into a frame that clips those bars away and shows skinned
 * ones in their place. A subclass procedure on the target finds the frame through the target's
 * user data, widens its client area and has the bars placed; a posted update then sizes the
 * clipping child. Scrolling a skinned bar sends the notice on to the target, and Sync copies the
 * resulting range, page and position back. busy_ marks the frame's own calls into the target, so
 * that the messages they cause are not handled as outside changes.
 */
#include "ui/controls/skin_scroll_wnd.h"

#include <map>
#include <memory>

namespace {
// The frames, owned here and deleted when their window is unwrapped.
std::map<HWND, std::unique_ptr<CSkinScrollWnd>>& Frames() {
  static std::map<HWND, std::unique_ptr<CSkinScrollWnd>> frames;
  return frames;
}

// The target's GWLP_USERDATA slot belongs to the frame while it is wrapped; other code storing a
// value there would be read as a frame pointer.
CSkinScrollWnd* FrameOf(HWND target) { return reinterpret_cast<CSkinScrollWnd*>(GetWindowLongPtr(target, GWLP_USERDATA)); }
}  // namespace

CSkinScrollWnd* WrapWithSkinScrollBars(CWnd* target, const vs::Bitmap& skin) {
  if (!target || !target->m_hWnd || !target->GetParent() || skin.IsNull()) return nullptr;
  auto frame = std::make_unique<CSkinScrollWnd>();
  if (!frame->Wrap(target, skin)) return nullptr;
  CSkinScrollWnd* raw = frame.get();
  // The map takes ownership only after Wrap succeeded; a failed frame is deleted by the local
  // pointer instead.
  Frames()[target->m_hWnd] = std::move(frame);
  return raw;
}

BOOL CSkinScrollWnd::Wrap(CWnd* target, const vs::Bitmap& skin) {
  skin_ = skin;
  // The skin is nine square cells wide: a 144 pixel skin gives 16 pixel bars.
  cell_ = skin.Width() / 9;
  CWnd* parent = target->GetParent();
  RECT r;
  target->GetWindowRect(&r);
  parent->ScreenToClient(&r);
  DWORD style = WS_CHILD | (target->GetStyle() & WS_VISIBLE);
  // The frame takes over the target's place, visibility and control ID in the old parent. If
  // creation fails, the target has not been touched yet.
  if (!CreateEx(0, "", "SkinScrollBarFrame", style, r, parent, static_cast<UINT>(target->GetDlgCtrlID()))) return FALSE;
  limit_.CreateEx(0, "", "LIMIT", WS_CHILD | WS_VISIBLE, RECT{}, this, kLimit);
  hbar_.Create(SBS_HORZ, RECT{0, 0, 10, 10}, this, kHorzBar);
  vbar_.Create(SBS_VERT, RECT{0, 0, 10, 10}, this, kVertBar);
  hbar_.SetBitmap(skin_);
  vbar_.SetBitmap(skin_);
  target_ = target->m_hWnd;
  target->SetParent(&limit_);
  // The user data comes before the subclass, whose procedure looks the frame up there. Both must
  // be in place before the SetWindowPos below, since SWP_FRAMECHANGED sends the WM_NCCALCSIZE that
  // first lays out the bars.
  SetWindowLongPtr(target_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowSubclass(target_, &SkinScrollSubclassProc, 0, 0);
  // The window's frame is worked out again, now with skinned widths.
  target->SetWindowPos(nullptr, 0, 0, RectWidth(r), RectHeight(r), SWP_NOZORDER | SWP_FRAMECHANGED);
  SetTimer(kSyncTimer, kSyncMs);
  return TRUE;
}

BOOL UnwrapSkinScrollBars(CWnd* target) {
  if (!target) return FALSE;
  HWND hwnd = target->m_hWnd;
  CSkinScrollWnd* frame = FrameOf(hwnd);
  if (!frame) return FALSE;
  RECT r;
  frame->GetWindowRect(&r);
  CWnd* outer = frame->GetParent();
  if (outer) outer->ScreenToClient(&r);
  // Cutting the link first makes a repeated call find no frame and return FALSE. The target must
  // also leave the frame before DestroyWindow, which would destroy it along with the other
  // children.
  RemoveWindowSubclass(hwnd, &SkinScrollSubclassProc, 0);
  SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
  if (outer) ::SetParent(hwnd, outer->m_hWnd);
  target->MoveWindow(r.left, r.top, RectWidth(r), RectHeight(r), FALSE);
  // The frame object goes once its window and children are gone (it may be
  // in the middle of being destroyed itself).
  frame->DestroyWindow();
  return TRUE;
}

void CSkinScrollWnd::PostNcDestroy() {
  // The map is keyed by the target's handle, so the frame searches for its own address. After the
  // erase neither the iterator nor any member may be used, hence the immediate return.
  for (auto it = Frames().begin(); it != Frames().end(); ++it)
    if (it->second.get() == this) {
      Frames().erase(it);  // deletes this
      return;
    }
}

LRESULT SkinScrollSubclassProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) {
  if (message == WM_DESTROY) {
    UnwrapSkinScrollBars(CWnd::FromHandle(hwnd));
    return DefSubclassProc(hwnd, message, wparam, lparam);
  }
  // The target handles the message first: the code below corrects the client rectangle it worked
  // out.
  LRESULT result = DefSubclassProc(hwnd, message, wparam, lparam);
  CSkinScrollWnd* frame = FrameOf(hwnd);
  if (!frame || frame->busy_) return result;
  CWnd* target = CWnd::FromHandle(hwnd);
  DWORD style = target ? target->GetStyle() : 0;
  if (message == WM_ERASEBKGND) {
    // An erase often follows a change of content, so the bars are compared with the target here
    // without waiting for the timer.
    if (style & WS_VSCROLL) frame->Sync(SB_VERT, frame->vbar_, false);
    if (style & WS_HSCROLL) frame->Sync(SB_HORZ, frame->hbar_, false);
  } else if (message == WM_NCCALCSIZE && wparam) {
    // The window's own bars keep only the skinned width; the skinned bars
    // lie beside the client area that leaves.
    RECT& client = reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam)->rgrc[0];
    // With system bars 17 pixels wide and 16 pixel cells, a borderless 200 x 150 target first gets
    // a 183 x 133 client area, widened here to 184 x 134.
    int s = frame->cell_;
    bool left = (target->GetExStyle() & WS_EX_LEFTSCROLLBAR) != 0;
    if (style & WS_VSCROLL) {
      if (left) client.left += s - GetSystemMetrics(SM_CXVSCROLL);
      else client.right += GetSystemMetrics(SM_CXVSCROLL) - s;
    }
    if (style & WS_HSCROLL) client.bottom += GetSystemMetrics(SM_CXVSCROLL) - s;
    frame->PlaceBars(client);
    // Posted rather than done at once, because the update moves the target, which is still in the
    // middle of its own size calculation.
    frame->PostMessage(WM_SKINSCROLL_UPDATE, (style & WS_VSCROLL) ? 1 : 0, left ? 1 : 0);
  }
  return result;
}

void CSkinScrollWnd::PlaceBars(const RECT& client) {
  CWnd* target = CWnd::FromHandle(target_);
  DWORD style = target ? target->GetStyle() : 0;
  bool v = style & WS_VSCROLL, h = style & WS_HSCROLL;
  bool left = target && (target->GetExStyle() & WS_EX_LEFTSCROLLBAR);
  int s = cell_;
  // For that 184 x 134 client area the vertical bar lies at x = 184, 134 high, and the horizontal
  // bar at y = 134, 184 wide. The 16 x 16 square left over is the corner.
  if (v) vbar_.MoveWindow(left ? client.left - s : client.right, 0, s, client.bottom);
  if (h) hbar_.MoveWindow(left && v ? client.left : 0, client.bottom, client.right - (left && v ? client.left : 0), s);
  corner_ = v && h ? (left ? 1 : 2) : 0;
  vbar_.ShowWindow(v ? SW_SHOWNA : SW_HIDE);
  hbar_.ShowWindow(h ? SW_SHOWNA : SW_HIDE);
}

const vs::MessageMap<CSkinScrollWnd>& CSkinScrollWnd::Map() {
  static const vs::MessageMap<CSkinScrollWnd> map{{
      vs::OnSize<&CSkinScrollWnd::OnSize>(),
      vs::OnScroll<&CSkinScrollWnd::OnVScroll>(WM_VSCROLL),
      vs::OnScroll<&CSkinScrollWnd::OnHScroll>(WM_HSCROLL),
      vs::OnTimer<&CSkinScrollWnd::OnTimer>(),
      vs::OnPaint<&CSkinScrollWnd::OnPaint>(),
      vs::OnMessage<&CSkinScrollWnd::OnUpdate>(WM_SKINSCROLL_UPDATE),
  }, &CWnd::Map()};
  return map;
}

void CSkinScrollWnd::OnSize(UINT, int cx, int cy) {
  if (cx > 0 && cy > 0)
    if (CWnd* target = CWnd::FromHandle(target_)) target->MoveWindow(0, 0, cx, cy, TRUE);
}

void CSkinScrollWnd::Sync(int which, CSkinscrollbar& bar, bool always) {
  SCROLLINFO mine{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS};
  SCROLLINFO shown{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS};
  if (!::GetScrollInfo(target_, which, &mine)) return;
  bar.GetScrollInfo(&shown, SIF_RANGE | SIF_PAGE | SIF_POS);
  if (!always && mine.nMin == shown.nMin && mine.nMax == shown.nMax && mine.nPage == shown.nPage && mine.nPos == shown.nPos)
    return;
  mine.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  bar.SetScrollInfo(&mine, TRUE);
  // A range of 0 to 9 with a page of 10 fits entirely and disables the bar; with a page of 5 it
  // stays enabled.
  bar.EnableWindow(mine.nMax >= static_cast<int>(mine.nPage));
}

void CSkinScrollWnd::OnScroll(UINT message, UINT code, UINT position, HWND bar) {
  // While the target scrolls, its erase messages must not sync the bars halfway; the sync below
  // reads the final position, as SendMessage returns only when the target is done.
  busy_ = true;
  ::SendMessage(target_, message, MAKEWPARAM(static_cast<int>(code), static_cast<int>(position)), 0);
  busy_ = false;
  // During a thumb drag the bar is left alone, so the thumb is not pulled from the pointer to the
  // target's own position.
  if (code != SB_THUMBTRACK) {
    CSkinscrollbar& sender = bar == vbar_.m_hWnd ? vbar_ : hbar_;
    Sync(message == WM_VSCROLL ? SB_VERT : SB_HORZ, sender, true);
  }
}

void CSkinScrollWnd::OnTimer(UINT_PTR id) {
  if (id != kSyncTimer) return;
  // Picks up changes the target made without an erase message.
  if (vbar_.IsWindowVisible() && !vbar_.Dragging()) Sync(SB_VERT, vbar_, false);
  if (hbar_.IsWindowVisible() && !hbar_.Dragging()) Sync(SB_HORZ, hbar_, false);
}

void CSkinScrollWnd::OnPaint(CDC& dc) {
  if (corner_ == 0 || skin_.IsNull()) return;
  RECT client;
  GetClientRect(&client);
  int s = cell_;
  int x = corner_ == 1 ? client.left : client.right - s;
  vs::DC source(skin_);
  // The ninth column of the skin holds the corner pieces: the top cell for a bar on the right, the
  // one below it for a bar on the left.
  dc.BitBlt(x, client.bottom - s, s, s, source, 8 * s, corner_ == 1 ? s : 0);
}

LRESULT CSkinScrollWnd::OnUpdate(WPARAM has_vertical, LPARAM left) {
  // Moving the target can trigger another size calculation, which would post this same update
  // again and keep it going without end.
  busy_ = true;
  RECT client;
  GetClientRect(&client);
  int s = cell_;
  RECT limit = client;
  // Reads the bar's own style bit, which stays set even while a parent window is hidden.
  if (hbar_.GetStyle() & WS_VISIBLE) limit.bottom -= s;
  if (has_vertical) {
    if (left) limit.left += s;
    else limit.right -= s;
  }
  limit_.MoveWindow(limit.left, limit.top, RectWidth(limit), RectHeight(limit), TRUE);
  if (CWnd* target = CWnd::FromHandle(target_)) {
    RECT r;
    target->GetWindowRect(&r);
    // The target keeps its full size inside the smaller clipping child, so its own bars fall
    // outside the visible part; with a bar on the left it is shifted by one cell for that.
    target->MoveWindow(has_vertical && left ? -s : 0, 0, RectWidth(r), RectHeight(r), TRUE);
  }
  busy_ = false;
  Invalidate(FALSE);
  return 0;
}
