/*
 * Plays one media file through a DirectShow graph, limited to a period inside the file. Open
 * builds the graph with BuildGraph, fetches its interfaces and sets the period to the whole file;
 * Close lets go of them and is also called by the destructor. period_start_ and period_end_ are
 * kept in file milliseconds, while callers see positions counted from the start of the period. The
 * graph is not told where the period ends, so UpdateStatus has to be called during playback to
 * pause it there.
 */
#include "media_engine/file_preview.h"

#include <algorithm>

#include "analysis/graph_helper.h"
#include "dshow/builtin.h"
#include "dshow/guids.h"
#include "dshow/video_renderer.h"
#include "media_engine/graph_surgery.h"
#include "media_engine/volume_curve.h"

namespace vidrune {

namespace {

// Subtitle renderers that load themselves into graphs that play video; the
// preview shows the clip as the editor will use it, without them.
constexpr CLSID kAutoSubtitleFilter = MakeGuid("{9852A670-F845-491B-9BE6-EBD841B8A613}");
constexpr CLSID kAutoSubtitleFilter2 = MakeGuid("{44239A46-A152-4382-83D2-2E318D7CF739}");

constexpr LONG kChildClippedStyle = 0x44000000;  // WS_CHILD | WS_CLIPSIBLINGS
constexpr LONGLONG kUnitsPerMs = 10000;

OAHWND ToOaHwnd(HWND window) { return static_cast<OAHWND>(reinterpret_cast<std::uintptr_t>(window)); }

}  // namespace

CFilePreview::~CFilePreview() { Close(); }

HRESULT CFilePreview::Open(const char16_t* path, HWND window, HWND message_window, UINT message) {
  // An open preview is closed first, even if the new path then turns out to be null.
  if (graph_) Close();
  if (!path) return kPreviewClosed;
  if (FAILED(vs::dshow::Create(CLSID_FilterGraph, graph_.Put())) || !graph_) return kPreviewClosed;
  if (!BuildGraph(path)) {
    // Nothing half-built is kept: the preview is closed at once.
    graph_ = nullptr;
    return kPreviewClosed;
  }
  graph_->QueryInterface(IID_IMediaSeeking, seeking_.PutVoid());
  graph_->QueryInterface(IID_IMediaControl, control_.PutVoid());
  graph_->QueryInterface(IID_IMediaEventEx, events_.PutVoid());
  graph_->QueryInterface(IID_IVideoWindow, video_window_.PutVoid());
  graph_->QueryInterface(IID_IBasicAudio, audio_.PutVoid());
  graph_->QueryInterface(IID_IBasicVideo, basic_video_.PutVoid());
  if (!control_ || !seeking_) {
    Close();
    return kPreviewClosed;
  }
  if (video_window_) {
    video_window_->put_Owner(ToOaHwnd(window));
    video_window_->put_WindowStyle(kChildClippedStyle);
    video_window_->put_Visible(OAFALSE);
  }
  if (events_ && message_window && message)
    events_->SetNotifyWindow(ToOaHwnd(message_window), static_cast<LONG>(message), 0);
  // Positions must be in 100 ns units for kUnitsPerMs to convert them. The test is for S_OK
  // because an unsupported format answers S_FALSE, which is also a success code.
  if (seeking_->IsFormatSupported(&TIME_FORMAT_MEDIA_TIME) == S_OK) seeking_->SetTimeFormat(&TIME_FORMAT_MEDIA_TIME);
  duration_ = 0;
  // A file of 12.5 s gives 125000000 and so a period_end_ of 12500. If the length is unknown the
  // period is empty, and Run then starts nothing.
  if (FAILED(seeking_->GetDuration(&duration_)) || duration_ < 0) duration_ = 0;
  period_start_ = 0;
  period_end_ = static_cast<LONG>(duration_ / kUnitsPerMs);
  return S_OK;
}

bool CFilePreview::BuildGraph(const char16_t* path) {
  // The named renderer goes in first so that the file's video is shown by it.
  ComPtr<IBaseFilter> renderer;
  if (FAILED(vs::dshow::Create(CLSID_VideoRenderer, renderer.Put())) || !renderer) return false;
  if (FAILED(graph_->AddFilter(renderer.Get(), u"Video Renderer"))) return false;
  CGraphHelper helper;
  helper.SetGraph(graph_.Get());
  if (!helper.RenderFile(path)) return false;

  // A filter that is not there, or a stream that cannot be re-rendered
  // without it, does not stop the preview.
  if (remove_subtitle_filter_) RemoveFilterKeepingStream(graph_.Get(), kAutoSubtitleFilter);
  // This filter is taken out on each build, the other one only when remove_subtitle_filter_ is
  // set.
  RemoveFilterKeepingStream(graph_.Get(), kAutoSubtitleFilter2);

  // Two kinds of renderer are covered through their own interfaces. The switches passed to
  // IDirectDrawVideo name primary surfaces only, which leaves overlays out.
  if (disable_overlay_) {
    ReconfigureRendererWith<IVMRFilterConfig>(
        graph_.Get(), [](IVMRFilterConfig* config) { config->SetRenderingPrefs(RenderPrefs_ForceOffscreen); });
    ReconfigureRendererWith<IDirectDrawVideo>(
        graph_.Get(), [](IDirectDrawVideo* video) { video->SetSwitches(AMDDS_PS | AMDDS_DCIPS); });
  }
  return true;
}

HRESULT CFilePreview::Run() {
  if (!control_) return kPreviewClosed;
  LONG position = 0;
  GetCurPosition(&position);
  // At the end of the period this returns success without playing. After UpdateStatus has paused
  // there, the caller has to seek back before Run has an effect.
  if (position >= period_end_ - period_start_) return S_OK;
  OAFilterState state = State_Stopped;
  if (control_->GetState(100, &state) == S_OK && state == State_Running) return S_OK;
  control_->Run();
  return S_OK;
}

HRESULT CFilePreview::Pause() {
  if (!control_) return kPreviewClosed;
  control_->Pause();
  return S_OK;
}

HRESULT CFilePreview::Stop() {
  if (!control_) return kPreviewClosed;
  control_->Stop();
  SetPosition(0);
  return S_OK;
}

HRESULT CFilePreview::SetWndPosition(int left, int top, int right, int bottom) {
  if (!video_window_) return kPreviewClosed;
  video_window_->SetWindowPosition(left, top, right, bottom);
  return S_OK;
}

// With a period of 2000 to 5000, a graph position of 34000000 is 3400 ms and is reported as 1400.
// Positions before the period give 0, and those after it give its length, 3000.
HRESULT CFilePreview::GetCurPosition(LONG* position) {
  if (!seeking_) return kPreviewClosed;
  if (!position) return E_POINTER;
  LONGLONG now = 0;
  seeking_->GetCurrentPosition(&now);
  const LONGLONG ms = now / kUnitsPerMs;
  *position = ms < period_start_ ? 0 : static_cast<LONG>(std::min<LONGLONG>(period_end_, ms) - period_start_);
  return S_OK;
}

// The sum is made in 64 bits so that a large position cannot overflow before it is clamped. With a
// period of 2000 to 5000, 1500 seeks to 3500 ms and 9000 to 5000 ms. The stop position is left
// alone.
HRESULT CFilePreview::SetPosition(LONG position) {
  if (!seeking_) return kPreviewClosed;
  const LONGLONG target = std::clamp<LONGLONG>(LONGLONG{period_start_} + position, period_start_, period_end_);
  LONGLONG current = target * kUnitsPerMs;
  seeking_->SetPositions(&current, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
  return S_OK;
}

HRESULT CFilePreview::Close() {
  if (control_) control_->Stop();
  if (video_window_) {
    video_window_->put_Visible(OAFALSE);
    // The owner is cleared while the interface is still held; otherwise the video window would
    // keep sending messages to its former parent.
    video_window_->put_Owner(0);
  }
  if (events_) events_->SetNotifyWindow(0, 0, 0);
  control_ = nullptr;
  seeking_ = nullptr;
  events_ = nullptr;
  video_window_ = nullptr;
  audio_ = nullptr;
  basic_video_ = nullptr;
  graph_ = nullptr;
  return S_OK;
}

HRESULT CFilePreview::GetVolume(INT* volume) {
  LONG raw = 0;
  if (audio_ && volume && SUCCEEDED(audio_->get_Volume(&raw))) *volume = RawToVolume(raw);
  return S_OK;
}

HRESULT CFilePreview::SetVolume(INT volume) {
  if (audio_) audio_->put_Volume(VolumeToRaw(volume));
  return S_OK;
}

HRESULT CFilePreview::SetVisible(INT visible) {
  if (!video_window_) return kPreviewClosed;
  video_window_->put_Visible(visible ? OATRUE : OAFALSE);
  return S_OK;
}

HRESULT CFilePreview::GetEventPtr(IUnknown** events) {
  if (!events) return E_POINTER;
  *events = events_ ? static_cast<IUnknown*>(events_.Get()) : nullptr;
  if (*events) (*events)->AddRef();
  return S_OK;
}

HRESULT CFilePreview::GetDuration(LONG* duration) {
  if (!seeking_) return kPreviewClosed;
  if (!duration) return E_POINTER;
  LONGLONG length = 0;
  seeking_->GetDuration(&length);
  *duration = static_cast<LONG>(length / kUnitsPerMs);
  return S_OK;
}

// For a file of 10000 ms, (2000, 0) gives 2000 to 10000, and (3000, 1000) gives 3000 to 3100. The
// end is never below the start, which the clamp in SetPosition relies on.
HRESULT CFilePreview::SetPeriod(LONG start, LONG end) {
  const LONG file_ms = static_cast<LONG>(duration_ / kUnitsPerMs);
  end = end > 0 ? std::min(end, file_ms) : file_ms;
  start = start < 1 ? 0 : std::min(start, file_ms);
  period_start_ = start;
  // A window given backwards becomes a short one at its start.
  period_end_ = start > end ? start + 100 : end;
  // Has to come after both bounds are stored, since SetPosition reads them to find the new start.
  SetPosition(0);
  return S_OK;
}

HRESULT CFilePreview::GetPeriod(LONG* length) {
  if (length) *length = period_end_ - period_start_;
  return S_OK;
}

HRESULT CFilePreview::UpdateStatus() {
  LONG position = 0;
  if (GetCurPosition(&position) == S_OK && position >= period_end_ - period_start_) Pause();
  return S_OK;
}

}  // namespace vidrune
