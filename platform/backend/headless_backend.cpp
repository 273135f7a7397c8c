/*
 * Keeps top-level windows in memory and composes them into a bitmap on request, so that window
 * behaviour can be checked without a display. The windows_ map holds each window's state, while
 * order_ lists the same ids from bottom to top; creating and destroying must change both together.
 * Present stores a window's pixels and Screenshot later combines them with its position, shape and
 * visibility. The file also chooses which back-end the program gets.
 */
#include "backend/headless_backend.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "gfx/dc.h"

namespace vs {

int HeadlessBackend::CreateTopLevel(const TopLevelLook& look) {
  int id = next_id_++;
  TopLevel& t = windows_[id];
  t.rect = look.screen_rect;
  // A tooltip is stacked with the topmost windows but does not take the keyboard when shown.
  t.topmost = look.topmost || look.tooltip;
  t.takes_keyboard = !look.tooltip;
  order_.push_back(id);
  return id;
}

void HeadlessBackend::DestroyTopLevel(int id) {
  if (keyboard_ == id) keyboard_ = -1;
  windows_.erase(id);
  order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
}

void HeadlessBackend::SetGeometry(int id, const RECT& r) {
  auto it = windows_.find(id);
  if (it != windows_.end()) it->second.rect = r;
}

void HeadlessBackend::SetShape(int id, const Region* shape) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  if (shape)
    it->second.shape = *shape;
  else
    it->second.shape.reset();
}

void HeadlessBackend::Show(int id, bool visible) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  it->second.visible = visible;
  // Showing and hiding both end the minimised state.
  it->second.minimized = false;
  if (visible) {
    // Moving the id to the back of order_ raises the window, since later entries are painted over
    // earlier ones.
    order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
    order_.push_back(id);
    if (it->second.takes_keyboard) keyboard_ = id;
  } else if (keyboard_ == id) {
    keyboard_ = -1;
  }
}

void HeadlessBackend::Activate(int id) {
  auto it = windows_.find(id);
  if (it == windows_.end() || !it->second.visible) return;
  order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
  order_.push_back(id);
  keyboard_ = id;
}

RECT HeadlessBackend::TopLevelRect(int id) const {
  auto it = windows_.find(id);
  return it == windows_.end() ? RECT{} : it->second.rect;
}

void HeadlessBackend::Minimize(int id) {
  auto it = windows_.find(id);
  if (it != windows_.end() && it->second.visible) it->second.minimized = true;
}

bool HeadlessBackend::IsMinimized(int id) const {
  auto it = windows_.find(id);
  return it != windows_.end() && it->second.minimized;
}

void HeadlessBackend::Present(int id, const Bitmap& back_buffer, const Region&) {
  auto it = windows_.find(id);
  if (it == windows_.end() || back_buffer.IsNull()) return;
  ++presents_;
  // Tests read the screen rarely; keep a reference and copy on screenshot.
  it->second.shown = back_buffer;
}

Bitmap HeadlessBackend::Screenshot() const {
  SIZE size = ScreenSize();
  Bitmap screen = Bitmap::Create(size.cx, size.cy);
  DC dc(screen);
  std::vector<int> order = order_;
  // Topmost windows are painted last, with the raise order kept inside each group: if only 1 is
  // topmost, {1, 2, 3} becomes {2, 3, 1}. Sorting a copy leaves order_ itself alone.
  std::stable_partition(order.begin(), order.end(), [&](int id) { return !windows_.at(id).topmost; });
  for (int id : order) {
    const TopLevel& t = windows_.at(id);
    if (!t.visible || t.minimized || t.shown.IsNull()) continue;
    Region clip = t.shape ? *t.shape : Region::FromRect(RECT{0, 0, RectWidth(t.rect), RectHeight(t.rect)});
    // Shapes are in window coordinates, so the clip moves to the window's place on the screen.
    clip.Offset(t.rect.left, t.rect.top);
    DC target(screen, {}, clip);
    DC source(t.shown);
    target.BitBlt(t.rect.left, t.rect.top, RectWidth(t.rect), RectHeight(t.rect), source, 0, 0);
  }
  return screen;
}

void HeadlessBackend::Wait(int timeout_ms) {
  std::unique_lock lock(wake_mutex_);
  // The flag remembers a Wake that came before the wait, which then returns at once, and it
  // filters out spurious wake-ups. Clearing it afterwards merges several earlier calls into one.
  if (timeout_ms < 0)
    wake_cv_.wait(lock, [&] { return woken_; });
  else
    wake_cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return woken_; });
  woken_ = false;
}

void HeadlessBackend::Wake() {
  {
    std::lock_guard lock(wake_mutex_);
    woken_ = true;
  }
  wake_cv_.notify_all();
}

void HeadlessBackend::ConfineCursor(int id, const RECT* rect) {
  confined_id_ = rect ? id : -1;
  if (rect) confined_ = *rect;
}

std::optional<RECT> HeadlessBackend::Confinement() const {
  auto it = windows_.find(confined_id_);
  if (confined_id_ < 0 || it == windows_.end()) return std::nullopt;
  // The offset is added on each query, so the confinement follows a moved window: left 10 in a
  // window at 100 gives 110.
  return OffsetRectBy(confined_, it->second.rect.left, it->second.rect.top);
}

std::unique_ptr<Backend> CreateHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

std::unique_ptr<Backend> CreateBackendFromEnvironment() {
  const char* choice = std::getenv("VISTREL_BACKEND");
  bool want_sdl = false;
  // An unset or unknown value falls to the display check.
  if (choice && std::strcmp(choice, "sdl2") == 0)
    want_sdl = true;
  else if (choice && std::strcmp(choice, "headless") == 0)
    want_sdl = false;
  else
    want_sdl = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  // A null result from SDL2 drops through to the headless back-end.
  if (want_sdl)
    if (auto sdl = CreateSdl2Backend()) return sdl;
  return CreateHeadlessBackend();
}

}  // namespace vs
