#include "win/ui_testing.h"

#include "backend/headless_backend.h"
#include "win/layer_state.h"

namespace vs::testing {

namespace {
ManualClock* g_clock = nullptr;

void Inject(RawInput in) {
  layer::S().injected.push_back(std::move(in));
}
RawInput Input(RawInput::Kind kind) {
  RawInput in;
  in.kind = kind;
  in.x = layer::S().cursor.x;
  in.y = layer::S().cursor.y;
  return in;
}
}  // namespace

ManualClock& StartHeadlessUi() {
  if (!g_clock) g_clock = new ManualClock();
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
  PumpUntilIdle();
}

void MouseDown(int button) {
  RawInput in = Input(RawInput::Kind::kButtonDown);
  in.button = button;
  Inject(in);
  PumpUntilIdle();
}

void MouseUp(int button) {
  RawInput in = Input(RawInput::Kind::kButtonUp);
  in.button = button;
  Inject(in);
  PumpUntilIdle();
}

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

void KeyDown(UINT vk) {
  RawInput in = Input(RawInput::Kind::kKeyDown);
  in.vk = vk;
  Inject(in);
  PumpUntilIdle();
}

void KeyUp(UINT vk) {
  RawInput in = Input(RawInput::Kind::kKeyUp);
  in.vk = vk;
  Inject(in);
  PumpUntilIdle();
}

void PressKey(UINT vk) {
  KeyDown(vk);
  KeyUp(vk);
}

void TypeText(const std::string& utf8) {
  RawInput in = Input(RawInput::Kind::kText);
  in.text = utf8;
  Inject(in);
  PumpUntilIdle();
}

void PumpUntilIdle() {
  MSG msg;
  for (int guard = 0; guard < 100000; ++guard) {
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return;
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (!WalkPreTranslateTree(nullptr, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
}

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
  layer::WindowData* w = layer::Resolve(wnd ? wnd->m_hWnd : nullptr);
  layer::WindowData* top = layer::TopLevelOf(w);
  if (!w || !top) return {};
  Bitmap out = Bitmap::Create(RectWidth(w->rect), RectHeight(w->rect));
  if (out.IsNull()) return out;
  DC dst(out);
  DC src(top->back_buffer);
  POINT off = layer::OffsetInTopLevel(w);
  dst.BitBlt(0, 0, out.Width(), out.Height(), src, off.x, off.y);
  return out;
}

Bitmap Screenshot() {
  PumpUntilIdle();
  auto* headless = dynamic_cast<HeadlessBackend*>(CurrentBackend());
  return headless ? headless->Screenshot() : Bitmap();
}

}  // namespace vs::testing
