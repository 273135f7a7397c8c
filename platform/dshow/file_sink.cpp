/*
 * Stores the output name for a writer filter and turns the writer's per-input notes into a
 * duration and a position for polling clients. Streaming calls each update one slot of inputs_,
 * and the seeking getters fold the connected slots into a single number. The one mutex guards the
 * slots and the name, so both sides may run on different threads. A slot counts only while
 * connected, and StartRun clears the progress of the previous run.
 */
#include "dshow/file_sink.h"

#include <algorithm>

#include "com/creation.h"
#include "com/ptr.h"

// A negative input_count gives zero slots: the clamp runs before the cast to size_t, which would
// turn -1 into a huge vector size.
CFileSinkHelper::CFileSinkHelper(IUnknown* outer, int input_count, size_t max_name_length)
    : CUnknown("file sink", outer), inputs_(static_cast<size_t>(std::max(0, input_count))),
      max_name_length_(max_name_length) {}

HRESULT CFileSinkHelper::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (iid == IID_IFileSinkFilter) return GetInterface(static_cast<IFileSinkFilter*>(this), object);
  if (iid == IID_IMediaSeeking) return GetInterface(static_cast<IMediaSeeking*>(this), object);
  return CUnknown::NonDelegatingQueryInterface(iid, object);
}

HRESULT CFileSinkHelper::SetFileName(LPCOLESTR file, const AM_MEDIA_TYPE*) {
  if (!file) return E_POINTER;
  std::u16string name(file);
  if (name.size() > max_name_length_) return E_INVALIDARG;
  std::lock_guard lock(mutex_);
  file_ = std::move(name);
  return S_OK;
}

// The caller receives its own CoTaskMemAlloc copy and frees it with CoTaskMemFree. With no name
// set the call still succeeds but leaves a null pointer, so callers must check both.
HRESULT CFileSinkHelper::GetCurFile(LPOLESTR* file, AM_MEDIA_TYPE* mt) {
  if (!file) return E_POINTER;
  *file = nullptr;
  if (mt) *mt = AM_MEDIA_TYPE{};
  std::lock_guard lock(mutex_);
  if (file_.empty()) return S_OK;
  // The extra unit is for the terminator: a name of 5 units needs 6, which is 12 bytes.
  auto* copy = static_cast<OLECHAR*>(CoTaskMemAlloc((file_.size() + 1) * sizeof(OLECHAR)));
  if (!copy) return E_OUTOFMEMORY;
  std::copy(file_.begin(), file_.end(), copy);
  copy[file_.size()] = 0;
  *file = copy;
  return S_OK;
}

namespace {
constexpr DWORD kCaps = AM_SEEKING_CanGetCurrentPos | AM_SEEKING_CanGetDuration;
}

HRESULT CFileSinkHelper::GetCapabilities(DWORD* capabilities) {
  if (!capabilities) return E_POINTER;
  *capabilities = kCaps;
  return S_OK;
}

HRESULT CFileSinkHelper::GetDuration(LONGLONG* duration) {
  if (!duration) return E_POINTER;
  *duration = Duration();
  return S_OK;
}
HRESULT CFileSinkHelper::GetStopPosition(LONGLONG* stop) { return GetDuration(stop); }
HRESULT CFileSinkHelper::GetCurrentPosition(LONGLONG* current) {
  if (!current) return E_POINTER;
  *current = Position();
  return S_OK;
}
HRESULT CFileSinkHelper::SetPositions(LONGLONG*, DWORD, LONGLONG*, DWORD) { return E_NOTIMPL; }
HRESULT CFileSinkHelper::GetAvailable(LONGLONG* earliest, LONGLONG* latest) {
  if (earliest) *earliest = 0;
  if (latest) *latest = Position();
  return S_OK;
}
HRESULT CFileSinkHelper::SetRate(double rate) { return rate == 1.0 ? S_OK : E_NOTIMPL; }

void CFileSinkHelper::SetInputConnected(int input, bool connected, LONGLONG upstream_duration) {
  std::lock_guard lock(mutex_);
  if (input < 0 || input >= static_cast<int>(inputs_.size())) return;
  Input& in = inputs_[input];
  in.connected = connected;
  in.duration = connected ? std::max<LONGLONG>(0, upstream_duration) : 0;
  // Connecting and disconnecting both wipe the progress, so a reconnected input starts again from
  // 0.
  in.at_end = false;
  in.written_end = 0;
}

void CFileSinkHelper::StartRun() {
  std::lock_guard lock(mutex_);
  // The connected flag and upstream duration stay, since they belong to the connection and not to
  // one run.
  for (Input& in : inputs_) {
    in.at_end = false;
    in.written_end = 0;
  }
}

void CFileSinkHelper::SampleWritten(int input, LONGLONG end_time) {
  std::lock_guard lock(mutex_);
  if (input < 0 || input >= static_cast<int>(inputs_.size())) return;
  // The end time only grows within a run: after 400, a sample ending at 300 leaves 400, so the
  // position cannot step back.
  inputs_[input].written_end = std::max(inputs_[input].written_end, end_time);
}

void CFileSinkHelper::EndOfStream(int input) {
  std::lock_guard lock(mutex_);
  if (input < 0 || input >= static_cast<int>(inputs_.size())) return;
  inputs_[input].at_end = true;
}

bool CFileSinkHelper::AllAtEndOfStream() {
  std::lock_guard lock(mutex_);
  bool any = false;
  for (const Input& in : inputs_) {
    if (!in.connected) continue;
    any = true;
    if (!in.at_end) return false;
  }
  return any;
}

LONGLONG CFileSinkHelper::Duration() {
  std::lock_guard lock(mutex_);
  // Upstream durations of 900 and 1000 give 1000. If both are 0 and the inputs have written up to
  // 300 and 500, the result is 500.
  LONGLONG duration = 0, written = 0;
  for (const Input& in : inputs_) {
    if (!in.connected) continue;
    duration = std::max(duration, in.duration);
    written = std::max(written, in.written_end);
  }
  // Without an upstream duration the writer's own extent stands in.
  return duration > 0 ? duration : written;
}

LONGLONG CFileSinkHelper::Position() {
  // Duration locks mutex_ itself and std::mutex is not recursive, so this call must stay ahead of
  // the lock below.
  LONGLONG duration = Duration();
  std::lock_guard lock(mutex_);
  bool any_connected = false, all_ended = true;
  LONGLONG smallest = -1;
  for (const Input& in : inputs_) {
    if (!in.connected) continue;
    any_connected = true;
    if (in.at_end) continue;
    all_ended = false;
    // -1 means no live input seen yet; written_end starts at 0 and never falls, so it cannot be
    // mistaken for that mark. Live inputs at 700 and 400 give 400.
    if (smallest < 0 || in.written_end < smallest) smallest = in.written_end;
  }
  if (!any_connected) return 0;
  if (all_ended) return duration;
  // Until every input has ended the position stays below the duration, so a
  // client that stops at the duration never cuts off a stream's tail.
  LONGLONG position = std::max<LONGLONG>(0, smallest);
  // With a duration of 1000, an input written up to 1000 but not yet ended reports 999; its
  // EndOfStream then lets the position reach 1000.
  if (duration > 0 && position >= duration) position = duration - 1;
  return position;
}

std::u16string CFileSinkHelper::FileName() {
  std::lock_guard lock(mutex_);
  return file_;
}

LONGLONG CFileSinkHelper::UpstreamDuration(IPin* upstream_output_pin) {
  if (!upstream_output_pin) return 0;
  LONGLONG duration = 0;
  PIN_INFO info{};
  if (SUCCEEDED(upstream_output_pin->QueryPinInfo(&info)) && info.pFilter) {
    ComPtr<IMediaSeeking> seeking;
    info.pFilter->QueryInterface(IID_IMediaSeeking, seeking.PutVoid());
    // QueryPinInfo returns the filter with a reference that must be dropped here, whether or not
    // the interface query succeeded; seeking holds its own.
    info.pFilter->Release();
    if (seeking && SUCCEEDED(seeking->GetDuration(&duration))) return std::max<LONGLONG>(0, duration);
  }
  ComPtr<IMediaSeeking> seeking;
  upstream_output_pin->QueryInterface(IID_IMediaSeeking, seeking.PutVoid());
  if (seeking && SUCCEEDED(seeking->GetDuration(&duration))) return std::max<LONGLONG>(0, duration);
  return 0;
}
