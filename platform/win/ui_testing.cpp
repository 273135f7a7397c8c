/*
 * Turns calls such as Click or TypeText into RawInput records, appends them to the layer's
 * injected queue and pumps messages, so the effects are there when the call returns. Within
 * QueueInput the pumping is left out and the records pile up until the next retrieval.
 * StartHeadlessUi has to come first, as it brings up the layer and the manual clock that Advance
 * moves.
 */
#include "win/ui_testing.h"

#include <thread>

#include "backend/headless_backend.h"
#include "win/layer_state.h"

namespace vs::testing {

namespace {
// Created once and kept after StopHeadlessUi, so a later start goes on from the time the earlier
// run had reached.
ManualClock* g_clock = nullptr;
// Inside QueueInput: input waits unread, and the pointer is where the
// queued moves left it.
bool g_queueing = false;
POINT g_queued_pointer{};

void Inject(RawInput in) {
  layer::S().injected.push_back(std::move(in));
}
// Lets the program read what was injected, unless it is queued.
void Settle() {
  if (!g_queueing) PumpUntilIdle();
}
// Stamps the input with the pointer position. Queued moves have not reached S().cursor yet, so a
// press queued after MoveMouse(50, 60) takes 50, 60 from g_queued_pointer.
RawInput Input(RawInput::Kind kind) {
  RawInput in;
  in.kind = kind;
  const POINT at = g_queueing ? g_queued_pointer : layer::S().cursor;
  in.x = at.x;
  in.y = at.y;
  return in;
}
}  // namespace

void QueueInput(const std::function<void()>& user) {
  // A nested call keeps the outer call's pointer and leaves queueing on when it returns; just the
  // outermost one starts from the real cursor.
  const bool was = g_queueing;
  if (!was) g_queued_pointer = layer::S().cursor;
  g_queueing = true;
  user();
  g_queueing = was;
}

ManualClock& StartHeadlessUi() {
  if (!g_clock) g_clock = new ManualClock();
  // The clock goes in before the layer starts and comes out after it has shut down, so the layer
  // does not mix two time scales.
  SetUiClock(g_clock);
  InitWindowLayer(CreateHeadlessBackend());
  return *g_clock;
}

void StopHeadlessUi() {
  ShutdownWindowLayer();
  SetUiClock(nullptr);
}

void MoveMouse(int x, int y) {
  RawInput in = Input(RawInput::Kind::kMouseMove);
  in.x = x;
  in.y = y;
  Inject(in);
  if (g_queueing) g_queued_pointer = POINT{x, y};
  Settle();
}

static void Button(int button, bool down) {
  RawInput in = Input(down ? RawInput::Kind::kButtonDown : RawInput::Kind::kButtonUp);
  in.button = button;
  Inject(in);
  Settle();
}

void MouseDown(int button) { Button(button, true); }
void MouseUp(int button) { Button(button, false); }

void Click(int x, int y, int button) {
  MoveMouse(x, y);
  MouseDown(button);
  MouseUp(button);
}

void MoveToWindow(CWnd* wnd, int cx, int cy) {
  POINT p{cx, cy};
  wnd->ClientToScreen(&p);
  MoveMouse(p.x, p.y);
}

void ClickWindow(CWnd* wnd, int cx, int cy) {
  POINT p{cx, cy};
  wnd->ClientToScreen(&p);
  Click(p.x, p.y);
}

void Wheel(int delta) {
  RawInput in = Input(RawInput::Kind::kWheel);
  in.delta = delta;
  Inject(in);
  Settle();
}

static void Key(UINT vk, bool down) {
  RawInput in = Input(down ? RawInput::Kind::kKeyDown : RawInput::Kind::kKeyUp);
  in.vk = vk;
  Inject(in);
  Settle();
}

void KeyDown(UINT vk) { Key(vk, true); }
void KeyUp(UINT vk) { Key(vk, false); }

void PressKey(UINT vk) {
  KeyDown(vk);
  KeyUp(vk);
}

void TypeText(const std::string& utf8) {
  RawInput in = Input(RawInput::Kind::kText);
  in.text = utf8;
  Inject(in);
  Settle();
}

void Compose(const std::string& utf8, int cursor) {
  RawInput in = Input(RawInput::Kind::kComposition);
  in.text = utf8;
  in.cursor = cursor;
  Inject(in);
  Settle();
}

void LoseFocus() {
  Inject(Input(RawInput::Kind::kFocusLost));
  Settle();
}

void CloseFromDesktop(CWnd* wnd) {
  // The back-end knows top levels only, so a child's close is addressed to the window it sits in.
  const layer::WindowData* top = layer::TopLevelOf(layer::Resolve(wnd->m_hWnd));
  if (!top) return;
  RawInput in = Input(RawInput::Kind::kClose);
  in.top_level = top->backend_id;
  Inject(in);
  Settle();
}

void DropFiles(const std::vector<std::string>& files, int screen_x, int screen_y) {
  RawInput in = Input(RawInput::Kind::kDropFiles);
  in.x = screen_x;
  in.y = screen_y;
  in.files = files;
  Inject(in);
  Settle();
}

void PumpUntilIdle() { PumpPendingMessages(); }

// The limit runs in real time, not on the manual clock. It is tested after an attempt, so a limit
// of 0 still pumps once.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (done() || PumpPendingMessagesUntil(done)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// With ms 25 and step_ms 10 the steps are 10, 10 and 5. step_ms must be above 0, or ms would not
// shrink. The first pump handles waiting input at the old time.
void Advance(std::uint64_t ms, std::uint64_t step_ms) {
  PumpUntilIdle();
  if (!g_clock) return;
  while (ms > 0) {
    std::uint64_t step = std::min(ms, step_ms);
    g_clock->Advance(step);
    ms -= step;
    PumpUntilIdle();
  }
}

Bitmap WindowPixels(CWnd* wnd) {
  PumpUntilIdle();
  return WindowPixelsAsPainted(wnd);
}

Bitmap WindowPixelsAsPainted(CWnd* wnd) {
  layer::WindowData* w = layer::Resolve(wnd ? wnd->m_hWnd : nullptr);
  layer::WindowData* top = layer::TopLevelOf(w);
  if (!w || !top) return {};
  Bitmap out = Bitmap::Create(RectWidth(w->rect), RectHeight(w->rect));
  if (out.IsNull()) return out;
  DC dst(out);
  DC src(top->back_buffer);
  // The origin of the whole window, not of its client area, so the frame is in the picture too.
  POINT off = layer::WindowOrigin(w);
  dst.BitBlt(0, 0, out.Width(), out.Height(), src, off.x, off.y);
  return out;
}

Bitmap Screenshot() {
  PumpUntilIdle();
  auto* headless = dynamic_cast<HeadlessBackend*>(CurrentBackend());
  return headless ? headless->Screenshot() : Bitmap();
}

}  // namespace vs::testing
