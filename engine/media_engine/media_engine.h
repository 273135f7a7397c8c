// CMediaEngine: the playback and graph engine behind the TimelineEditor,
// player and transcoder objects. It holds one filter graph at a time (the
// render graph a timeline was built into, or a graph that renders one file),
// drives it, reports positions in milliseconds, keeps a status word that graph
// events update, and controls volume, balance, the video window and frame
// steps. It starts no thread and takes no lock: it is called on its owner's
// thread.
//
// Results are 1 for success and 0 for failure unless noted; every operation
// on a missing graph (or a graph without the interface it needs) gives its
// failure value and changes nothing.
#pragma once
#include <cstdint>
#include <memory>

#include "base/types.h"
#include "com/ptr.h"
#include "dshow/control.h"
#include "interfaces/vidrune_ids.h"

namespace vidrune {

class CGraphHelper;
class COutputChains;
class CTimelineBuilder;
class CTimelineModel;
class CWMCodecCatalog;

class CMediaEngine {
 public:
  CMediaEngine();
  virtual ~CMediaEngine();
  CMediaEngine(const CMediaEngine&) = delete;
  CMediaEngine& operator=(const CMediaEngine&) = delete;

  // Timeline and outputs. The model is read, never written: an output takes
  // the encode settings worked out when the timeline was built (with the
  // output kind and codecs chosen since), so that its encoders and the
  // timeline's group agree on size, rate and path.
  void InitBuilder();
  int32_t SetTimeline(const CTimelineModel* model);
  int32_t BuildTimeline();
  int32_t SetupPreview();
  int32_t SetupWMVOutput();
  int32_t SetupFLVOutput();
  int32_t SetupMP4Output();
  void ReleaseTimeline();
  int32_t CreateFilterGraph();
  void ReleaseGraph();
  int32_t OpenFile(const char16_t* path);
  void SelectWMCodecs(uint32_t video_codec_id, int32_t samples_per_sec, int32_t channels, int32_t audio_kbps);

  // Transport and position (milliseconds).
  // 0 stopped, 1 paused, 2 running; -1 without a graph or while changing.
  int32_t GetGraphState();
  int32_t Run();
  // Waits (at most kPauseWaitMs) until the graph is paused.
  int32_t Pause();
  int32_t Stop();
  int32_t GetDuration();
  int32_t GetCurrentPosition();
  // Seeks when the graph can seek absolutely, forwards and backwards; the
  // stop position is left as it is.
  int32_t SetAbsolutePosition(int32_t current, int32_t stop);
  // 1 set, 0 refused or no rate control, -1 without a graph.
  int32_t SetRate(double rate);
  double GetRate();  // -1.0 without a graph or on failure
  int32_t GetFrameStepInterface();
  int32_t StepOneFrame();
  int32_t StepFrames(int32_t frames);

  // Events and waiting. Each graph event posts WM_ENGINE_GRAPH_EVENT
  // (lParam 0) to the window given to SetMediaEvent.
  int32_t SetMediaEvent(HWND window);
  int32_t HandleMediaEvent();
  void DetachMediaEvent();
  // Pumps the caller's messages until the graph completes or is aborted. A
  // completed graph is sought back to its start, unless it is an encode
  // (rewind false): seeking a running encode would feed its encoders and
  // writer the start again.
  int32_t WaitForCompletion(bool rewind = true);
  int32_t AbortWait();
  int32_t EngineStatus() const { return engine_status_; }

  // Audio (volume 0..100 on the curve of volume_curve.h) and video window.
  int32_t SetVolume(int32_t volume);
  int32_t GetVolume();
  int32_t SoundOff();
  int32_t SoundOn();
  int32_t GetBalance();  // -20000 without a graph or on failure
  int32_t SetBalance(int32_t balance);
  int32_t SetVideoWnd(HWND window);
  int32_t SetVidWndPosition(int32_t left, int32_t top, int32_t width, int32_t height);
  int32_t SetWindowPosition(int32_t left, int32_t top, int32_t width, int32_t height);
  int32_t SetVideoSrcPos(int32_t left, int32_t top, int32_t width, int32_t height);
  int32_t SetVideoDestPos(int32_t left, int32_t top, int32_t width, int32_t height);
  int32_t SetVideoAutoShow(bool on);

  int32_t SavedVolume() const { return saved_volume_; }
  IGraphBuilder* Graph() const { return graph_.Get(); }
  CTimelineBuilder& Builder() { return *builder_; }
  // The output chains: subtitles and the frame grab of an MP4 encode.
  COutputChains& Outputs() { return *outputs_; }
  CWMCodecCatalog& CodecCatalog() { return *catalogue_; }

  static constexpr int kPauseWaitMs = 10000;

 private:
  template <class T>
  ComPtr<T> GraphAs() const {
    return graph_ ? graph_.As<T>() : nullptr;
  }
  // The status a graph event leaves; events that say nothing of the outcome
  // (stream errors) keep the current one.
  void NoteEvent(LONG code);
  // Attaches an output chain with the build's encode settings.
  template <class Setup>
  int32_t SetupOutput(Setup setup);

  ComPtr<IGraphBuilder> graph_;
  const CTimelineModel* model_ = nullptr;
  HWND notify_window_ = nullptr;
  HWND video_owner_ = nullptr;
  ComPtr<IVideoFrameStep> frame_stepper_;
  int32_t saved_volume_ = 0;
  bool muted_ = false;  // SoundOff in force: a second one keeps the saved volume
  std::unique_ptr<CGraphHelper> graph_tools_;
  std::unique_ptr<CWMCodecCatalog> catalogue_;
  std::unique_ptr<CTimelineBuilder> builder_;
  std::unique_ptr<COutputChains> outputs_;
  int32_t engine_status_ = ENGINE_STATUS_IDLE;
};

}  // namespace vidrune
