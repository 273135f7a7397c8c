// The queue of the user-interface thread: posted and sent messages, thread
// tasks, timers, the keyboard hook chain, and message retrieval that paints
// and waits when nothing is queued.
#include <algorithm>
#include <cstdio>

#include "base/message_pump.h"
#include "win/layer_state.h"
#include "win/module_dialog_host.h"
#include "win/ui_clock.h"


namespace vs::layer {

void PostInternal(const MSG& msg, bool pointer_input) {
  State& s = S();
  {
    std::lock_guard lock(s.queue_mutex);
    s.queue.push_back(QueuedMessage{msg, nullptr, pointer_input, IsUi() && s.reading_input});
  }
  if (s.backend && !IsUi()) s.backend->Wake();
}

void PostInternalFront(const MSG& msg) {
  State& s = S();
  std::lock_guard lock(s.queue_mutex);
  s.queue.push_front(QueuedMessage{msg, nullptr});
}

namespace {

bool Matches(const QueuedMessage& q, HWND filter, UINT min, UINT max) {
  if (q.task) return filter == nullptr && min == 0 && max == 0;
  if (filter && q.msg.hwnd != filter) return false;
  if ((min || max) && (q.msg.message < min || q.msg.message > max)) return false;
  return true;
}

// Hooks see key messages as they are retrieved, also inside nested loops.
bool HookSwallows(const MSG& msg) {
  State& s = S();
  if (s.hooks.empty() || (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP)) return false;
  std::uint32_t flags = 1;
  if (msg.message == WM_KEYUP) flags |= 0xC0000000u;
  s.hook_depth = 0;
  LRESULT r = s.hooks.front().proc(HC_ACTION, msg.wParam, static_cast<LPARAM>(flags));
  s.hook_depth = -1;
  return r != 0;
}

bool InputMessageWaiting() {
  State& s = S();
  std::lock_guard lock(s.queue_mutex);
  return std::any_of(s.queue.begin(), s.queue.end(), [](const QueuedMessage& q) { return q.from_input; });
}

bool NextRawInput(RawInput* in) {
  State& s = S();
  if (s.held_input) {
    *in = std::move(*s.held_input);
    s.held_input.reset();
    return true;
  }
  if (!s.injected.empty()) {
    *in = std::move(s.injected.front());
    s.injected.pop_front();
    return true;
  }
  return s.backend && s.backend->PollInput(in);
}

bool IsButton(const RawInput& in) {
  return in.kind == RawInput::Kind::kButtonDown || in.kind == RawInput::Kind::kButtonUp;
}

// A press or release waits until the messages made from the input before it
// have been taken: the window it goes to is chosen after the key or click
// before it has had its effect (a modal dialog ended, its owner enabled
// again, a menu closed), however late a busy program reads them. A
// retrieval of some messages only reads all there is, or what it waits for
// could stay behind a message it does not take.
void PullInput(bool hold_buttons) {
  State& s = S();
  RawInput in;
  while (NextRawInput(&in)) {
    if (hold_buttons && IsButton(in) && InputMessageWaiting()) {
      s.held_input = std::move(in);
      break;
    }
    const bool was = s.reading_input;
    s.reading_input = true;
    ProcessRawInput(in);
    s.reading_input = was;
  }
  CheckHover();
}

bool FetchQueued(MSG* out, HWND filter, UINT min, UINT max, bool remove) {
  State& s = S();
  for (;;) {
    QueuedMessage found;
    bool have = false;
    {
      std::lock_guard lock(s.queue_mutex);
      for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
        if (!Matches(*it, filter, min, max)) continue;
        found = *it;
        if (remove) s.queue.erase(it);
        have = true;
        break;
      }
      if (!have && s.quit_posted && !filter) {
        *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(s.quit_code), 0, static_cast<DWORD>(UiNowMs()), s.cursor};
        if (remove) s.quit_posted = false;
        return true;
      }
    }
    if (!have) return false;
    if (found.task) {
      UINT_PTR id = s.next_task++;
      s.pending_tasks[id] = std::move(found.task);
      found.msg = MSG{nullptr, WM_NULL, id, 0, static_cast<DWORD>(UiNowMs()), s.cursor};
      if (!remove) s.pending_tasks.erase(id);
    }
    // Messages for windows that died while queued are dropped.
    if (found.msg.hwnd && !Resolve(found.msg.hwnd)) {
      if (!remove) {
        std::lock_guard lock(s.queue_mutex);
        std::erase_if(s.queue, [&](const QueuedMessage& q) { return q.msg.hwnd == found.msg.hwnd; });
      }
      continue;
    }
    // The key state programs read follows the key messages they handle, not
    // the keys pressed since (Ctrl+V stays Ctrl+V however late it is read).
    if (remove && (found.msg.message == WM_KEYDOWN || found.msg.message == WM_KEYUP))
      s.sync_keys[found.msg.wParam & 0xFF] = found.msg.message == WM_KEYDOWN;
    if (remove && HookSwallows(found.msg)) continue;
    // The pointer's shape is settled as its message is taken, so a window
    // sees WM_SETCURSOR after everything posted before (the press that
    // started its drag) and before the move itself.
    if (remove && found.pointer_input) {
      const HWND target = found.msg.hwnd;
      ::SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(HTCLIENT, found.msg.message));
      if (!Resolve(target)) continue;
    }
    *out = found.msg;
    s.message_time = out->time;
    return true;
  }
}

bool FetchTimer(MSG* out, HWND filter, bool remove) {
  State& s = S();
  std::uint64_t now = UiNowMs();
  // The most overdue timer first; equal times in the order they were set.
  Timer* next = nullptr;
  for (Timer& t : s.timers)
    if (t.due <= now && (!filter || t.hwnd == filter) && (!next || t.due < next->due)) next = &t;
  if (!next) return false;
  *out = MSG{next->hwnd, WM_TIMER, next->id, 0, static_cast<DWORD>(now), s.cursor};
  if (remove) {
    // Keep the timer's cadence; periods missed while busy are not repeated.
    next->due += next->period;
    if (next->due <= now) next->due = now + next->period;
  }
  s.message_time = out->time;
  return true;
}

int WaitTimeout() {
  State& s = S();
  if (!CurrentUiClock().AdvancesByItself()) return -1;
  std::optional<std::uint64_t> due = NextHoverDue();
  for (const Timer& t : s.timers) due = due ? std::min(*due, t.due) : t.due;
  if (!due) return -1;
  std::uint64_t now = UiNowMs();
  return *due <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(*due - now, 60000));
}

bool Retrieve(MSG* msg, HWND filter, UINT min, UINT max, bool remove, bool wait) {
  State& s = S();
  for (;;) {
    PullInput(!filter && !min && !max);
    if (FetchQueued(msg, filter, min, max, remove)) return true;
    if (remove) FlushGraveyard();
    PaintPending();
    // A button held behind messages to windows that have gone goes now.
    PullInput(!filter && !min && !max);
    if (FetchQueued(msg, filter, min, max, remove)) return true;
    if ((!min && !max) || (WM_TIMER >= min && WM_TIMER <= max))
      if (FetchTimer(msg, filter, remove)) return true;
    if (!wait) return false;
    {
      std::lock_guard lock(s.queue_mutex);
      if (!s.queue.empty() || !s.injected.empty() || s.held_input) continue;
    }
    if (s.backend) s.backend->Wait(WaitTimeout());
  }
}

}  // namespace
}  // namespace vs::layer

namespace vs {

namespace {
// How code below the window layer (graphs notifying a window) posts.
bool PostFromBelow(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return ::PostMessage(window, message, wparam, lparam) != FALSE;
}
}  // namespace

void InitWindowLayer(std::unique_ptr<Backend> backend) {
  State& s = S();
  s.ui_thread = std::this_thread::get_id();
  s.backend = backend ? std::move(backend) : CreateBackendFromEnvironment();
  s.shown_cursor = LoadCursor(nullptr, IDC_ARROW);  // what a new back-end shows
  SetThreadMessagePump(&PumpPendingMessages);
  SetWindowMessagePoster(&PostFromBelow);
  SetModuleDialogCalls(&ModuleDialogHost());
}

void ShutdownWindowLayer() {
  State& s = S();
  if (!IsUi()) return;
  std::vector<HWND> tops = s.top_levels;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) ::DestroyWindow(*it);
  s.graveyard.clear();
  {
    std::lock_guard lock(s.queue_mutex);
    s.queue.clear();
    s.quit_posted = false;
  }
  s.pending_tasks.clear();
  s.timers.clear();
  s.hooks.clear();
  s.filters.clear();
  s.injected.clear();
  s.held_input.reset();
  s.focus = s.capture = s.active = nullptr;
  s.main_wnd = nullptr;
  s.track = {};
  s.move = {};
  for (bool& b : s.buttons) b = false;
  for (bool& k : s.keys) k = false;
  for (bool& k : s.sync_keys) k = false;
  SetThreadMessagePump(nullptr);
  SetWindowMessagePoster(nullptr);
  SetModuleDialogCalls(nullptr);
  s.backend.reset();
  s.ui_thread = std::thread::id();
}

void PumpPendingMessages() {
  PumpPendingMessagesUntil([] { return false; });
}

bool PumpPendingMessagesUntil(const std::function<bool()>& stop) {
  if (!IsUi()) return false;
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // left for the outer loop
      return false;
    }
    if (!WalkPreTranslateTree(nullptr, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    if (stop()) return true;
  }
  return false;
}

void RunModalLoop(const std::function<bool()>& done) {
  MSG msg;
  while (!done()) {
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!WalkPreTranslateTree(nullptr, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
}

bool WindowLayerStarted() { return S().ui_thread != std::thread::id(); }
bool OnUiThread() { return IsUi(); }
Backend* CurrentBackend() { return S().backend.get(); }

bool PostThreadTask(std::function<void()> task) {
  State& s = S();
  if (!WindowLayerStarted()) return false;
  {
    std::lock_guard lock(s.queue_mutex);
    s.queue.push_back(QueuedMessage{MSG{}, std::move(task)});
  }
  if (s.backend) s.backend->Wake();
  return true;
}

}  // namespace vs

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  State& s = S();
  if (hwnd) {
    std::lock_guard lock(s.table_mutex);
    if (!ResolveLocked(hwnd)) return FALSE;
  }
  // The pointer position belongs to the user-interface thread.
  POINT pt = IsUi() ? s.cursor : POINT{};
  PostInternal(MSG{hwnd, message, wparam, lparam, static_cast<DWORD>(vs::UiNowMs()), pt});
  if (s.backend) s.backend->Wake();
  return TRUE;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  return ::PostMessage(m_hWnd, message, wparam, lparam);
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!IsUi()) {
    RequireUiThread("SendMessage");
    return 0;
  }
  WindowData* w = Resolve(hwnd);
  return w ? Call(w, message, wparam, lparam) : 0;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  return ::SendMessage(m_hWnd, message, wparam, lparam);
}

void PostQuitMessage(int exit_code) {
  State& s = S();
  std::lock_guard lock(s.queue_mutex);
  s.quit_posted = true;
  s.quit_code = exit_code;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT min, UINT max) {
  if (!IsUi()) return -1;
  Retrieve(msg, hwnd, min, max, true, true);
  return msg->message != WM_QUIT;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT min, UINT max, UINT remove) {
  if (!IsUi()) return FALSE;
  return Retrieve(msg, hwnd, min, max, remove & PM_REMOVE, false);
}

LRESULT DispatchMessage(const MSG* msg) {
  State& s = S();
  if (!msg->hwnd && msg->message == WM_NULL) {
    auto it = s.pending_tasks.find(msg->wParam);
    if (it == s.pending_tasks.end()) return 0;
    std::function<void()> task = std::move(it->second);
    s.pending_tasks.erase(it);
    task();
    return 0;
  }
  WindowData* w = Resolve(msg->hwnd);
  return w ? Call(w, msg->message, msg->wParam, msg->lParam) : 0;
}

BOOL TranslateMessage(const MSG* msg) {
  // Keys that stand for characters the text events do not carry (Backspace,
  // Tab, Enter, Escape, Ctrl+letter) become WM_CHAR, handled next.
  if (!msg || msg->message != WM_KEYDOWN || !IsUi()) return FALSE;
  State& s = S();
  UINT vk = static_cast<UINT>(msg->wParam);
  UINT ch = 0;
  if (vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE) ch = vk;
  else if (s.sync_keys[VK_CONTROL] && !s.sync_keys[VK_MENU] && vk >= 'A' && vk <= 'Z') ch = vk - 'A' + 1;
  if (!ch) return FALSE;
  PostInternalFront(MSG{msg->hwnd, WM_CHAR, ch, msg->lParam, msg->time, msg->pt});
  return TRUE;
}

BOOL WalkPreTranslateTree(HWND stop_at, MSG* msg) {
  if (IsUi()) {
    auto filters = S().filters;  // a filter may remove itself
    for (auto it = filters.rbegin(); it != filters.rend(); ++it)
      if (it->second(msg)) return TRUE;
  }
  for (HWND h = msg->hwnd; h;) {
    WindowData* w = Resolve(h);
    if (!w) return FALSE;
    CWnd* obj = w->obj;
    if (obj && obj->PreTranslateMessage(msg)) return TRUE;
    if (h == stop_at) break;
    w = Resolve(h);
    if (!w || !w->IsChild()) break;
    h = w->parent;
  }
  return FALSE;
}

DWORD GetMessageTime() { return S().message_time; }

int vs::PushMessageFilter(std::function<bool(MSG*)> filter) {
  State& s = S();
  int token = s.next_filter++;
  s.filters.emplace_back(token, std::move(filter));
  return token;
}

void vs::PopMessageFilter(int token) {
  std::erase_if(S().filters, [&](const auto& f) { return f.first == token; });
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse_ms) {
  if (!Resolve(m_hWnd)) return 0;
  State& s = S();
  std::uint64_t period = std::max<UINT>(elapse_ms, 1);
  for (Timer& t : s.timers)
    if (t.hwnd == m_hWnd && t.id == id) {
      t.period = period;
      t.due = vs::UiNowMs() + period;
      return id ? id : 1;
    }
  s.timers.push_back(Timer{m_hWnd, id, period, vs::UiNowMs() + period});
  return id ? id : 1;  // id 0 is a valid timer; the result only says it was set
}

BOOL CWnd::KillTimer(UINT_PTR id) {
  if (!IsUi()) return FALSE;
  State& s = S();
  auto before = s.timers.size();
  std::erase_if(s.timers, [&](const Timer& t) { return t.hwnd == m_hWnd && t.id == id; });
  {
    std::lock_guard lock(s.queue_mutex);
    std::erase_if(s.queue, [&](const QueuedMessage& q) {
      return q.msg.hwnd == m_hWnd && q.msg.message == WM_TIMER && q.msg.wParam == id;
    });
  }
  return before != s.timers.size();
}

HHOOK SetWindowsHookEx(int id, HOOKPROC proc, void*, DWORD) {
  if (id != WH_KEYBOARD || !proc || !IsUi()) return nullptr;
  State& s = S();
  HHOOK handle = reinterpret_cast<HHOOK>(s.next_hook++);
  s.hooks.insert(s.hooks.begin(), Hook{proc, handle});
  return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  if (!IsUi()) return FALSE;
  State& s = S();
  auto before = s.hooks.size();
  std::erase_if(s.hooks, [&](const Hook& h) { return h.handle == hook; });
  return before != s.hooks.size();
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wparam, LPARAM lparam) {
  if (!IsUi()) return 0;
  State& s = S();
  for (std::size_t i = 0; i < s.hooks.size(); ++i) {
    if (s.hooks[i].handle != hook) continue;
    if (i + 1 >= s.hooks.size()) return 0;
    return s.hooks[i + 1].proc(code, wparam, lparam);
  }
  return 0;
}

DWORD GetCurrentThreadId() {
  return static_cast<DWORD>(std::hash<std::thread::id>{}(std::this_thread::get_id()) & 0x7FFFFFFF);
}
