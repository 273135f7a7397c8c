/*
 * Runs push sources: a filter that owns its output pins, and pins that each fill and deliver
 * samples on a thread of their own. Active starts the thread, which loops through GetSampleToFill,
 * FillBuffer and Deliver until the data ends, a call fails or stop_requested_ is set. Stopping
 * sets that flag before the allocator is decommitted, so a thread woken from its wait finds it
 * set, and then joins. Reposition uses the same stop and start around a change of position.
 */
#include "dshow/source.h"

#include <algorithm>

#include "base/log.h"

// ---- CSource -------------------------------------------------------------

CSource::CSource(const char* name, IUnknown* outer, REFCLSID clsid, HRESULT* result)
    : CBaseFilter(name, outer, &m_cStateLock, clsid, result) {}

CSource::~CSource() {
  // Every thread stops before any pin object goes away.
  for (CSourceStream* pin : m_paStreams) pin->Inactive();
  // Pins are deleted directly, not through RemovePin, which would erase from the vector during
  // this loop.
  for (CSourceStream* pin : m_paStreams) delete pin;
}

int CSource::GetPinCount() {
  CAutoLock lock(&m_cStateLock);
  return static_cast<int>(m_paStreams.size());
}

CBasePin* CSource::GetPin(int n) {
  CAutoLock lock(&m_cStateLock);
  if (n < 0 || n >= static_cast<int>(m_paStreams.size())) return nullptr;
  return m_paStreams[static_cast<size_t>(n)];
}

// Called from the CSourceStream constructor, so creating a pin is enough to hand it to the filter;
// the caller must not delete it.
HRESULT CSource::AddPin(CSourceStream* pin) {
  if (!pin) return E_POINTER;
  CAutoLock lock(&m_cStateLock);
  m_paStreams.push_back(pin);
  IncrementPinVersion();
  return S_OK;
}

HRESULT CSource::RemovePin(CSourceStream* pin) {
  CAutoLock lock(&m_cStateLock);
  auto it = std::find(m_paStreams.begin(), m_paStreams.end(), pin);
  // A pin that is not in the list is left alone and not deleted.
  if (it == m_paStreams.end()) return S_FALSE;
  m_paStreams.erase(it);
  IncrementPinVersion();
  delete pin;
  return S_OK;
}

// ---- CSourceStream -------------------------------------------------------

CSourceStream::CSourceStream(const char* object_name, HRESULT* result, CSource* filter, LPCWSTR pin_name)
    : CBaseOutputPin(object_name, filter, filter->pStateLock(), result, pin_name), m_pFilter(filter) {
  HRESULT hr = filter->AddPin(this);
  if (result && FAILED(hr)) *result = hr;
}

CSourceStream::~CSourceStream() { StopThread(); }

HRESULT CSourceStream::Active() {
  HRESULT hr = CBaseOutputPin::Active();
  if (FAILED(hr)) return hr;
  return StartThread();
}

HRESULT CSourceStream::Inactive() {
  stop_requested_ = true;
  HRESULT hr = CBaseOutputPin::Inactive();  // wakes a thread waiting for a buffer
  StopThread();
  return hr;
}

HRESULT CSourceStream::StartThread() {
  // A thread that has run to its end stays joinable until StopThread, so a finished stream does
  // not start again before it has been stopped.
  if (thread_.joinable()) return S_OK;
  stop_requested_ = false;
  try {
    thread_ = std::thread([this] { ThreadProc(); });
  } catch (const std::system_error&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

void CSourceStream::StopThread() {
  stop_requested_ = true;
  if (thread_.joinable()) {
    // A thread cannot join itself, so when the stop comes from the streaming thread it is detached
    // instead.
    if (thread_.get_id() == std::this_thread::get_id()) thread_.detach();
    else thread_.join();
  }
}

void CSourceStream::ThreadProc() {
  HRESULT hr = OnThreadCreate();
  if (SUCCEEDED(hr)) hr = OnThreadStartPlay();
  if (SUCCEEDED(hr)) {
    // The result is ignored because the loop has already reported its own failures.
    DoBufferProcessingLoop();
  } else if (!stop_requested_) {
    vs::LogError("graph", "a source stream cannot start (0x%08X)", static_cast<unsigned>(hr));
    // Downstream still gets its end of stream, so renderers do not wait for data that will never
    // come; the event then tells the graph.
    DeliverEndOfStream();
    m_pFilter->NotifyEvent(EC_ERRORABORT, hr, 0);
  }
  OnThreadDestroy();
}

HRESULT CSourceStream::DoBufferProcessingLoop() {
  while (!stop_requested_) {
    IMediaSample* sample = nullptr;
    HRESULT hr = GetSampleToFill(&sample);
    if (FAILED(hr) || !sample) return S_OK;  // decommitted: stopping
    // The stop may have come during the wait for a buffer; the sample is then returned unfilled.
    if (stop_requested_) {
      sample->Release();
      return S_OK;
    }
    hr = FillBuffer(sample);
    if (hr == S_OK) {
      hr = Deliver(sample);
      sample->Release();
      // S_FALSE: downstream wants no more (flushing or ended); a failure was
      // reported by whoever failed.
      if (hr != S_OK) return S_OK;
    } else if (hr == S_FALSE) {
      // S_FALSE means this sample holds nothing to deliver, so it is released and only the end of
      // stream goes out.
      sample->Release();
      DeliverEndOfStream();
      return S_OK;
    } else {
      sample->Release();
      // A failure while stopping is taken as part of the stop and raises no error event.
      if (stop_requested_) return S_OK;
      vs::LogError("graph", "a source stream failed (0x%08X)", static_cast<unsigned>(hr));
      DeliverEndOfStream();
      m_pFilter->NotifyEvent(EC_ERRORABORT, hr, 0);
      return hr;
    }
  }
  return S_OK;
}

HRESULT CSourceStream::Reposition(const std::function<void()>& change, REFERENCE_TIME segment_start,
                                  REFERENCE_TIME segment_stop, double rate) {
  // On a stopped or unconnected pin only the change runs: there is no thread to stop and nobody to
  // flush.
  bool active = m_pFilter->IsActive() && IsConnected();
  if (active) {
    // The flush comes first so that a thread blocked downstream in Deliver can return; the
    // decommit then frees one waiting for a buffer. Without both, the join in StopThread could
    // hang.
    DeliverBeginFlush();
    stop_requested_ = true;
    if (m_pAllocator) m_pAllocator->Decommit();
    StopThread();
  }
  // No streaming thread runs at this point, so the change can touch what FillBuffer reads without
  // a lock.
  if (change) change();
  if (active) {
    DeliverEndFlush();
    DeliverNewSegment(segment_start, segment_stop, rate);
    // Must precede the restart: with the allocator still decommitted, the new thread would get no
    // buffer and end at once.
    if (m_pAllocator) m_pAllocator->Commit();
    return StartThread();
  }
  return S_OK;
}
