/*
 * Lets one media type, and where the downstream pin agrees one allocator, serve both sides of a
 * transform. While connecting, each pin checks types against the other side, and the output pin
 * offers the upstream pool downstream before falling back to the base negotiation. While
 * streaming, Receive compares the two allocators to decide whether to work on the incoming sample
 * or on a copy from the output pool. The input must be connected before the output, which takes
 * its type from it.
 */
#include "dshow/transinplace_filter.h"

#include <algorithm>
#include <cstring>

// ---- pins ----------------------------------------------------------------

CTransInPlaceInputPin::CTransInPlaceInputPin(const char* object_name, CTransInPlaceFilter* filter, HRESULT* result,
                                             LPCWSTR pin_name)
    : CTransformInputPin(object_name, filter, result, pin_name), m_pTIPFilter(filter) {}

// Once the output is connected, a type must suit the downstream pin too, because both sides carry
// the same type. Any answer but S_OK, failure codes included, becomes S_FALSE.
HRESULT CTransInPlaceInputPin::CheckMediaType(const CMediaType* mt) {
  if (m_pTIPFilter->CheckInputType(mt) != S_OK) return S_FALSE;
  CTransformOutputPin* out = m_pTIPFilter->m_pOutput;
  if (out && out->IsConnected()) return out->GetConnected()->QueryAccept(mt) == S_OK ? S_OK : S_FALSE;
  return S_OK;
}

HRESULT CTransInPlaceInputPin::EnumMediaTypes(IEnumMediaTypes** types) {
  if (!types) return E_POINTER;
  CTransformOutputPin* out = m_pTIPFilter->m_pOutput;
  // Offering the downstream pin's own list spares the upstream filter types that CheckMediaType
  // would have that pin refuse.
  if (out && out->IsConnected()) return out->GetConnected()->EnumMediaTypes(types);
  return CTransformInputPin::EnumMediaTypes(types);
}

// The pin prefers no type of its own, so the list ends at once for every position.
HRESULT CTransInPlaceInputPin::GetMediaType(int, CMediaType*) { return VFW_S_NO_MORE_ITEMS; }

CTransInPlaceOutputPin::CTransInPlaceOutputPin(const char* object_name, CTransInPlaceFilter* filter, HRESULT* result,
                                               LPCWSTR pin_name)
    : CTransformOutputPin(object_name, filter, result, pin_name), m_pTIPFilter(filter) {}

HRESULT CTransInPlaceOutputPin::CheckMediaType(const CMediaType* mt) {
  CTransformInputPin* in = m_pTIPFilter->m_pInput;
  // Without a connected input there is no type to compare with, so the output cannot agree on a
  // type first.
  if (!in || !in->IsConnected()) return E_INVALIDARG;
  if (m_pTIPFilter->CheckInputType(mt) != S_OK) return S_FALSE;
  // Samples pass through unchanged in format: the type must be the input's.
  return *mt == in->CurrentMediaType() ? S_OK : S_FALSE;
}

HRESULT CTransInPlaceOutputPin::GetMediaType(int position, CMediaType* mt) {
  CTransformInputPin* in = m_pTIPFilter->m_pInput;
  // The list has exactly one entry: position 0 gives the input's type and position 1 already ends
  // it.
  if (!in || !in->IsConnected() || position != 0) return VFW_S_NO_MORE_ITEMS;
  *mt = in->CurrentMediaType();
  return S_OK;
}

HRESULT CTransInPlaceOutputPin::DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator) {
  if (!pin || !allocator) return E_POINTER;
  IMemAllocator* upstream = m_pTIPFilter->m_pInput->Allocator();
  if (upstream) {
    // Hand the upstream pool on: samples travel through without a copy.
    HRESULT hr = pin->NotifyAllocator(upstream, m_pTIPFilter->m_bModifiesData ? FALSE : TRUE);
    // A refusal is not an error: control falls through to the base negotiation, and if that
    // settles on a different allocator, Receive copies each sample.
    if (SUCCEEDED(hr)) {
      // The caller gets a reference of its own with the returned pointer.
      upstream->AddRef();
      *allocator = upstream;
      return S_OK;
    }
  }
  return CTransformOutputPin::DecideAllocator(pin, allocator);
}

HRESULT CTransInPlaceOutputPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  return m_pTIPFilter->DecideBufferSize(allocator, request);
}

// ---- filter --------------------------------------------------------------

CTransInPlaceFilter::CTransInPlaceFilter(const char* name, IUnknown* outer, REFCLSID clsid, HRESULT* result,
                                         bool modifies_data)
    : CTransformFilter(name, outer, clsid, result), m_bModifiesData(modifies_data) {}

void CTransInPlaceFilter::CreatePins() {
  HRESULT hr = S_OK;
  m_pInput = new CTransInPlaceInputPin("in-place input", this, &hr, u"Input");
  m_pOutput = new CTransInPlaceOutputPin("in-place output", this, &hr, u"Output");
}

// Nothing is left to compare, since the output pin's CheckMediaType already insists on the input's
// exact type.
HRESULT CTransInPlaceFilter::CheckTransform(const CMediaType*, const CMediaType*) { return S_OK; }

// Raises the request to the upstream pool's count and size, so that copied samples fit, then fills
// in what is still unset. A request for 1 buffer of 0 bytes against an upstream pool of 4 buffers
// of 1000 bytes becomes 4 of 1000.
HRESULT CTransInPlaceFilter::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  ALLOCATOR_PROPERTIES want = *request;
  IMemAllocator* upstream = m_pInput->Allocator();
  ALLOCATOR_PROPERTIES props{};
  if (upstream && SUCCEEDED(upstream->GetProperties(&props)) && props.cbBuffer > 0) {
    want.cBuffers = std::max(want.cBuffers, props.cBuffers);
    want.cbBuffer = std::max(want.cbBuffer, props.cbBuffer);
  }
  const CMediaType& mt = m_pInput->CurrentMediaType();
  // A sample size of 0 or 1 says nothing useful about the buffer needed, so 65536 bytes is used
  // instead.
  if (want.cbBuffer <= 0) want.cbBuffer = static_cast<LONG>(mt.lSampleSize > 1 ? mt.lSampleSize : 65536);
  if (want.cBuffers <= 0) want.cBuffers = 2;
  if (want.cbAlign <= 0) want.cbAlign = 1;
  ALLOCATOR_PROPERTIES actual{};
  return allocator->SetProperties(&want, &actual);
}

HRESULT CTransInPlaceFilter::CompleteConnect(PIN_DIRECTION, IPin*) { return S_OK; }

// Returns a sample that the caller must release, or null on failure. InitializeOutputSample has
// already set times and flags, so only the data and its length are filled in here.
IMediaSample* CTransInPlaceFilter::Copy(IMediaSample* source) {
  IMediaSample* out = nullptr;
  if (FAILED(InitializeOutputSample(source, &out))) return nullptr;
  BYTE* from = nullptr;
  BYTE* to = nullptr;
  source->GetPointer(&from);
  out->GetPointer(&to);
  LONG length = source->GetActualDataLength();
  if (!from || !to || length > out->GetSize()) {
    // The buffer must go back on this path too, or it would stay missing from the output pool.
    out->Release();
    return nullptr;
  }
  std::memcpy(to, from, static_cast<size_t>(length));
  out->SetActualDataLength(length);
  return out;
}

HRESULT CTransInPlaceFilter::Receive(IMediaSample* sample) {
  IMediaSample* work = sample;
  bool copied = false;
  // A sample from a foreign pool is copied even for a filter that only reads. With a shared pool,
  // read-only input forces a copy only when the filter modifies data.
  bool same_pool = m_pOutput->Allocator() && m_pOutput->Allocator() == m_pInput->Allocator();
  if (!same_pool || (m_bModifiesData && m_pInput->IsReadOnly())) {
    work = Copy(sample);
    // Copy gives no reason for a null result, so the filter state selects the error code.
    if (!work) return IsStopped() ? VFW_E_WRONG_STATE : E_OUTOFMEMORY;
    copied = true;
  }
  HRESULT hr = DeliverTransformed(Transform(work), work);
  // Only the reference obtained through Copy is released here; the incoming sample still belongs
  // to the caller.
  if (copied) work->Release();
  return hr;
}
