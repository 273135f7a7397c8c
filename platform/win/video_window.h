// A child window that shows video: it owns a VideoSurface attached under its
// handle, so a renderer given the handle finds the surface, presents frames
// from its streaming thread, and the window paints the latest frame.
#pragma once
#include <memory>

#include "win/video_surface.h"
#include "win/wnd.h"

class CVideoWindow : public CWnd {
 public:
  BOOL Create(const RECT& rect, CWnd* parent, UINT id);
  std::shared_ptr<vs::VideoSurface> Surface() const { return surface_; }
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void Paint();
  std::shared_ptr<vs::VideoSurface> surface_ = std::make_shared<vs::VideoSurface>();
};
