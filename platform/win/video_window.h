// A child window that shows video: it owns a VideoSurface attached under its
// handle, so a renderer given the handle finds the surface, presents frames
// from its streaming thread, and the window paints the latest frame.
#pragma once
#include <memory>

#include "gfx/bitmap.h"
#include "win/message_map.h"
#include "win/video_surface.h"
#include "win/wnd.h"

namespace vs {
// A presented frame as a picture of its own size (null for an empty frame).
Bitmap FramePicture(const VideoFrame& frame);
}  // namespace vs

class CVideoWindow : public CWnd {
 public:
  BOOL Create(const RECT& rect, CWnd* parent, UINT id);
  std::shared_ptr<vs::VideoSurface> Surface() const { return surface_; }
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CVideoWindow>& Map();

 private:
  BOOL OnErase(CDC*) { return TRUE; }
  void Paint(CDC& dc);
  void OnDestroy();
  std::shared_ptr<vs::VideoSurface> surface_ = std::make_shared<vs::VideoSurface>();
};
