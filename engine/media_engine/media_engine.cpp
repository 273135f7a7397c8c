/*
 * Drives one filter graph, taken from the timeline builder by BuildTimeline or made empty by
 * CreateFilterGraph, which OpenFile then fills. Timeline use runs SetTimeline, BuildTimeline, then
 * SetupPreview or one of the outputs. Apart from the frame stepper, interfaces are asked of the
 * graph on each call, so a missing graph and a missing interface usually end in the same failure
 * value. HandleMediaEvent and WaitForCompletion take events from the same graph queue and both
 * leave their outcome in the status word.
 */
#include "media_engine/media_engine.h"

#include <chrono>

#include "analysis/graph_helper.h"
#include "base/message_pump.h"
#include "com/creation.h"
#include "dshow/errors.h"
#include "dshow/guids.h"
#include "media_engine/volume_curve.h"
#include "output/output_chains.h"
#include "output/wm_codec_catalog.h"
#include "timeline/timeline_builder.h"

namespace vidrune {

namespace {
constexpr LONG kChildStyle = 0x46000000;  // WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN
constexpr LONG kTopmostStyleEx = 0x8;     // WS_EX_TOPMOST
// How long one turn of the completion wait blocks for an event before it
// pumps the caller's messages again.
constexpr LONG kEventWaitSliceMs = 5;

int32_t Ok(HRESULT hr) { return SUCCEEDED(hr) ? 1 : 0; }
// Graph time is in 100-ns units, so 1500 ms is 15000000. The value is widened before the
// multiplication because a 32-bit product would overflow from 214749 ms, about three and a half
// minutes.
LONGLONG ToGraphTime(int32_t ms) { return LONGLONG{ms} * 10000; }
// The division drops the fraction: 19999 units read as 1 ms.
int32_t ToMs(LONGLONG t) { return static_cast<int32_t>(t / 10000); }
}  // namespace

CMediaEngine::CMediaEngine()
    : graph_tools_(std::make_unique<CGraphHelper>()),
      catalogue_(std::make_unique<CWMCodecCatalog>()),
      builder_(std::make_unique<CTimelineBuilder>()),
      outputs_(std::make_unique<COutputChains>()) {}

// Releasing in the destructor body matters because ReleaseTimeline works through the helper,
// builder and output objects, which are destroyed only after the body ends.
CMediaEngine::~CMediaEngine() { ReleaseTimeline(); }

// ---- timeline and outputs ----

void CMediaEngine::InitBuilder() {}

// The engine keeps the bare pointer and does not own the model. It uses model_ only to refuse an
// output when no model was set.
int32_t CMediaEngine::SetTimeline(const CTimelineModel* model) {
  model_ = model;
  builder_->SetModel(model);
  return 1;
}

int32_t CMediaEngine::BuildTimeline() {
  if (builder_->Build() != 1) return 0;
  IGraphBuilder* graph = nullptr;
  builder_->GetGraph(&graph);
  if (!graph) return 0;
  graph_ = graph;  // a reference of our own; the builder keeps its own for the outputs
  return 1;
}

int32_t CMediaEngine::SetupPreview() { return builder_->ConnectPreview() == 1 ? 1 : 0; }

// The WMV, FLV and MP4 outputs differ only in the COutputChains member passed as setup. It is
// called through the pointer with the builder's graph, render engine and encode settings.
template <class Setup>
int32_t CMediaEngine::SetupOutput(Setup setup) {
  if (!model_) return 0;
  IGraphBuilder* graph = nullptr;
  builder_->GetGraph(&graph);
  return (outputs_.get()->*setup)(graph, builder_->RenderEngine(), builder_->OutputSettings()) == 1 ? 1 : 0;
}

int32_t CMediaEngine::SetupWMVOutput() { return SetupOutput(&COutputChains::SetupWMVOutput); }
int32_t CMediaEngine::SetupFLVOutput() { return SetupOutput(&COutputChains::SetupFLVOutput); }
int32_t CMediaEngine::SetupMP4Output() { return SetupOutput(&COutputChains::SetupMP4Output); }

// The engine's graph is stopped and emptied first, then the output chains and the builder let go
// of what they hold.
void CMediaEngine::ReleaseTimeline() {
  ReleaseGraph();
  outputs_->Release();
  builder_->ReleaseAll();
}

int32_t CMediaEngine::CreateFilterGraph() {
  ReleaseGraph();
  ComPtr<IGraphBuilder> graph;
  if (FAILED(vs::CreateInstance(CLSID_FilterGraph, graph.Put())) || !graph) return 0;
  graph_ = graph;
  return 1;
}

// Stop and DetachMediaEvent reach the graph through graph_, so they must run before it is reset.
// Filters are removed only once the graph was told to stop, and the helper is pointed away from
// the graph before the last reference here goes. Without a graph the call does nothing, so
// repeating it does no harm.
void CMediaEngine::ReleaseGraph() {
  if (!graph_) return;
  Stop();
  DetachMediaEvent();
  graph_tools_->SetGraph(graph_.Get());
  graph_tools_->RemoveAllFilters();
  graph_tools_->SetGraph(nullptr);
  frame_stepper_.Reset();
  graph_.Reset();
}

// A null path leaves the current graph as it is. Otherwise the old graph is gone even if rendering
// fails, and the new one stays current until it is released or replaced.
int32_t CMediaEngine::OpenFile(const char16_t* path) {
  if (!path || !CreateFilterGraph()) return 0;
  graph_tools_->SetGraph(graph_.Get());
  return graph_tools_->RenderFile(path) ? 1 : 0;
}

void CMediaEngine::SelectWMCodecs(uint32_t video_codec_id, int32_t /*samples_per_sec*/, int32_t channels,
                                  int32_t audio_kbps) {
  catalogue_->SelectCodecs(video_codec_id, channels, audio_kbps);
}

// ---- transport and position ----

int32_t CMediaEngine::GetGraphState() {
  auto control = GraphAs<IMediaControl>();
  if (!control) return -1;
  OAFilterState state = 0;
  // Timeout 0 asks for the state without waiting. The test below is against S_OK because the
  // intermediate code counts as a success and would pass SUCCEEDED.
  HRESULT hr = control->GetState(0, &state);
  if (hr != S_OK) return -1;  // failed, or still changing (VFW_S_STATE_INTERMEDIATE)
  return state;
}

int32_t CMediaEngine::Run() {
  auto control = GraphAs<IMediaControl>();
  return control ? Ok(control->Run()) : 0;
}

// The pause request is repeated until the graph reports the paused state; a
// graph that fails or never settles gives 0 instead of holding the caller.
int32_t CMediaEngine::Pause() {
  auto control = GraphAs<IMediaControl>();
  if (!control) return 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPauseWaitMs);
  do {
    if (FAILED(control->Pause())) return 0;
    OAFilterState state = 0;
    // Waiting up to 10 ms for the transition also paces the loop, so it does not spin while the
    // graph settles.
    HRESULT hr = control->GetState(10, &state);
    if (FAILED(hr)) return 0;
    if (hr == S_OK && state == State_Paused) return 1;
  } while (std::chrono::steady_clock::now() < deadline);
  return 0;
}

int32_t CMediaEngine::Stop() {
  auto control = GraphAs<IMediaControl>();
  return control ? Ok(control->Stop()) : 0;
}

int32_t CMediaEngine::GetDuration() {
  auto seeking = GraphAs<IMediaSeeking>();
  LONGLONG duration = 0;
  if (!seeking || FAILED(seeking->GetDuration(&duration))) return 0;
  return ToMs(duration);
}

int32_t CMediaEngine::GetCurrentPosition() {
  auto seeking = GraphAs<IMediaSeeking>();
  LONGLONG position = 0;
  if (!seeking || FAILED(seeking->GetCurrentPosition(&position))) return 0;
  return ToMs(position);
}

int32_t CMediaEngine::SetAbsolutePosition(int32_t current, int32_t /*stop*/) {
  auto seeking = GraphAs<IMediaSeeking>();
  if (!seeking) return 0;
  DWORD wanted = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanSeekForwards | AM_SEEKING_CanSeekBackwards;
  // CheckCapabilities gives S_OK only when all the requested abilities are present and S_FALSE
  // when just some are, so a partly seekable graph is refused.
  if (seeking->CheckCapabilities(&wanted) != S_OK) return 0;
  LONGLONG position = ToGraphTime(current);
  return Ok(seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning));
}

int32_t CMediaEngine::SetRate(double rate) {
  if (!graph_) return -1;
  auto position = GraphAs<IMediaPosition>();
  return position ? Ok(position->put_Rate(rate)) : 0;
}

double CMediaEngine::GetRate() {
  auto position = GraphAs<IMediaPosition>();
  double rate = 0.0;
  if (!position || FAILED(position->get_Rate(&rate))) return -1.0;
  return rate;
}

// StepOneFrame and StepFrames give 0 until this has succeeded, since it is what fills
// frame_stepper_. ReleaseGraph drops the stepper, so it has to be called again for each new graph.
int32_t CMediaEngine::GetFrameStepInterface() {
  auto stepper = GraphAs<IVideoFrameStep>();
  if (!stepper || stepper->CanStep(0, nullptr) != S_OK) return 0;
  frame_stepper_ = stepper;
  return 1;
}

// A result of 1 means the step was asked for; the answers of Pause and Step are not passed on.
int32_t CMediaEngine::StepOneFrame() {
  if (!frame_stepper_) return 0;
  Pause();
  frame_stepper_->Step(1, nullptr);
  return 1;
}

int32_t CMediaEngine::StepFrames(int32_t frames) {
  // Counts below 1 are refused before the cast to DWORD, where a negative count would turn into a
  // huge one.
  if (!frame_stepper_ || frames < 1 || frame_stepper_->CanStep(frames, nullptr) != S_OK) return 0;
  Pause();
  frame_stepper_->Step(static_cast<DWORD>(frames), nullptr);
  return 1;
}

// ---- events and waiting ----

int32_t CMediaEngine::SetMediaEvent(HWND window) {
  auto events = GraphAs<IMediaEventEx>();
  if (!events) return 0;
  notify_window_ = window;
  return Ok(events->SetNotifyWindow(reinterpret_cast<OAHWND>(window), WM_ENGINE_GRAPH_EVENT, 0));
}

// An event not listed here puts the status back to idle. When several events are taken in a row,
// the last one that is not a stream error decides.
void CMediaEngine::NoteEvent(LONG code) {
  switch (code) {
    case EC_COMPLETE: engine_status_ = ENGINE_STATUS_COMPLETE; break;
    case EC_USERABORT: engine_status_ = ENGINE_STATUS_USER_ABORT; break;
    case EC_ERRORABORT: engine_status_ = ENGINE_STATUS_ERROR_ABORT; break;
    case EC_STREAM_ERROR_STOPPED: case EC_STREAM_ERROR_STILLPLAYING: break;
    default: engine_status_ = ENGINE_STATUS_IDLE; break;
  }
}

int32_t CMediaEngine::HandleMediaEvent() {
  auto events = GraphAs<IMediaEvent>();
  if (!events) return 0;
  LONG code = 0;
  LONG_PTR param1 = 0, param2 = 0;
  // Timeout 0 empties the queue without blocking, as one message may find several events waiting.
  // Each event taken needs its FreeEventParams, because its parameters can carry strings or
  // references.
  while (events->GetEvent(&code, &param1, &param2, 0) == S_OK) {
    NoteEvent(code);
    events->FreeEventParams(code, param1, param2);
  }
  return 1;
}

void CMediaEngine::DetachMediaEvent() {
  // A zero window ends the posting. The remembered window is cleared even when there is no graph.
  if (auto events = GraphAs<IMediaEventEx>()) events->SetNotifyWindow(0, 0, 0);
  notify_window_ = nullptr;
}

// Each turn waits briefly for an event, then keeps the caller's windows
// responsive (AbortWait arrives through them) before looking again.
int32_t CMediaEngine::WaitForCompletion(bool rewind) {
  auto events = GraphAs<IMediaEvent>();
  if (!events) return 0;
  for (;;) {
    LONG code = 0;
    LONG_PTR param1 = 0, param2 = 0;
    const bool taken = events->GetEvent(&code, &param1, &param2, kEventWaitSliceMs) == S_OK;
    if (taken) events->FreeEventParams(code, param1, param2);
    if (taken && code == EC_COMPLETE) {
      if (rewind) SetAbsolutePosition(0, 0);
      engine_status_ = ENGINE_STATUS_COMPLETE;
      return 1;
    }
    if (taken && code == EC_ERRORABORT) {
      engine_status_ = ENGINE_STATUS_ERROR_ABORT;
      return 1;
    }
    if (taken && code == EC_USERABORT) {
      engine_status_ = ENGINE_STATUS_USER_ABORT;
      return 1;
    }
    // Set on each turn, so code reached through the message pump reads idle while the wait goes
    // on.
    engine_status_ = ENGINE_STATUS_IDLE;
    vs::PumpThreadMessages();
  }
}

// Puts a user abort into the graph's own event queue, where WaitForCompletion finds it on a later
// turn.
int32_t CMediaEngine::AbortWait() {
  auto sink = GraphAs<IMediaEventSink>();
  return sink ? Ok(sink->Notify(EC_USERABORT, 0, 0)) : 0;
}

// ---- audio and video window ----

int32_t CMediaEngine::SetVolume(int32_t volume) {
  auto audio = GraphAs<IBasicAudio>();
  if (!audio) return 0;
  // saved_volume_ holds the raw value given to the graph, not the 0..100 one. Setting a volume
  // also ends a mute, because the new level is heard at once.
  saved_volume_ = VolumeToRaw(volume);
  muted_ = false;
  return Ok(audio->put_Volume(saved_volume_));
}

int32_t CMediaEngine::GetVolume() {
  auto audio = GraphAs<IBasicAudio>();
  LONG raw = 0;
  if (!audio || FAILED(audio->get_Volume(&raw))) return 1;
  return RawToVolume(raw);
}

int32_t CMediaEngine::SoundOff() {
  auto audio = GraphAs<IBasicAudio>();
  if (!audio) return 0;
  LONG raw = 0;
  if (!muted_) {
    if (FAILED(audio->get_Volume(&raw))) return 0;
    saved_volume_ = raw;
  }
  if (FAILED(audio->put_Volume(kSilentVolume))) return 0;
  // Set only once silence is in force, so after a failed attempt the next call reads the volume
  // again.
  muted_ = true;
  return 1;
}

// saved_volume_ starts at 0, which is full volume on the raw scale. With no SetVolume or SoundOff
// before it, this call therefore plays at full level.
int32_t CMediaEngine::SoundOn() {
  auto audio = GraphAs<IBasicAudio>();
  if (!audio || FAILED(audio->put_Volume(saved_volume_))) return 0;
  muted_ = false;
  return 1;
}

int32_t CMediaEngine::GetBalance() {
  auto audio = GraphAs<IBasicAudio>();
  LONG balance = 0;
  // A real balance lies between -10000 and 10000, so -20000 cannot be mistaken for one.
  if (!audio || FAILED(audio->get_Balance(&balance))) return -20000;
  return balance;
}

int32_t CMediaEngine::SetBalance(int32_t balance) {
  auto audio = GraphAs<IBasicAudio>();
  return audio ? Ok(audio->put_Balance(balance)) : 0;
}

int32_t CMediaEngine::SetVideoWnd(HWND window) {
  video_owner_ = window;
  auto video = GraphAs<IVideoWindow>();
  if (!video) return 0;
  const auto handle = reinterpret_cast<OAHWND>(window);
  // The graph answers for its renderer: no renderer, no video window.
  if (FAILED(video->put_Owner(handle))) return 0;
  // The drain passes mouse and keyboard messages of the video window to the owner. From here on
  // results are not checked; taking the owner alone decides the answer.
  video->put_MessageDrain(handle);
  video->put_WindowStyle(kChildStyle);
  video->put_WindowStyleEx(kTopmostStyleEx);
  video->put_BorderColor(0);
  video->put_AutoShow(OATRUE);
  video->put_Visible(OATRUE);
  video->SetWindowForeground(OATRUE);
  return 1;
}

int32_t CMediaEngine::SetVidWndPosition(int32_t left, int32_t top, int32_t width, int32_t height) {
  auto video = GraphAs<IVideoWindow>();
  return video ? Ok(video->SetWindowPosition(left, top, width, height)) : 0;
}

int32_t CMediaEngine::SetWindowPosition(int32_t left, int32_t top, int32_t width, int32_t height) {
  return SetVidWndPosition(left, top, width, height);
}

int32_t CMediaEngine::SetVideoSrcPos(int32_t left, int32_t top, int32_t width, int32_t height) {
  auto video = GraphAs<IBasicVideo>();
  if (!video) return 0;
  // Only E_NOINTERFACE, the sign that no video renderer is there, counts as failure. A rectangle
  // refused for another reason still gives 1, and SetVideoDestPos and SetVideoAutoShow judge their
  // results the same way.
  return video->SetSourcePosition(left, top, width, height) == E_NOINTERFACE ? 0 : 1;
}

int32_t CMediaEngine::SetVideoDestPos(int32_t left, int32_t top, int32_t width, int32_t height) {
  auto video = GraphAs<IBasicVideo>();
  if (!video) return 0;
  return video->SetDestinationPosition(left, top, width, height) == E_NOINTERFACE ? 0 : 1;
}

int32_t CMediaEngine::SetVideoAutoShow(bool on) {
  auto video = GraphAs<IVideoWindow>();
  if (!video) return 0;
  return video->put_AutoShow(on ? OATRUE : OAFALSE) == E_NOINTERFACE ? 0 : 1;
}

}  // namespace vidrune
