/*
 * Runs the banner as a small state machine: download, parse, prepare, animate, with a timed pause
 * before each of them. RunState acts on state_; the pause timer moves next_state_ into it, so each
 * step names its successor through SetState. A worker thread does the download and touches only
 * the shared Download, and its posted message brings control back to the window's thread. Once
 * items exist, prepare and animate alternate until the window goes or an item cannot be prepared.
 */
#include "ui/shell/publicity.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

#include "base/log.h"
#include "base/open_url.h"
#include "win/cursor.h"

namespace {
constexpr UINT_PTR kPauseTimer = 0, kHoldTimer = 1, kStepTimer = 2;
}

// What the worker and the window share; the worker owns a reference, so the
// window may go while a download finishes.
struct CPublicity::Download {
  std::atomic<bool> cancel{false};
  std::mutex mutex;
  vs::HttpGetResult result;
};

CPublicity::CPublicity() = default;

CPublicity::~CPublicity() {
  // DestroyWindow leads to OnDestroy, which stops the worker; the Stop below covers a banner
  // without a window. Destroying a std::thread that is still joinable would terminate the program.
  if (m_hWnd) DestroyWindow();
  Stop();
}

BOOL CPublicity::Create(const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, "VistrelPublicity", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect, parent,
                  id);
}

int CPublicity::OnCreate() {
  GetClientRect(&client_);
  // The first download waits one next-step pause.
  SetState(PUB_STATE_PAUSE, PUB_STATE_DOWNLOAD);
  RunState();
  return 0;
}

// Blocks until the worker returns, raising the cancel flag that HttpGet was given first. A second
// call finds nothing to join.
void CPublicity::Stop() {
  if (download_) download_->cancel = true;
  if (worker_.joinable()) worker_.join();
}

void CPublicity::OnDestroy() {
  SetState(PUB_STATE_STOP, PUB_STATE_STOP);
  KillTimer(kPauseTimer);
  KillTimer(kHoldTimer);
  KillTimer(kStepTimer);
  Stop();
}

void CPublicity::SetState(int state, int next) {
  state_ = state;
  next_state_ = next;
}

void CPublicity::Pause() {
  // next_state_ is kept for the timer to pick up. WAIT also makes OnPaint leave the band empty
  // between items.
  state_ = PUB_STATE_WAIT;
  SetTimer(kPauseTimer, static_cast<UINT>(std::max(1, text_.settings.next_step_pause_ms)));
}

void CPublicity::RunState() {
  switch (state_) {
    case PUB_STATE_DOWNLOAD: StartDownload(); break;
    case PUB_STATE_PARSE:
      // Success leaves the pause state and failure the stop state, so the RunState below goes one
      // level deeper and ends there.
      if (!ParseText()) SetState(PUB_STATE_STOP, PUB_STATE_STOP);
      RunState();
      break;
    case PUB_STATE_PREPARE:
      if (!PrepareNextItem()) SetState(PUB_STATE_STOP, PUB_STATE_STOP);
      RunState();
      break;
    case PUB_STATE_ANIMATE: SetTimer(kStepTimer, static_cast<UINT>(text_.settings.step_ms)); break;
    case PUB_STATE_PAUSE: Pause(); break;
    default: break;
  }
}

void CPublicity::StartDownload() {
  state_ = PUB_STATE_WAIT;
  download_ = std::make_shared<Download>();
  worker_done_ = false;
  HWND self = m_hWnd;
  std::shared_ptr<Download> shared = download_;
  const std::string address = m_strAddress;
  const vs::HttpGetLimits limits = m_limits;
  // The captures are copies, so the thread reads no member that the window's thread could change.
  // The address is taken here, after the first pause, not in Create.
  worker_ = std::thread([self, shared, address, limits] {
    vs::HttpGetResult result = vs::HttpGet(address, limits, &shared->cancel);
    {
      std::lock_guard lock(shared->mutex);
      shared->result = std::move(result);
    }
    ::PostMessage(self, kDownloaded, 0, 0);  // fails harmlessly once the window is gone
  });
}

LRESULT CPublicity::OnDownloaded(WPARAM, LPARAM) {
  // Posting the message is the worker's last act, so this join is short.
  if (worker_.joinable()) worker_.join();
  worker_done_ = true;
  if (!download_ || state_ == PUB_STATE_STOP) return 0;
  vs::HttpGetResult result;
  {
    std::lock_guard lock(download_->mutex);
    result = std::move(download_->result);
  }
  if (result.status != vs::HttpGetStatus::kOk) {
    vs::LogWarning("publicity", "publicity: no text from %s", m_strAddress.c_str());
    SetState(PUB_STATE_STOP, PUB_STATE_STOP);
    return 0;
  }
  downloaded_ = DecodePublicityBytes(result.body);
  SetState(PUB_STATE_PAUSE, PUB_STATE_PARSE);
  RunState();
  return 0;
}

bool CPublicity::ParseText() {
  // Parsed into a local, so a bad text leaves text_ as it was.
  PublicityText parsed;
  const bool ok = ParsePublicityText(downloaded_, &parsed);
  downloaded_.clear();
  if (!ok) return false;
  text_ = std::move(parsed);
  next_index_ = 0;
  SetState(PUB_STATE_PAUSE, PUB_STATE_PREPARE);
  return true;
}

bool CPublicity::PrepareNextItem() {
  if (next_index_ < 0 || next_index_ >= ItemCount()) return false;
  const CPublicityData& item = text_.items[next_index_];
  // An arrow outside 0 to 2 stops the whole banner rather than skipping the item.
  if (item.m_nArrow < 0 || item.m_nArrow > 2) return false;
  link_ = item.m_strLink;
  arrow_ = item.m_nArrow;
  next_index_ = (next_index_ + 1) % ItemCount();

  const vs::LogFont font{item.m_strFont, -item.m_nSize, item.m_bBold ? 700 : 400, item.m_bItalic != 0, false};
  // A one-pixel bitmap gives a DC to measure with before the real size is known.
  vs::Bitmap probe = vs::Bitmap::Create(1, 1);
  vs::DC measure(probe);
  measure.SelectFont(font);
  const SIZE one = measure.GetTextExtent(item.m_strText1);
  const SIZE two = item.m_strText2.empty() ? SIZE{0, 0} : measure.GetTextExtent(item.m_strText2);
  // The second text follows the first on one line; what goes beyond kMaxItemWidth is cut off.
  const int width = std::clamp<int>(one.cx + two.cx, 1, kMaxItemWidth);
  const int height = std::max<int>(1, std::max(one.cy, two.cy));
  item_ = vs::Bitmap::Create(width, height);
  vs::DC dc(item_);
  dc.FillSolidRect(0, 0, width, height, kBackground);
  dc.SelectFont(font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(item.m_clrText1);
  dc.TextOut(0, (height - one.cy) / 2, item.m_strText1);
  if (!item.m_strText2.empty()) {
    dc.SetTextColor(item.m_clrText2);
    dc.TextOut(one.cx, (height - two.cy) / 2, item.m_strText2);
  }

  const int cw = RectWidth(client_), ch = RectHeight(client_);
  const int h_move = text_.settings.hori_move, v_move = text_.settings.vert_move;
  if (arrow_ == 0) {
    // Starts at the first multiple of the step beyond the right edge, so the slide lands exactly
    // on 0: width 203 and step 5 give 208 / 5 * 5 = 205.
    x_ = ((cw + h_move) / h_move) * h_move;
    y_ = (ch - height) / 2;
  } else {
    x_ = 0;
    y_ = ((ch + v_move) / v_move) * v_move;
  }
  phase_ = 0;
  SetState(PUB_STATE_PAUSE, PUB_STATE_ANIMATE);
  return true;
}

// Counts holds, because the hold time and the pointer can overlap; the animation moves again only
// when both have let go.
void CPublicity::Hold(bool on) {
  if (on) {
    ++pauses_;
  } else if (pauses_ > 0) {
    --pauses_;
  }
}

// Phase 0 slides in, 1 starts the hold, 2 slides out and 3 ends the item. Arrow 0 enters from the
// right and leaves left, 1 enters from below and leaves left, 2 enters from below and leaves at
// the top.
void CPublicity::AnimateStep() {
  if (pauses_ > 0) return;
  const int w = item_.Width(), h = item_.Height(), ch = RectHeight(client_);
  const int h_move = text_.settings.hori_move, v_move = text_.settings.vert_move;
  if (phase_ == 0) {
    if (arrow_ == 0) {
      x_ -= h_move;
      if (x_ <= 0) x_ = 0, phase_ = 1;
    } else {
      y_ -= v_move;
      // May stop a little above the centre: with height 30, item 14 and step 3, y runs 33, 30 down
      // to 9, then 6, the first value not above 8.
      if (y_ <= (ch - h) / 2) phase_ = 1;
    }
  } else if (phase_ == 1) {
    // Held still for the hold time; the hold timer moves it on.
    Hold(true);
    SetTimer(kHoldTimer, static_cast<UINT>(std::max(1, text_.settings.hold_ms)));
  } else if (phase_ == 2) {
    if (arrow_ == 2) {
      const int before = y_;
      y_ -= v_move;
      if (h + before < 0) phase_ = 3;
    } else {
      x_ -= h_move;
      if (w + x_ < 0) phase_ = 3;
    }
  }
  if (phase_ == 3) {
    KillTimer(kStepTimer);
    SetState(PUB_STATE_PAUSE, PUB_STATE_PREPARE);
    RunState();
  }
  InvalidateRect(nullptr, FALSE);
}

void CPublicity::OnTimer(UINT_PTR id) {
  if (id == kPauseTimer) {
    // Timers repeat until killed, so the pause and hold timers are ended at their first tick.
    KillTimer(kPauseTimer);
    SetState(next_state_, PUB_STATE_WAIT);
    RunState();
  } else if (id == kHoldTimer) {
    KillTimer(kHoldTimer);
    // If the pointer still rests on the banner, its own hold remains and phase 2 waits for it to
    // leave.
    phase_ = 2;
    Hold(false);
  } else if (id == kStepTimer && state_ == PUB_STATE_ANIMATE) {
    AnimateStep();
  }
}

void CPublicity::OnPaint(CDC& dc) {
  dc.FillSolidRect(client_, kBackground);
  if (!item_.IsNull() && state_ == PUB_STATE_ANIMATE) {
    vs::DC source(item_);
    dc.BitBlt(x_, y_, item_.Width(), item_.Height(), source, 0, 0);
  }
}

void CPublicity::OnLButtonDown(UINT, POINT) {
  if (state_ == PUB_STATE_ANIMATE && !link_.empty()) vs::OpenUrl(link_);
}

bool CPublicity::OnSetCursor(WPARAM, LPARAM) {
  if (state_ != PUB_STATE_ANIMATE || link_.empty()) return false;
  ::SetCursor(LoadCursor(nullptr, IDC_HAND));
  return true;
}

void CPublicity::OnMouseMove(UINT, POINT) {
  if (tracking_) return;
  TRACKMOUSEEVENT tme;
  tme.dwFlags = TME_HOVER | TME_LEAVE;
  tme.hwndTrack = m_hWnd;
  tme.dwHoverTime = 1;
  tracking_ = TrackMouseEvent(&tme) != FALSE;
}

void CPublicity::OnMouseHover(UINT, POINT) {
  // The flag limits the pointer to one hold, which OnMouseLeave gives back exactly once.
  if (state_ == PUB_STATE_ANIMATE && !hover_paused_) {
    hover_paused_ = true;
    Hold(true);
  }
}

void CPublicity::OnMouseLeave() {
  tracking_ = false;
  if (hover_paused_) {
    hover_paused_ = false;
    Hold(false);
  }
}

const vs::MessageMap<CPublicity>& CPublicity::Map() {
  static const vs::MessageMap<CPublicity> map{{
      vs::OnSignal<&CPublicity::OnCreate>(WM_CREATE),
      vs::OnSignal<&CPublicity::OnDestroy>(WM_DESTROY),
      vs::OnPaint<&CPublicity::OnPaint>(),
      vs::OnEraseBkgnd<&CPublicity::OnErase>(),
      vs::OnTimer<&CPublicity::OnTimer>(),
      vs::OnMouse<&CPublicity::OnLButtonDown>(WM_LBUTTONDOWN),
      vs::OnMessage<&CPublicity::OnSetCursor>(WM_SETCURSOR),
      vs::OnMouse<&CPublicity::OnMouseMove>(WM_MOUSEMOVE),
      vs::OnMouse<&CPublicity::OnMouseHover>(WM_MOUSEHOVER),
      vs::OnSignal<&CPublicity::OnMouseLeave>(WM_MOUSELEAVE),
      vs::OnMessage<&CPublicity::OnDownloaded>(kDownloaded),
  }, &CWnd::Map()};
  return map;
}
