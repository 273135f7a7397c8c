/*
 * Two pins and a filter that turns each incoming sample into at most one outgoing sample. The pins
 * hold little logic: they combine the base class checks with calls to the filter, which decides on
 * types, connections and streaming. A sample enters at the input pin, gets an output buffer in
 * InitializeOutputSample, passes through Transform and leaves through the output pin. Samples and
 * the end of stream run under m_csReceive, while state changes and flushes take m_csFilter, so a
 * flush or stop can start while a sample is still being worked on.
 */
#include "dshow/transform_filter.h"

#include <algorithm>

#include "base/log.h"
#include "base/utf.h"

// ---- CTransformInputPin --------------------------------------------------

CTransformInputPin::CTransformInputPin(const char* object_name, CTransformFilter* filter, HRESULT* result,
                                       LPCWSTR pin_name)
    : CBaseInputPin(object_name, filter, &filter->m_csFilter, result, pin_name), m_pTransformFilter(filter) {}

HRESULT CTransformInputPin::CheckConnect(IPin* pin) {
  HRESULT hr = m_pTransformFilter->CheckConnect(PINDIR_INPUT, pin);
  if (FAILED(hr)) return hr;
  return CBaseInputPin::CheckConnect(pin);
}

// The filter hears of the break before the base class undoes the connection; CompleteConnect below
// also puts the filter first.
HRESULT CTransformInputPin::BreakConnect() {
  m_pTransformFilter->BreakConnect(PINDIR_INPUT);
  return CBaseInputPin::BreakConnect();
}

HRESULT CTransformInputPin::CompleteConnect(IPin* receive_pin) {
  HRESULT hr = m_pTransformFilter->CompleteConnect(PINDIR_INPUT, receive_pin);
  if (FAILED(hr)) return hr;
  return CBaseInputPin::CompleteConnect(receive_pin);
}

// The type must suit the filter alone and, once the output is connected, also pair with the type
// already agreed downstream.
HRESULT CTransformInputPin::CheckMediaType(const CMediaType* mt) {
  HRESULT hr = m_pTransformFilter->CheckInputType(mt);
  // S_FALSE counts as success to FAILED, so a plain "no" from CheckInputType has to become a real
  // error code here.
  if (hr != S_OK) return hr == S_FALSE ? VFW_E_TYPE_NOT_ACCEPTED : hr;
  CTransformOutputPin* out = m_pTransformFilter->m_pOutput;
  if (out && out->IsConnected()) return m_pTransformFilter->CheckTransform(mt, &out->CurrentMediaType());
  return S_OK;
}

HRESULT CTransformInputPin::SetMediaType(const CMediaType* mt) {
  HRESULT hr = CBaseInputPin::SetMediaType(mt);
  if (FAILED(hr)) return hr;
  return m_pTransformFilter->SetMediaType(PINDIR_INPUT, mt);
}

HRESULT CTransformInputPin::CheckStreaming() {
  CTransformOutputPin* out = m_pTransformFilter->m_pOutput;
  if (!out || !out->IsConnected()) return VFW_E_NOT_CONNECTED;
  return CBaseInputPin::CheckStreaming();
}

HRESULT CTransformInputPin::Receive(IMediaSample* sample) {
  // Held through the transform and the delivery, so samples are handled one at a time and Stop can
  // wait for the current one.
  CAutoLock lock(&m_pTransformFilter->m_csReceive);
  HRESULT hr = CBaseInputPin::Receive(sample);
  // Only S_OK goes on: S_FALSE from the base class is a success code too, yet the sample must not
  // be transformed.
  if (hr != S_OK) return hr;
  return m_pTransformFilter->Receive(sample);
}

HRESULT CTransformInputPin::EndOfStream() {
  CAutoLock lock(&m_pTransformFilter->m_csReceive);
  HRESULT hr = CheckStreaming();
  // With S_FALSE the end of stream is dropped and not passed downstream, but the caller still sees
  // success.
  if (hr != S_OK) return hr == S_FALSE ? S_OK : hr;
  return m_pTransformFilter->EndOfStream();
}

HRESULT CTransformInputPin::BeginFlush() {
  // Takes the filter lock, not m_csReceive: a Receive blocked downstream holds that one, and the
  // flush is what should free it.
  CAutoLock lock(&m_pTransformFilter->m_csFilter);
  HRESULT hr = CBaseInputPin::BeginFlush();
  if (FAILED(hr)) return hr;
  return m_pTransformFilter->BeginFlush();
}

HRESULT CTransformInputPin::EndFlush() {
  CAutoLock lock(&m_pTransformFilter->m_csFilter);
  // Downstream leaves the flush before this pin does, so no new sample is let in while the output
  // side is still flushing.
  HRESULT hr = m_pTransformFilter->EndFlush();
  CBaseInputPin::EndFlush();
  return hr;
}

HRESULT CTransformInputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  CBasePin::NewSegment(start, stop, rate);
  return m_pTransformFilter->NewSegment(start, stop, rate);
}

// ---- CTransformOutputPin -------------------------------------------------

CTransformOutputPin::CTransformOutputPin(const char* object_name, CTransformFilter* filter, HRESULT* result,
                                         LPCWSTR pin_name)
    : CBaseOutputPin(object_name, filter, &filter->m_csFilter, result, pin_name), m_pTransformFilter(filter) {}

CTransformOutputPin::~CTransformOutputPin() = default;

HRESULT CTransformOutputPin::NonDelegatingQueryInterface(REFIID iid, void** object) {
  // Seeking is handed to a helper tied to the input pin. It is made on the first request, under
  // the lock, and kept for later ones; if its construction fails it is discarded, so the next
  // request tries again.
  if (iid == IID_IMediaSeeking || iid == IID_IMediaPosition) {
    CAutoLock lock(m_pLock);
    if (!m_pPosition) {
      HRESULT hr = S_OK;
      IPin* input = m_pTransformFilter->m_pInput;
      m_pPosition = std::make_unique<CPosPassThru>("transform position", static_cast<IPin*>(this), &hr, input);
      if (FAILED(hr)) {
        m_pPosition.reset();
        return hr;
      }
    }
    return m_pPosition->NonDelegatingQueryInterface(iid, object);
  }
  return CBaseOutputPin::NonDelegatingQueryInterface(iid, object);
}

HRESULT CTransformOutputPin::CheckConnect(IPin* pin) {
  CTransformInputPin* in = m_pTransformFilter->m_pInput;
  // The input has to be connected first, because output types are checked against the input's
  // current type.
  if (!in || !in->IsConnected()) return E_UNEXPECTED;
  HRESULT hr = m_pTransformFilter->CheckConnect(PINDIR_OUTPUT, pin);
  if (FAILED(hr)) return hr;
  return CBaseOutputPin::CheckConnect(pin);
}

HRESULT CTransformOutputPin::BreakConnect() {
  m_pTransformFilter->BreakConnect(PINDIR_OUTPUT);
  return CBaseOutputPin::BreakConnect();
}

HRESULT CTransformOutputPin::CompleteConnect(IPin* receive_pin) {
  // Reverse of the input pin: the base class completes first, so the filter is told only of an
  // output connection that succeeded.
  HRESULT hr = CBaseOutputPin::CompleteConnect(receive_pin);
  if (FAILED(hr)) return hr;
  return m_pTransformFilter->CompleteConnect(PINDIR_OUTPUT, receive_pin);
}

HRESULT CTransformOutputPin::CheckMediaType(const CMediaType* mt) {
  CTransformInputPin* in = m_pTransformFilter->m_pInput;
  if (!in || !in->IsConnected()) return E_INVALIDARG;
  return m_pTransformFilter->CheckTransform(&in->CurrentMediaType(), mt);
}

HRESULT CTransformOutputPin::SetMediaType(const CMediaType* mt) {
  HRESULT hr = CBaseOutputPin::SetMediaType(mt);
  if (FAILED(hr)) return hr;
  return m_pTransformFilter->SetMediaType(PINDIR_OUTPUT, mt);
}

HRESULT CTransformOutputPin::GetMediaType(int position, CMediaType* mt) {
  CTransformInputPin* in = m_pTransformFilter->m_pInput;
  // A success code that ends the enumeration: without an input type there is nothing to offer yet.
  if (!in || !in->IsConnected()) return VFW_S_NO_MORE_ITEMS;
  return m_pTransformFilter->GetMediaType(position, mt);
}

HRESULT CTransformOutputPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  return m_pTransformFilter->DecideBufferSize(allocator, request);
}

// ---- CTransformFilter ----------------------------------------------------

CTransformFilter::CTransformFilter(const char* name, IUnknown* outer, REFCLSID clsid, HRESULT* result)
    : CBaseFilter(name, outer, &m_csFilter, clsid, result) {}

CTransformFilter::~CTransformFilter() {
  delete m_pInput;
  delete m_pOutput;
}

void CTransformFilter::CreatePins() {
  HRESULT hr = S_OK;
  m_pInput = new CTransformInputPin("transform input", this, &hr, u"XForm In");
  m_pOutput = new CTransformOutputPin("transform output", this, &hr, u"XForm Out");
}

// Pins are made as a pair on the first request, so a null m_pInput means that neither exists. Code
// that may run before then has to go through here.
CBasePin* CTransformFilter::GetPin(int n) {
  {
    CAutoLock lock(&m_csFilter);
    if (!m_pInput) CreatePins();
  }
  if (n == 0) return m_pInput;
  if (n == 1) return m_pOutput;
  return nullptr;
}

HRESULT CTransformFilter::FindPin(LPCOLESTR id, IPin** pin) {
  if (!id || !pin) return E_POINTER;
  std::u16string_view name(id);
  if (name == u"In") return GetInterface(static_cast<IPin*>(GetPin(0)), reinterpret_cast<void**>(pin));
  if (name == u"Out") return GetInterface(static_cast<IPin*>(GetPin(1)), reinterpret_cast<void**>(pin));
  // Makes sure the pins exist before the base class searches them for other ids.
  GetPin(0);
  return CBaseFilter::FindPin(id, pin);
}

HRESULT CTransformFilter::Stop() {
  CAutoLock lock(&m_csFilter);
  if (m_State == State_Stopped) return S_OK;
  if (m_pInput && m_pInput->IsConnected()) m_pInput->Inactive();
  // Decommitting the output wakes a Receive waiting for an output buffer.
  if (m_pOutput && m_pOutput->IsConnected()) m_pOutput->Inactive();
  m_State = State_Stopped;
  // Waits for a Receive in progress to leave before StopStreaming. Taking this lock before the
  // output is made inactive would deadlock: that Receive could hold it while waiting for a buffer.
  CAutoLock receive(&m_csReceive);
  HRESULT hr = StopStreaming();
  m_bEOSDelivered = false;
  return hr;
}

HRESULT CTransformFilter::Pause() {
  CAutoLock lock(&m_csFilter);
  HRESULT hr = S_OK;
  // Only a start from stopped clears the flags and starts streaming; a pause from running keeps
  // both as they are.
  if (m_State == State_Stopped) {
    m_bEOSDelivered = false;
    m_bSampleSkipped = false;
    m_bErrorNotified = false;
    if (m_pInput && m_pInput->IsConnected() && m_pOutput && m_pOutput->IsConnected()) {
      hr = StartStreaming();
      if (FAILED(hr)) return hr;
    }
  }
  hr = CBaseFilter::Pause();
  // Without an input nothing will ever come: tell downstream at once.
  if (SUCCEEDED(hr) && m_pInput && !m_pInput->IsConnected() && m_pOutput && m_pOutput->IsConnected() &&
      !m_bEOSDelivered) {
    m_pOutput->DeliverEndOfStream();
    m_bEOSDelivered = true;
  }
  return hr;
}

// A derived filter overrides this or Receive; otherwise the first sample ends the stream with an
// error.
HRESULT CTransformFilter::Transform(IMediaSample*, IMediaSample*) { return E_UNEXPECTED; }

// On success the caller owns a reference to the sample and must release it; on failure *out stays
// null.
HRESULT CTransformFilter::InitializeOutputSample(IMediaSample* in, IMediaSample** out) {
  *out = nullptr;
  REFERENCE_TIME start = 0, stop = 0;
  bool has_time = SUCCEEDED(in->GetTime(&start, &stop));
  IMediaSample* sample = nullptr;
  HRESULT hr = m_pOutput->GetDeliveryBuffer(&sample, has_time ? &start : nullptr, has_time ? &stop : nullptr,
                                            m_bSampleSkipped ? AM_GBF_PREVFRAMESKIPPED : 0);
  if (FAILED(hr)) return hr;
  if (has_time) sample->SetTime(&start, &stop);
  sample->SetSyncPoint(in->IsSyncPoint() == S_OK);
  // A dropped sample leaves a gap. If Transform returns S_FALSE for sample 2, sample 3 is marked
  // as a discontinuity even when its input was not.
  sample->SetDiscontinuity(in->IsDiscontinuity() == S_OK || m_bSampleSkipped);
  sample->SetPreroll(in->IsPreroll() == S_OK);
  LONGLONG ms = 0, me = 0;
  if (SUCCEEDED(in->GetMediaTime(&ms, &me))) sample->SetMediaTime(&ms, &me);
  *out = sample;
  return S_OK;
}

// Raises the request to the given minimums and never lowers it: a request of 1 buffer of 0 bytes,
// with 4 and 1000 required, becomes 4 of 1000. An allocator that then grants 900 bytes gives
// E_FAIL; the granted count is not compared.
HRESULT CTransformFilter::RequireBuffers(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request, LONG buffers,
                                         LONG bytes) {
  request->cBuffers = std::max<LONG>(request->cBuffers, buffers);
  request->cbBuffer = std::max<LONG>(request->cbBuffer, bytes);
  request->cbAlign = std::max<LONG>(request->cbAlign, 1);
  ALLOCATOR_PROPERTIES actual{};
  HRESULT hr = allocator->SetProperties(request, &actual);
  if (FAILED(hr)) return hr;
  return actual.cbBuffer < request->cbBuffer ? E_FAIL : S_OK;
}

void CTransformFilter::NotifyStreamError(HRESULT hr) {
  // One report per run: later failures stay silent until Pause leaves the stopped state and clears
  // the flag.
  if (m_bErrorNotified) return;
  m_bErrorNotified = true;
  m_pInput->SetRunTimeError();
  vs::LogError("graph", "%s stopped the stream (0x%08X)", vs::Utf16ToUtf8(FilterName()).c_str(),
               static_cast<unsigned>(hr));
  NotifyEvent(EC_ERRORABORT, hr, 0);
}

HRESULT CTransformFilter::Receive(IMediaSample* sample) {
  IMediaSample* out = nullptr;
  HRESULT hr = InitializeOutputSample(sample, &out);
  if (FAILED(hr)) return hr;  // stopping: the allocator was decommitted
  hr = DeliverTransformed(Transform(sample, out), out);
  // Drops this method's own reference whether the sample was delivered, skipped or failed.
  out->Release();
  return hr;
}

// S_OK delivers, S_FALSE drops the sample but reports success so that upstream keeps sending, and
// other results abort the stream.
HRESULT CTransformFilter::DeliverTransformed(HRESULT transformed, IMediaSample* out) {
  if (transformed == S_OK) {
    m_bSampleSkipped = false;
    return m_pOutput->Deliver(out);
  }
  if (transformed == S_FALSE) {
    m_bSampleSkipped = true;
    return S_OK;
  }
  NotifyStreamError(transformed);
  return transformed;
}

HRESULT CTransformFilter::EndOfStream() {
  m_bEOSDelivered = true;
  return m_pOutput->DeliverEndOfStream();
}

HRESULT CTransformFilter::BeginFlush() { return m_pOutput->DeliverBeginFlush(); }

HRESULT CTransformFilter::EndFlush() {
  // Data may follow a flush, so the end of stream counts as not yet delivered.
  m_bEOSDelivered = false;
  return m_pOutput->DeliverEndFlush();
}

HRESULT CTransformFilter::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  // An unconnected output is no error: the segment simply has nowhere to go.
  if (m_pOutput->IsConnected()) return m_pOutput->DeliverNewSegment(start, stop, rate);
  return S_OK;
}
