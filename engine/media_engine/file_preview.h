// CFilePreview: plays one media file on its own graph, for example a clip
// being trimmed, confined to a play window inside the file. Positions read and
// set are relative to the window's start. Independent of the project timeline
// and its engine.
//
// Every member returns its result as an HRESULT: 0 for success and
// kPreviewClosed (-1, 0xFFFFFFFF) when nothing is open, unless noted.
#pragma once

#include "base/types.h"
#include "com/ptr.h"
#include "dshow/control.h"

namespace vidrune {

constexpr HRESULT kPreviewClosed = -1;

class CFilePreview {
 public:
  CFilePreview() = default;
  ~CFilePreview();
  CFilePreview(const CFilePreview&) = delete;
  CFilePreview& operator=(const CFilePreview&) = delete;

  // Opens the file into a new graph whose video goes to window (a child of it,
  // hidden until shown); when message_window and message are both non-zero the
  // graph posts message (lParam 0) there for each event. The window becomes
  // the whole file. -1 when the graph, the renderer or the rendering fails;
  // nothing of a failed graph is kept, so the preview is then closed.
  HRESULT Open(const char16_t* path, HWND window, HWND message_window, UINT message);
  // Runs unless the position is already at the window end.
  HRESULT Run();
  HRESULT Pause();
  // Stops and goes back to the window start.
  HRESULT Stop();
  // right and bottom are the width and height.
  HRESULT SetWndPosition(int left, int top, int right, int bottom);
  // E_POINTER for a null out-parameter of an open preview.
  HRESULT GetCurPosition(LONG* position);
  HRESULT SetPosition(LONG position);
  // Always 0; the window and the two switches stay.
  HRESULT Close();
  // 0..100 on the engine's volume scale; 0 without audio (volume untouched).
  HRESULT GetVolume(INT* volume);
  HRESULT SetVolume(INT volume);
  HRESULT SetVisible(INT visible);
  // The open graph's IMediaEventEx with a reference the caller releases;
  // null and 0 when closed.
  HRESULT GetEventPtr(IUnknown** events);
  HRESULT GetDuration(LONG* duration);
  HRESULT SetPeriod(LONG start, LONG end);
  // end - start in ms; 0 always.
  HRESULT GetPeriod(LONG* length);
  // Pauses when the position reached the window end; 0 always.
  HRESULT UpdateStatus();
  // Read by the next Open.
  void SetRemoveSubtitleFilter(LONG remove) { remove_subtitle_filter_ = remove; }
  void SetDisableOverlay(LONG disable) { disable_overlay_ = disable; }

  bool IsOpen() const { return static_cast<bool>(control_); }
  LONG PeriodStart() const { return period_start_; }
  LONG PeriodEnd() const { return period_end_; }
  IGraphBuilder* Graph() const { return graph_.Get(); }

 private:
  // Renderer, file, and the clean-ups of the rendered graph; false when the
  // renderer or the rendering fails.
  bool BuildGraph(const char16_t* path);

  ComPtr<IGraphBuilder> graph_;
  ComPtr<IMediaSeeking> seeking_;
  ComPtr<IMediaControl> control_;
  ComPtr<IMediaEventEx> events_;
  ComPtr<IVideoWindow> video_window_;
  ComPtr<IBasicAudio> audio_;
  ComPtr<IBasicVideo> basic_video_;
  LONGLONG duration_ = 0;  // 100-ns units
  LONG period_start_ = 0;
  LONG period_end_ = 0;
  LONG remove_subtitle_filter_ = 1;
  LONG disable_overlay_ = 1;
};

}  // namespace vidrune
