// A video surface: where a renderer on a streaming thread hands frames to the
// user interface. Any thread may present; the window that shows the surface
// paints the latest frame on the user-interface thread. Without windows
// (headless runs, tests) the surface simply keeps its frames.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "base/types.h"

namespace vs {

// One picture: 32-bit premultiplied ARGB, native byte order, top-down, packed
// rows (stride = width * 4).
struct VideoFrame {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::int64_t time = 0;  // presentation time, 100-ns units
};

struct SurfaceRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

class VideoSurface {
 public:
  // Thread-safe. Replaces the latest frame and asks the owner to repaint.
  void Present(VideoFrame frame);
  std::optional<VideoFrame> Latest() const;
  std::uint64_t PresentedCount() const;
  // Waits until at least count frames were presented or the timeout passed.
  bool WaitForCount(std::uint64_t count, int timeout_ms) const;
  // Forgets the latest frame (the window then paints its background).
  void Clear();

  // Where the picture goes inside the window, in window pixels; set by the
  // renderer's window placement calls. Empty means the whole window.
  void SetDestination(SurfaceRect rect);
  SurfaceRect Destination() const;
  void SetVisible(bool visible);
  bool Visible() const;

  // Called (on the presenting thread) after each Present; the window layer
  // sets it to invalidate the window. Must be thread-safe itself.
  void SetRepaintRequest(std::function<void()> request);

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable presented_;
  std::optional<VideoFrame> latest_;
  std::uint64_t count_ = 0;
  SurfaceRect destination_;
  bool visible_ = true;
  std::function<void()> repaint_;
};

// Surfaces by window handle. The window layer attaches one to every window
// that shows video; renderers look them up by the handle they were given.
void AttachVideoSurface(HWND window, std::shared_ptr<VideoSurface> surface);
void DetachVideoSurface(HWND window);
std::shared_ptr<VideoSurface> FindVideoSurface(HWND window);

// For headless use without a window layer: a fresh surface under a new
// handle value that no window uses (tests, off-screen rendering).
HWND CreateDetachedVideoSurface(std::shared_ptr<VideoSurface>* surface = nullptr);

}  // namespace vs
