// Graph-wide seeking and position. Seeking goes to the sources (filters with
// connected outputs and no connected inputs that answer IMediaSeeking); the
// position of a clocked graph is the segment start plus the stream time, and
// of a graph without a clock (an encode) what its sinks report.
#include <cmath>

#include "dshow/filter_graph.h"

namespace vs::dshow {

namespace {
// In 100 ns units, so 10 ms: the restart after a seek gets the same lead as a normal Run.
constexpr REFERENCE_TIME kSeekStartDelay = 100000;
// SetPositions waits this long at most for preroll, and holds lock_ while it does.
constexpr DWORD kSeekPrerollMs = 2000;

// True when at least one pin of the wanted direction has a peer. A filter that gives no pin
// enumerator counts as unconnected.
bool HasConnected(IBaseFilter* filter, PIN_DIRECTION wanted) {
  ComPtr<IEnumPins> pins;
  filter->EnumPins(pins.Put());
  IPin* pin = nullptr;
  bool found = false;
  while (pins && pins->Next(1, &pin, nullptr) == S_OK) {
    PIN_DIRECTION dir;
    ComPtr<IPin> peer;
    if (SUCCEEDED(pin->QueryDirection(&dir)) && dir == wanted && SUCCEEDED(pin->ConnectedTo(peer.Put())) && peer)
      found = true;
    // Next hands over a reference with each pin, so it is released on every pass, matching or not.
    pin->Release();
  }
  return found;
}
}  // namespace

std::vector<ComPtr<IMediaSeeking>> CFilterGraph::Seekers() {
  std::vector<ComPtr<IMediaSeeking>> out;
  for (auto& f : Filters()) {
    // A connected input means the filter is fed by another one, and without a connected output it
    // feeds nothing; neither is a source to seek.
    if (HasConnected(f.Get(), PINDIR_INPUT) || !HasConnected(f.Get(), PINDIR_OUTPUT)) continue;
    ComPtr<IMediaSeeking> s = f.As<IMediaSeeking>();
    if (s) out.push_back(s);
  }
  return out;
}

std::vector<ComPtr<IMediaSeeking>> CFilterGraph::SinkSeekers() {
  std::vector<ComPtr<IMediaSeeking>> out;
  std::set<const void*> sinks = RenderingFilters();
  for (auto& f : Filters()) {
    // Membership is decided by the raw filter pointer, so RenderingFilters and Filters must yield
    // the same IBaseFilter address for a filter.
    if (!sinks.count(f.Get())) continue;
    ComPtr<IMediaSeeking> s = f.As<IMediaSeeking>();
    if (s) out.push_back(s);
  }
  return out;
}

HRESULT CFilterGraph::GetCapabilities(DWORD* capabilities) {
  if (!capabilities) return E_POINTER;
  auto seekers = Seekers();
  if (seekers.empty()) seekers = SinkSeekers();
  // Starts with all bits set so that the AND keeps what every seeker can do: 0x0F and 0x03 give
  // 0x03. A seeker that fails contributes 0 and clears everything, and so does having no seeker.
  DWORD caps = seekers.empty() ? 0 : 0xFFFFFFFF;
  for (auto& s : seekers) {
    DWORD c = 0;
    if (FAILED(s->GetCapabilities(&c))) c = 0;
    caps &= c;
  }
  *capabilities = caps;
  return S_OK;
}

HRESULT CFilterGraph::IsFormatSupported(const GUID* format) {
  if (!format) return E_POINTER;
  // Media time is the unit the graph calculates in, so it needs no source. Other formats need the
  // consent of every source.
  if (*format == TIME_FORMAT_MEDIA_TIME) return S_OK;
  auto seekers = Seekers();
  if (seekers.empty()) return S_FALSE;
  for (auto& s : seekers)
    if (s->IsFormatSupported(format) != S_OK) return S_FALSE;
  return S_OK;
}

HRESULT CFilterGraph::QueryPreferredFormat(GUID* format) {
  if (!format) return E_POINTER;
  *format = TIME_FORMAT_MEDIA_TIME;
  return S_OK;
}

HRESULT CFilterGraph::GetTimeFormat(GUID* format) {
  if (!format) return E_POINTER;
  CAutoLock lock(&lock_);
  *format = time_format_;
  return S_OK;
}

HRESULT CFilterGraph::IsUsingTimeFormat(const GUID* format) {
  if (!format) return E_POINTER;
  CAutoLock lock(&lock_);
  return *format == time_format_ ? S_OK : S_FALSE;
}

HRESULT CFilterGraph::SetTimeFormat(const GUID* format) {
  if (!format) return E_POINTER;
  CAutoLock lock(&lock_);
  // Allowed while paused or stopped. Only the unit seen by callers changes; segment_start_ and
  // paused_at_ stay in media time.
  if (state_ == State_Running) return VFW_E_WRONG_STATE;
  if (IsFormatSupported(format) != S_OK) return E_INVALIDARG;
  time_format_ = *format;
  return S_OK;
}

// A null format stands for the graph's current one. The source value is passed by copy, so a
// caller may use the same variable for source and target. When the formats differ, the first
// source able to convert decides.
HRESULT CFilterGraph::ConvertTimeFormat(LONGLONG* target, const GUID* target_format, LONGLONG source,
                                        const GUID* source_format) {
  if (!target) return E_POINTER;
  GUID from = source_format ? *source_format : time_format_;
  GUID to = target_format ? *target_format : time_format_;
  if (from == to) {
    *target = source;
    return S_OK;
  }
  for (auto& s : Seekers()) {
    if (SUCCEEDED(s->ConvertTimeFormat(target, &to, source, &from))) return S_OK;
  }
  return E_INVALIDARG;
}

HRESULT CFilterGraph::GetDuration(LONGLONG* duration) {
  if (!duration) return E_POINTER;
  auto seekers = Seekers();
  if (seekers.empty()) seekers = SinkSeekers();
  if (seekers.empty()) return E_NOTIMPL;
  // The graph lasts as long as its longest stream: 90 s of video with 95 s of audio gives 95 s.
  // Seekers that fail are skipped, and their answers are taken to be in media time.
  LONGLONG longest = 0;
  bool any = false;
  for (auto& s : seekers) {
    LONGLONG d = 0;
    if (SUCCEEDED(s->GetDuration(&d))) {
      longest = std::max(longest, d);
      any = true;
    }
  }
  if (!any) return E_NOTIMPL;
  return ConvertTimeFormat(duration, nullptr, longest, &TIME_FORMAT_MEDIA_TIME);
}

HRESULT CFilterGraph::GetStopPosition(LONGLONG* stop) {
  if (!stop) return E_POINTER;
  auto seekers = Seekers();
  LONGLONG latest = 0;
  bool any = false;
  for (auto& s : seekers) {
    LONGLONG v = 0;
    if (SUCCEEDED(s->GetStopPosition(&v))) {
      latest = std::max(latest, v);
      any = true;
    }
  }
  // When no source tells a stop position, the end of the media serves as one.
  if (!any) return GetDuration(stop);
  return ConvertTimeFormat(stop, nullptr, latest, &TIME_FORMAT_MEDIA_TIME);
}

HRESULT CFilterGraph::GetCurrentPosition(LONGLONG* current) {
  if (!current) return E_POINTER;
  CAutoLock lock(&lock_);
  REFERENCE_TIME position = segment_start_;
  if (state_ != State_Stopped && !clock_) {
    // Without a clock the sinks know how far the data got.
    bool any = false;
    REFERENCE_TIME least = 0;
    for (auto& s : SinkSeekers()) {
      LONGLONG v = 0;
      if (SUCCEEDED(s->GetCurrentPosition(&v))) {
        // The slowest sink decides, since only up to there has every answering sink received its
        // data.
        least = any ? std::min(least, v) : v;
        any = true;
      }
    }
    if (any) position = least;
  } else if (state_ != State_Stopped) {
    // Stream time advances with the clock whatever the rate, so it is scaled to media time here. A
    // segment start of 100000000, a stream time of 40000000 and a rate of 2.0 give 180000000, or
    // 18 s.
    position = segment_start_ + static_cast<REFERENCE_TIME>(static_cast<double>(StreamTime()) * rate_);
    LONGLONG stop = 0;
    bool have_stop = SUCCEEDED(GetStopPosition(&stop));
    // GetStopPosition answers in the caller's format, while position is in media time; they must
    // share a unit before they are compared.
    if (have_stop && time_format_ != TIME_FORMAT_MEDIA_TIME)
      have_stop = SUCCEEDED(ConvertTimeFormat(&stop, &TIME_FORMAT_MEDIA_TIME, stop, &time_format_));
    // The clock runs on after the last sample, so the position is held at the stop. After
    // completion it is set there even if the clock has not quite reached it.
    if (have_stop && (position > stop || events_.HasCompleted())) position = stop;
  }
  return ConvertTimeFormat(current, nullptr, position, &TIME_FORMAT_MEDIA_TIME);
}

HRESULT CFilterGraph::SetPositions(LONGLONG* current, DWORD current_flags, LONGLONG* stop, DWORD stop_flags) {
  DWORD cur_mode = current_flags & AM_SEEKING_PositioningBitsMask;
  DWORD stop_mode = stop_flags & AM_SEEKING_PositioningBitsMask;
  if ((cur_mode && !current) || (stop_mode && !stop)) return E_POINTER;
  CAutoLock lock(&lock_);
  auto seekers = Seekers();
  if (seekers.empty()) return E_NOTIMPL;
  LONGLONG cur_media = 0, stop_media = 0;
  if (cur_mode) {
    LONGLONG base = 0;
    // The base comes in the current time format, like the offset, so both are added before
    // conversion. In media time, a position of 50000000 and an offset of -20000000 seek to
    // 30000000. The sources are then given an absolute position.
    if (cur_mode == AM_SEEKING_RelativePositioning) GetCurrentPosition(&base);
    HRESULT hr = ConvertTimeFormat(&cur_media, &TIME_FORMAT_MEDIA_TIME, *current + base, nullptr);
    if (FAILED(hr)) return hr;
  }
  if (stop_mode) {
    LONGLONG base = 0;
    if (stop_mode == AM_SEEKING_RelativePositioning) GetStopPosition(&base);
    HRESULT hr = ConvertTimeFormat(&stop_media, &TIME_FORMAT_MEDIA_TIME, *stop + base, nullptr);
    if (FAILED(hr)) return hr;
  }
  DWORD cur_flags = cur_mode ? AM_SEEKING_AbsolutePositioning : AM_SEEKING_NoPositioning;
  DWORD st_flags = stop_mode ? AM_SEEKING_AbsolutePositioning : AM_SEEKING_NoPositioning;
  bool was_running = state_ == State_Running;
  if (cur_mode && was_running) {
    // Hold the renderers while the sources restart at the new place.
    paused_at_ = StreamTime();
    PauseFilters();
    state_ = State_Paused;
  }
  HRESULT result = S_OK;
  for (auto& s : seekers) {
    // Each source gets fresh copies, so one that writes back through the pointers cannot change
    // the target of the next.
    LONGLONG c = cur_media, t = stop_media;
    HRESULT hr = s->SetPositions(cur_mode ? &c : nullptr, cur_flags, stop_mode ? &t : nullptr, st_flags);
    // The remaining sources are still moved after a failure; the last error is returned.
    if (FAILED(hr)) result = hr;
  }
  // Stream time restarts at 0 for the new segment, so both fields change together. After a failure
  // they keep their earlier values, and the restart below computes start_ from the stream time
  // saved before the pause.
  if (cur_mode && SUCCEEDED(result)) {
    segment_start_ = cur_media;
    paused_at_ = 0;
    events_.ResetCompletion();
  }
  if (cur_mode && was_running) {
    WaitForPreroll(kSeekPrerollMs);
    start_ = ClockNow() - paused_at_ + kSeekStartDelay;
    RunFilters(start_);
    state_ = State_Running;
  }
  if (SUCCEEDED(result)) {
    // Read only after the state is restored, so the caller gets the resulting position in its own
    // time format.
    if (cur_mode && (current_flags & AM_SEEKING_ReturnTime)) GetCurrentPosition(current);
    if (stop_mode && (stop_flags & AM_SEEKING_ReturnTime)) GetStopPosition(stop);
  }
  return result;
}

HRESULT CFilterGraph::SetRate(double rate) {
  // Written as a negated comparison so that NaN is refused too; isfinite then excludes infinity.
  if (!(rate > 0) || !std::isfinite(rate)) return E_INVALIDARG;
  CAutoLock lock(&lock_);
  auto seekers = Seekers();
  if (seekers.empty()) return E_NOTIMPL;
  for (auto& s : seekers) {
    HRESULT hr = s->SetRate(rate);
    if (FAILED(hr)) return hr;
  }
  // The new rate applies from here on: restart the streams where they are.
  LONGLONG here = 0;
  // Must be read before rate_ changes, since GetCurrentPosition multiplies by it. After 10 s at
  // rate 1.0 from segment start 0 the position is 10 s; read with the new rate 2.0 it would come
  // out as 20 s.
  bool moving = state_ != State_Stopped && SUCCEEDED(GetCurrentPosition(&here));
  rate_ = rate;
  if (moving) {
    LONGLONG media = here;
    if (time_format_ == TIME_FORMAT_MEDIA_TIME ||
        SUCCEEDED(ConvertTimeFormat(&media, &TIME_FORMAT_MEDIA_TIME, here, &time_format_)))
      SetPositions(&media, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
  }
  return S_OK;
}

HRESULT CFilterGraph::GetRate(double* rate) {
  if (!rate) return E_POINTER;
  CAutoLock lock(&lock_);
  *rate = rate_;
  return S_OK;
}

}  // namespace vs::dshow
