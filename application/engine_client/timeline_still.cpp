#include "engine_client/timeline_still.h"

#include <algorithm>
#include <memory>

#include "engine_client/engine_objects.h"
#include "engine_client/timeline_editor.h"
#include "win/video_surface.h"
#include "win/video_window.h"

vs::Bitmap RenderTimelineStill(std::int32_t time, const CClipBase* left_out, int width, int height, int wait_ms) {
  if (width <= 0 || height <= 0) return {};
  std::shared_ptr<vs::VideoSurface> surface;
  HWND window = vs::CreateDetachedVideoSurface(&surface);
  vs::Bitmap still;
  {
    // Without an engine there is simply no still: no notice, the caller
    // has its own way.
    CTimelineEditor editor(engine_client::CreateEngineObject<ITimelineEditor>(engine_client::kTimelineEditorProgId));
    editor.m_nOutputKind = OUTPUT_SILENT_PREVIEW;
    editor.m_hVideoWnd = window;
    editor.m_nOutputWidth = width;
    editor.m_nOutputHeight = height;
    editor.m_pLeftOut = left_out;
    if (editor.HasEngine() && editor.BuildTimeline() == 1) {
      const std::int32_t duration = editor.GetDuration();
      // Cued paused at the time, the engine presents that one frame.
      editor.Seek(std::clamp<std::int32_t>(time, 0, std::max(0, duration - 1)), duration);
      editor.Pause();
      if (surface->WaitForCount(1, wait_ms))
        if (auto frame = surface->Latest()) still = vs::FramePicture(*frame);
      editor.Stop();
    }
  }
  vs::DetachVideoSurface(window);
  return still;
}
