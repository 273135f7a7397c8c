/*
 * Runs the streaming side of a renderer: the input pin passes samples and end of stream to the
 * filter, which renders them or waits on wake_ until a state change, flush, step or the clock lets
 * it go on. wait_mutex_ guards the flags those waits test; filter_lock_ serialises Stop, Pause and
 * Run and is taken first where both are held. wait_mutex_ is dropped around DoRenderSample,
 * OnEndOfStreamReached and NotifyEvent, so flags and state may have changed once it is retaken.
 */
#include <algorithm>

#include "dshow/renderer_base.h"

namespace vs::dshow {

// ---- pin -------------------------------------------------------------------

CRendererInputPin::CRendererInputPin(CRendererBase* renderer, HRESULT* result, LPCWSTR pin_name)
    : CBaseInputPin("renderer input", renderer, &renderer->filter_lock_, result, pin_name), renderer_(renderer) {}

HRESULT CRendererInputPin::CheckMediaType(const CMediaType* mt) { return renderer_->CheckMediaType(mt); }

HRESULT CRendererInputPin::GetMediaType(int position, CMediaType* mt) {
  return renderer_->GetPreferredType(position, mt);
}

HRESULT CRendererInputPin::Receive(IMediaSample* sample) {
  HRESULT hr = CBaseInputPin::Receive(sample);
  // Anything but S_OK ends here, S_FALSE included, so a sample the base class turned down does not
  // reach the renderer.
  if (hr != S_OK) return hr;
  return renderer_->ReceiveSample(sample);
}

HRESULT CRendererInputPin::EndOfStream() {
  HRESULT hr = CBaseInputPin::CheckStreaming();
  // An end of stream that meets S_FALSE from CheckStreaming is dropped, yet answered with S_OK.
  if (hr != S_OK) return hr == S_FALSE ? S_OK : hr;
  return renderer_->ReceiveEndOfStream();
}

// The base pin enters the flush before the renderer's waits are released. EndFlush runs in the
// reverse order, so the renderer's flags are reset before the base pin leaves the flush.
HRESULT CRendererInputPin::BeginFlush() {
  CBaseInputPin::BeginFlush();
  renderer_->BeginFlush();
  return S_OK;
}

HRESULT CRendererInputPin::EndFlush() {
  renderer_->EndFlush();
  return CBaseInputPin::EndFlush();
}

HRESULT CRendererInputPin::CompleteConnect(IPin* receive_pin) {
  HRESULT hr = CBaseInputPin::CompleteConnect(receive_pin);
  if (FAILED(hr)) return hr;
  return renderer_->OnSetMediaType(&m_mt);
}

HRESULT CRendererInputPin::BreakConnect() { return CBaseInputPin::BreakConnect(); }

// ---- filter ----------------------------------------------------------------

CRendererBase::CRendererBase(const char* name, IUnknown* outer, REFCLSID clsid, HRESULT* result, LPCWSTR pin_name)
    : CBaseFilter(name, outer, &filter_lock_, clsid, result), pin_(this, result, pin_name) {
  HRESULT hr = S_OK;
  // The pass-through keeps &pin_ without a reference. pin_ is declared before position_, so it is
  // destroyed after it.
  position_ = std::make_unique<CPosPassThru>("renderer position", GetOwner(), &hr, &pin_);
}

CRendererBase::~CRendererBase() = default;

HRESULT CRendererBase::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (iid == IID_IMediaSeeking || iid == IID_IMediaPosition) return position_->NonDelegatingQueryInterface(iid, object);
  if (iid == IID_IAMFilterMiscFlags) return GetInterface(static_cast<IAMFilterMiscFlags*>(this), object);
  return CBaseFilter::NonDelegatingQueryInterface(iid, object);
}

CBasePin* CRendererBase::GetPin(int n) { return n == 0 ? &pin_ : nullptr; }

HRESULT CRendererBase::Stop() {
  CAutoLock lock(&filter_lock_);
  if (m_State == State_Stopped) return S_OK;
  {
    std::lock_guard wait(wait_mutex_);
    // Changed under wait_mutex_, so a streaming thread cannot test the old state, then start
    // waiting and miss the notification.
    m_State = State_Stopped;
    step_remaining_ = 0;
  }
  wake_.notify_all();
  OnStopStreaming();
  HRESULT hr = pin_.IsConnected() ? pin_.Inactive() : S_OK;
  std::lock_guard wait(wait_mutex_);
  prerolled_ = false;
  at_end_ = false;
  return hr;
}

HRESULT CRendererBase::Pause() {
  CAutoLock lock(&filter_lock_);
  if (m_State == State_Stopped) {
    {
      std::lock_guard wait(wait_mutex_);
      // Without a connection no sample can come, so the pause counts as complete at once and
      // GetState does not wait.
      prerolled_ = !pin_.IsConnected();
      at_end_ = false;
      flushing_ = false;
      rendered_ = 0;
      last_end_ = 0;
    }
    OnStartStreaming();
  }
  HRESULT hr = CBaseFilter::Pause();
  wake_.notify_all();
  return hr;
}

HRESULT CRendererBase::Run(REFERENCE_TIME start) {
  CAutoLock lock(&filter_lock_);
  {
    std::lock_guard wait(wait_mutex_);
    // Stored before the base class switches to running, so a streaming thread that sees
    // State_Running finds the new start time.
    start_time_ = start;
  }
  HRESULT hr = CBaseFilter::Run(start);
  {
    std::lock_guard wait(wait_mutex_);
    // A later pause straight from running therefore completes at once; only Stop, a pause from
    // stopped or a flush while paused asks for a new preroll.
    prerolled_ = true;
  }
  wake_.notify_all();
  return hr;
}

HRESULT CRendererBase::GetState(DWORD timeout_ms, FILTER_STATE* state) {
  if (!state) return E_POINTER;
  // filter_lock_ is not taken, so Stop and Run can proceed while a caller waits here, and their
  // state change ends the wait.
  std::unique_lock wait(wait_mutex_);
  *state = m_State;
  if (m_State != State_Paused || prerolled_) return S_OK;
  auto ready = [&] { return prerolled_ || m_State != State_Paused; };
  if (timeout_ms == INFINITE) {
    // Never wait without end: a source that never delivers must not hang us.
    timeout_ms = 10000;
  }
  wake_.wait_for(wait, std::chrono::milliseconds(timeout_ms), ready);
  *state = m_State;
  return ready() ? S_OK : VFW_S_STATE_INTERMEDIATE;
}

// Enters and returns with the lock held. DoRenderSample's result is ignored, so a failed sample
// still counts as rendered; an untimed one leaves last_end_ as it was.
void CRendererBase::Render(std::unique_lock<std::mutex>& lock, IMediaSample* sample) {
  REFERENCE_TIME start = 0, end = 0;
  bool timed = SUCCEEDED(sample->GetTime(&start, &end));
  lock.unlock();
  DoRenderSample(sample);
  lock.lock();
  ++rendered_;
  if (timed) last_end_ = end;
  wake_.notify_all();
}

CRendererBase::WaitResult CRendererBase::WaitUntilDue(std::unique_lock<std::mutex>& lock, REFERENCE_TIME due) {
  for (;;) {
    if (Abandoned()) return WaitResult::kAbandoned;
    if (m_State != State_Running) return WaitResult::kPaused;
    IReferenceClock* clock = m_pClock;
    if (!clock) return WaitResult::kDue;
    REFERENCE_TIME now = 0;
    if (FAILED(clock->GetTime(&now))) return WaitResult::kDue;
    // With start_time_ 5,000,000, now 6,000,000 and due 1,500,000, 500,000 units (50 ms) are left.
    // The first slice is then capped at 20 ms, after which state and clock are read again.
    REFERENCE_TIME left = due - (now - start_time_);
    if (left <= 0) return WaitResult::kDue;
    // Short slices, so a clock that is not the wall clock is followed closely.
    auto slice = std::chrono::microseconds(std::min<REFERENCE_TIME>(left / 10, 20000));
    wake_.wait_for(lock, slice);
  }
}

HRESULT CRendererBase::ReceiveSample(IMediaSample* sample) {
  REFERENCE_TIME start = 0, end = 0;
  bool timed = SUCCEEDED(sample->GetTime(&start, &end));
  std::unique_lock lock(wait_mutex_);
  bool rendered = false;
  for (;;) {
    if (Abandoned()) return S_FALSE;
    if (m_State == State_Paused) {
      // While paused a sample is drawn at most once, either as the preroll or for a pending step.
      if (!rendered && (!prerolled_ || step_remaining_ > 0)) {
        bool stepping = prerolled_ && step_remaining_ > 0;
        prerolled_ = true;
        Render(lock, sample);
        rendered = true;
        // The preroll sample does not use up a step. After StepFrames(2) the held sample returns,
        // the next two are drawn, and the second brings the count to 0 and is held in turn. The
        // count is tested again because CancelStep or Stop may have zeroed it during Render, and
        // decrementing 0 would wrap around.
        if (stepping && step_remaining_ > 0 && --step_remaining_ == 0) {
          lock.unlock();
          NotifyEvent(EC_STEP_COMPLETE, 0, 0);
          lock.lock();
        }
        continue;
      }
      // Held while paused; a step lets the next sample come.
      if (rendered && step_remaining_ > 0) return S_OK;
      wake_.wait(lock);
      continue;
    }
    // Running.
    if (rendered) return S_OK;
    if (!SchedulesByClock() || !timed || !m_pClock) {
      Render(lock, sample);
      return S_OK;
    }
    // A wait cut short goes round the loop again, which holds the sample if paused and gives it up
    // if stopped or flushing.
    WaitResult r = WaitUntilDue(lock, start);
    if (r == WaitResult::kDue) {
      Render(lock, sample);
      return S_OK;
    }
  }
}

HRESULT CRendererBase::ReceiveEndOfStream() {
  std::unique_lock lock(wait_mutex_);
  at_end_ = true;
  for (;;) {
    if (Abandoned()) return S_OK;
    if (m_State == State_Paused) {
      // A stream that ends without any sample still completes the pause.
      if (!prerolled_) {
        prerolled_ = true;
        wake_.notify_all();
      }
      wake_.wait(lock);
      continue;
    }
    if (SchedulesByClock() && m_pClock) {
      WaitResult r = WaitUntilDue(lock, last_end_);
      if (r == WaitResult::kPaused) continue;
      if (r == WaitResult::kAbandoned) return S_OK;
    }
    lock.unlock();
    OnEndOfStreamReached();
    lock.lock();
    if (Abandoned()) return S_OK;
    // A pause during OnEndOfStreamReached puts off EC_COMPLETE until running resumes, and the hook
    // is then called again, so overrides must bear repeated calls.
    if (m_State != State_Running) continue;
    lock.unlock();
    NotifyEvent(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)));
    return S_OK;
  }
}

void CRendererBase::BeginFlush() {
  {
    std::lock_guard lock(wait_mutex_);
    flushing_ = true;
  }
  wake_.notify_all();
  OnFlush();
}

void CRendererBase::EndFlush() {
  OnEndFlush();
  std::lock_guard lock(wait_mutex_);
  flushing_ = false;
  at_end_ = false;
  // After a flush while paused, the next sample is drawn as a new preroll, so the picture follows
  // a seek.
  if (m_State == State_Paused) prerolled_ = false;
}

HRESULT CRendererBase::StepFrames(DWORD frames) {
  if (frames == 0) return E_INVALIDARG;
  {
    std::lock_guard lock(wait_mutex_);
    if (m_State != State_Paused) return VFW_E_WRONG_STATE;
    step_remaining_ = frames;
  }
  wake_.notify_all();
  return S_OK;
}

HRESULT CRendererBase::CancelStep() {
  {
    std::lock_guard lock(wait_mutex_);
    step_remaining_ = 0;
  }
  wake_.notify_all();
  return S_OK;
}

std::uint64_t CRendererBase::RenderedCount() {
  std::lock_guard lock(wait_mutex_);
  return rendered_;
}

}  // namespace vs::dshow
