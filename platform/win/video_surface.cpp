/*
 * Passes video frames from presenting threads to whoever paints them, and keeps the table that
 * finds a surface by window handle. Present stores a frame, wakes the threads in WaitForCount and
 * calls the repaint request; the painter then fetches a copy with Latest. Each surface guards its
 * state with its own mutex, while one global mutex guards the table.
 */
#include "win/video_surface.h"

#include <atomic>
#include <map>
#include <type_traits>
#include <utility>

namespace vs {

void VideoSurface::Present(VideoFrame frame) {
  std::function<void()> repaint;
  {
    std::lock_guard lock(mutex_);
    latest_ = std::move(frame);
    ++count_;
    // Copied so that it can be called without the lock: the callback may use the surface itself. A
    // copy taken just before SetRepaintRequest(nullptr) can still run afterwards.
    repaint = repaint_;
  }
  presented_.notify_all();
  if (repaint) repaint();
}

std::optional<VideoFrame> VideoSurface::Latest() const {
  std::lock_guard lock(mutex_);
  return latest_;
}

std::uint64_t VideoSurface::PresentedCount() const {
  std::lock_guard lock(mutex_);
  return count_;
}

// The count runs over the surface's whole life and Clear does not reset it, so wait for
// PresentedCount() plus the frames expected. A count already reached returns true at once.
bool VideoSurface::WaitForCount(std::uint64_t count, int timeout_ms) const {
  std::unique_lock lock(mutex_);
  return presented_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return count_ >= count; });
}

void VideoSurface::Clear() {
  std::lock_guard lock(mutex_);
  latest_.reset();
}

void VideoSurface::SetDestination(SurfaceRect rect) {
  std::lock_guard lock(mutex_);
  destination_ = rect;
}

SurfaceRect VideoSurface::Destination() const {
  std::lock_guard lock(mutex_);
  return destination_;
}

void VideoSurface::SetVisible(bool visible) {
  std::lock_guard lock(mutex_);
  visible_ = visible;
}

bool VideoSurface::Visible() const {
  std::lock_guard lock(mutex_);
  return visible_;
}

void VideoSurface::SetRepaintRequest(std::function<void()> request) {
  std::lock_guard lock(mutex_);
  repaint_ = std::move(request);
}

namespace {
std::mutex g_table_mutex;
std::map<HWND, std::shared_ptr<VideoSurface>>& Table() {
  static std::map<HWND, std::shared_ptr<VideoSurface>> table;
  return table;
}
// Detached handles count down from the top of the 31-bit handle range so they
// never collide with the window layer's handles, which count up.
std::atomic<std::uintptr_t> g_next_detached{0x7FFFFFF0};
}  // namespace

void AttachVideoSurface(HWND window, std::shared_ptr<VideoSurface> surface) {
  std::lock_guard lock(g_table_mutex);
  Table()[window] = std::move(surface);
}

void DetachVideoSurface(HWND window) {
  std::lock_guard lock(g_table_mutex);
  Table().erase(window);
}

// The shared pointer keeps the surface alive for its user even if the window detaches it
// meanwhile.
std::shared_ptr<VideoSurface> FindVideoSurface(HWND window) {
  std::lock_guard lock(g_table_mutex);
  auto it = Table().find(window);
  return it == Table().end() ? nullptr : it->second;
}

HWND CreateDetachedVideoSurface(std::shared_ptr<VideoSurface>* surface) {
  auto created = std::make_shared<VideoSurface>();
  // fetch_sub gives the value before the step: 0x7FFFFFF0 first, then 0x7FFFFFEF. The entry stays
  // in the table until DetachVideoSurface.
  HWND handle = reinterpret_cast<HWND>(g_next_detached.fetch_sub(1));
  AttachVideoSurface(handle, created);
  if (surface) *surface = created;
  return handle;
}

}  // namespace vs
