/*
 * Shows one popup window for many registered windows, driven by relayed mouse messages and two
 * timers. A move over a tool stores its handle in waiting_for_ and arms the show timer; when that
 * fires, OnTimer checks the tool again and calls Show, which sizes the window and arms the pop
 * timer. Pop cancels both timers and hides the window from either state. The text on screen lives
 * in the window text, which Show sets and OnPaint reads.
 */
#include "ctl/tooltip.h"

#include "gfx/palette.h"

namespace {
using vs::palette::kTipFace;
constexpr COLORREF kTipBorder = vs::palette::kAccentLight;
constexpr COLORREF kTipText = vs::palette::kText;
constexpr int kPadding = 6;
}  // namespace

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD) {
  // The size is a placeholder, as Show sets the real one, and without WS_VISIBLE the window starts
  // hidden.
  return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "tooltips_class32", "", WS_POPUP, RECT{0, 0, 10, 10}, parent, 0);
}

CToolTipCtrl::Tool* CToolTipCtrl::FindTool(HWND hwnd) {
  for (Tool& t : tools_)
    if (t.hwnd == hwnd) return &t;
  return nullptr;
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, const std::string& text) {
  if (!m_hWnd || !wnd || !wnd->m_hWnd) return FALSE;
  // A window added twice keeps one entry and takes the newer text.
  if (Tool* t = FindTool(wnd->m_hWnd))
    t->text = text;
  else
    tools_.push_back(Tool{wnd->m_hWnd, text});
  return TRUE;
}

void CToolTipCtrl::UpdateTipText(const std::string& text, CWnd* wnd) {
  Tool* t = wnd ? FindTool(wnd->m_hWnd) : nullptr;
  if (!t) return;
  t->text = text;
  if (IsShown()) Show(*t);
}

void CToolTipCtrl::SetDelayTime(UINT which, int ms) {
  if (which == TTDT_INITIAL) initial_ms_ = static_cast<UINT>(ms);
  if (which == TTDT_AUTOPOP) autopop_ms_ = static_cast<UINT>(ms);
}

void CToolTipCtrl::Pop() {
  KillTimer(kShowTimer);
  KillTimer(kPopTimer);
  waiting_for_ = nullptr;
  if (IsShown()) ShowWindow(SW_HIDE);
}

void CToolTipCtrl::RelayEvent(const MSG* msg) {
  if (!m_hWnd || !msg) return;
  UINT m = msg->message;
  if (m == WM_MOUSEMOVE) {
    Tool* t = FindTool(msg->hwnd);
    // While a tip is up, moves neither shift it nor extend its time.
    if (!t || IsShown()) return;
    // Resting starts (or restarts) the initial delay.
    waiting_for_ = t->hwnd;
    SetTimer(kShowTimer, initial_ms_);
  } else if (m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MOUSELEAVE || m == WM_MOUSEWHEEL) {
    if (FindTool(msg->hwnd)) Pop();
  }
}

void CToolTipCtrl::Show(Tool& tool) {
  if (tool.text.empty()) return;
  vs::DC measure;
  measure.SelectFont(GetFont());
  SIZE extent = measure.GetTextExtent(tool.text);
  POINT at;
  GetCursorPos(&at);
  SetWindowText(tool.text);
  // A text of 80 by 13 pixels gives a window of 92 by 19, placed 20 pixels below the pointer;
  // SWP_NOACTIVATE leaves the focus where it is.
  SetWindowPos(HWND_TOPMOST, at.x, at.y + 20, extent.cx + 2 * kPadding, extent.cy + kPadding, SWP_NOACTIVATE);
  ShowWindow(SW_SHOWNA);
  Invalidate();
  SetTimer(kPopTimer, autopop_ms_);
}

const vs::MessageMap<CToolTipCtrl>& CToolTipCtrl::Map() {
  static const vs::MessageMap<CToolTipCtrl> map{{
      vs::OnTimer<&CToolTipCtrl::OnTimer>(),
      vs::OnEraseBkgnd<&CToolTipCtrl::OnErase>(),
      vs::OnPaint<&CToolTipCtrl::OnPaint>(),
      vs::OnMessage<&CToolTipCtrl::OnRelay>(TTM_RELAYEVENT),
      vs::OnMessage<&CToolTipCtrl::OnPop>(TTM_POP),
  }, &CWnd::Map()};
  return map;
}

void CToolTipCtrl::OnTimer(UINT_PTR id) {
  if (id == kPopTimer) {
    Pop();
    return;
  }
  if (id != kShowTimer) return;
  // Windows timers repeat until killed, so this makes the delay fire once.
  KillTimer(kShowTimer);
  // After a Pop the handle is null and matches no tool, since AddTool refuses windows without a
  // handle.
  Tool* t = FindTool(waiting_for_);
  waiting_for_ = nullptr;
  if (!t || !IsWindow(t->hwnd) || !::IsWindowVisible(t->hwnd)) return;
  // Only when the pointer still rests on the tool.
  POINT p;
  GetCursorPos(&p);
  if (WindowFromPoint(p) != t->hwnd) return;
  Show(*t);
}

void CToolTipCtrl::OnPaint(CDC& dc) {
  RECT r;
  GetClientRect(&r);
  dc.FillSolidRect(r, kTipFace);
  dc.FrameRect(r, kTipBorder);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(kTipText);
  dc.SelectFont(GetFont());
  dc.DrawText(GetWindowText(), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
