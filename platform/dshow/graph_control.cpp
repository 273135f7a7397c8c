// The graph's state machine and clock.

#include <algorithm>
#include <vector>

#include "dshow/filter_graph.h"
#include "dshow/reference_clock.h"

namespace vs::dshow {

namespace {
// How long Run waits for the renderers to hold their first samples before it
// starts the clock anyway (a slow source then only starts late).
constexpr DWORD kPrerollWaitMs = 2000;
// Stream time 0 lies this far ahead of the clock when running starts, so the
// first samples are not already late.
constexpr REFERENCE_TIME kStartDelay = 100000;  // 10 ms
}  // namespace

// Falls back to the system time when the graph has no clock or its clock fails to answer.
REFERENCE_TIME CFilterGraph::ClockNow() {
  REFERENCE_TIME now = 0;
  if (clock_ && SUCCEEDED(clock_->GetTime(&now))) return now;
  return SystemTimeNow();
}

// Tests clock_chosen_ and not clock_, because SetSyncSource accepts null: a graph deliberately
// left without a clock must not be given the default one by the next Pause.
HRESULT CFilterGraph::EnsureClock() {
  if (clock_chosen_) return S_OK;
  return SetDefaultSyncSource();
}

HRESULT CFilterGraph::SetDefaultSyncSource() {
  CAutoLock lock(&lock_);
  ComPtr<IReferenceClock> chosen;
  // A renderer that provides a clock (the audio device) paces the graph.
  for (auto& f : Filters()) {
    ComPtr<IReferenceClock> c = f.As<IReferenceClock>();
    if (c) {
      chosen = c;
      break;
    }
  }
  if (!chosen) {
    HRESULT hr = CSystemClock::CreateInstance(nullptr, IID_IReferenceClock, chosen.PutVoid());
    if (FAILED(hr)) return hr;
  }
  return SetSyncSource(chosen.Get());
}

HRESULT CFilterGraph::SetSyncSource(IReferenceClock* clock) {
  CAutoLock lock(&lock_);
  // start_ is a time on the current clock, so replacing the clock while filters run or pause would
  // make their start time meaningless.
  if (state_ != State_Stopped) return VFW_E_NOT_STOPPED;
  clock_ = clock;
  clock_chosen_ = true;
  for (auto& f : Filters()) f->SetSyncSource(clock);
  return S_OK;
}

HRESULT CFilterGraph::GetSyncSource(IReferenceClock** clock) {
  if (!clock) return E_POINTER;
  CAutoLock lock(&lock_);
  *clock = clock_.Get();
  // The caller receives its own reference and must release it; a graph without a clock yields null
  // and S_OK.
  if (*clock) (*clock)->AddRef();
  return S_OK;
}

HRESULT CFilterGraph::PauseFilters() {
  HRESULT result = S_OK;
  // Downstream filters go first so they can take samples before the filters feeding them start to
  // push. A failure leaves the loop with some filters already paused, which is why Pause then
  // calls StopFilters.
  for (auto& f : DownstreamFirst()) {
    HRESULT hr = f->Pause();
    if (FAILED(hr)) return hr;
  }
  return result;
}

HRESULT CFilterGraph::RunFilters(REFERENCE_TIME start) {
  for (auto& f : DownstreamFirst()) {
    HRESULT hr = f->Run(start);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CFilterGraph::StopFilters() {
  HRESULT result = S_OK;
  for (auto& f : DownstreamFirst()) {
    HRESULT hr = f->Stop();
    // One failing filter must not leave the others streaming, so the loop goes on and the first
    // error is the one returned.
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
  }
  return result;
}

// The timeout is one deadline for the whole graph. With 2000 ms, a first filter that takes 1500
// leaves 500 for the rest; once time is up, the remaining filters are still polled with a wait of
// 0.
bool CFilterGraph::WaitForPreroll(DWORD timeout_ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (auto& f : Filters()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    FILTER_STATE s;
    DWORD wait = left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
    if (f->GetState(wait, &s) == VFW_S_STATE_INTERMEDIATE) return false;
  }
  return true;
}

REFERENCE_TIME CFilterGraph::StreamTime() {
  // During the start delay the clock is still short of start_, so the negative difference is
  // clamped to 0.
  if (state_ == State_Running && clock_) return std::max<REFERENCE_TIME>(0, ClockNow() - start_);
  return paused_at_;
}

HRESULT CFilterGraph::Pause() {
  CAutoLock lock(&lock_);
  if (state_ == State_Paused) return S_OK;
  HRESULT hr = EnsureClock();
  if (FAILED(hr)) return hr;
  // StreamTime must be read while state_ is still running, or it would return the old paused_at_.
  // Coming from stopped, stream time begins at 0 and the event queue starts a new run.
  if (state_ == State_Running) {
    paused_at_ = StreamTime();
  } else {
    paused_at_ = 0;
    events_.StartRun(RenderingFilters());
  }
  hr = PauseFilters();
  if (FAILED(hr)) {
    StopFilters();
    state_ = State_Stopped;
    return hr;
  }
  state_ = State_Paused;
  return WaitForPreroll(0) ? S_OK : S_FALSE;
}

HRESULT CFilterGraph::Run() {
  CAutoLock lock(&lock_);
  if (state_ == State_Running) return S_OK;
  if (state_ == State_Stopped) {
    HRESULT hr = Pause();
    if (FAILED(hr)) return hr;
    WaitForPreroll(kPrerollWaitMs);
  }
  // Shifts the start back by the time already played, so a resumed graph continues where it
  // paused. With the clock at 50000000 and paused_at_ 20000000, start is 30100000, and stream time
  // reaches 20000000 again 10 ms from now.
  REFERENCE_TIME start = clock_ ? ClockNow() - paused_at_ + kStartDelay : 0;
  return Run(start);
}

HRESULT CFilterGraph::Run(REFERENCE_TIME start) {
  CAutoLock lock(&lock_);
  if (state_ == State_Running) return S_OK;
  if (state_ == State_Stopped) {
    HRESULT hr = Pause();
    if (FAILED(hr)) return hr;
  }
  start_ = start;
  HRESULT hr = RunFilters(start);
  if (FAILED(hr)) {
    StopFilters();
    state_ = State_Stopped;
    return hr;
  }
  state_ = State_Running;
  events_.SetRunning(true);
  return S_OK;
}

HRESULT CFilterGraph::Stop() {
  CAutoLock lock(&lock_);
  if (state_ == State_Stopped) return S_OK;
  // Where we stopped is where the next run starts.
  LONGLONG position = 0;
  // Must precede the change of state_, because GetCurrentPosition reports only segment_start_ once
  // the graph is stopped.
  bool have_position = state_ != State_Stopped && SUCCEEDED(GetCurrentPosition(&position));
  events_.SetRunning(false);
  HRESULT hr = StopFilters();
  state_ = State_Stopped;
  paused_at_ = 0;
  if (have_position) {
    REFERENCE_TIME media = position;
    if (time_format_ == TIME_FORMAT_MEDIA_TIME ||
        SUCCEEDED(ConvertTimeFormat(&media, &TIME_FORMAT_MEDIA_TIME, position, &time_format_))) {
      for (auto& s : Seekers()) s->SetPositions(&media, AM_SEEKING_AbsolutePositioning, nullptr, 0);
      segment_start_ = media;
    }
  }
  return hr;
}

HRESULT CFilterGraph::StopWhenReady() {
  HRESULT hr = Pause();
  if (FAILED(hr)) return hr;
  WaitForPreroll(kPrerollWaitMs);
  return Stop();
}

HRESULT CFilterGraph::GetState(LONG timeout_ms, OAFilterState* state) {
  if (!state) return E_POINTER;
  FILTER_STATE s;
  HRESULT hr = GetState(timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms), &s);
  *state = s;
  return hr;
}

HRESULT CFilterGraph::GetState(DWORD timeout_ms, FILTER_STATE* state) {
  if (!state) return E_POINTER;
  FILTER_STATE s;
  {
    // The lock covers only the copy of state_. Waiting below without it lets another thread call
    // Run or Stop in the meantime.
    CAutoLock lock(&lock_);
    s = state_;
  }
  *state = s;
  if (s != State_Paused) return S_OK;
  // Bounded: a pause that never completes reports itself, it never hangs.
  return WaitForPreroll(timeout_ms == INFINITE ? 10000 : timeout_ms) ? S_OK : VFW_S_STATE_INTERMEDIATE;
}

}  // namespace vs::dshow
