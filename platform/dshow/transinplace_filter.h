// CTransInPlaceFilter: a transform that changes samples in their own buffer
// and passes the same sample on (no copy). Pins "Input" and "Output"; both
// accept whatever CheckInputType accepts, and the output offers the input's
// type. The output pin hands the upstream allocator on downstream, so the
// samples flow through untouched except by Transform. A derived filter
// supplies:
//
//   HRESULT CheckInputType(const CMediaType* mt) override;   // S_OK accepts, S_FALSE refuses
//   HRESULT Transform(IMediaSample* sample) override;         // in place; S_FALSE drops the sample
//
// and reads the agreed type from m_pInput->CurrentMediaType(). modifies_data
// false marks a filter that only reads samples.
#pragma once
#include "dshow/transform_filter.h"

class CTransInPlaceFilter;

class CTransInPlaceInputPin : public CTransformInputPin {
 public:
  CTransInPlaceInputPin(const char* object_name, CTransInPlaceFilter* filter, HRESULT* result, LPCWSTR pin_name);
  HRESULT CheckMediaType(const CMediaType* mt) override;
  HRESULT EnumMediaTypes(IEnumMediaTypes** types) override;  // the downstream pin's types when connected
  HRESULT GetMediaType(int position, CMediaType* mt) override;

 protected:
  CTransInPlaceFilter* m_pTIPFilter;
};

class CTransInPlaceOutputPin : public CTransformOutputPin {
 public:
  CTransInPlaceOutputPin(const char* object_name, CTransInPlaceFilter* filter, HRESULT* result, LPCWSTR pin_name);
  HRESULT CheckMediaType(const CMediaType* mt) override;
  HRESULT GetMediaType(int position, CMediaType* mt) override;  // the input's connected type
  HRESULT DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;

 protected:
  CTransInPlaceFilter* m_pTIPFilter;
};

class CTransInPlaceFilter : public CTransformFilter {
 public:
  CTransInPlaceFilter(const char* name, IUnknown* outer, REFCLSID clsid, HRESULT* result = nullptr,
                      bool modifies_data = true);

  virtual HRESULT Transform(IMediaSample* sample) = 0;
  HRESULT CheckInputType(const CMediaType* mt) override = 0;

  // The in-place filter's answers to the transform hooks.
  HRESULT CheckTransform(const CMediaType* in, const CMediaType* out) override;
  HRESULT GetMediaType(int position, CMediaType* mt) override { return E_UNEXPECTED; }
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
  HRESULT Receive(IMediaSample* sample) override;
  HRESULT CompleteConnect(PIN_DIRECTION direction, IPin* receive_pin) override;

  bool ModifiesData() const { return m_bModifiesData; }

 protected:
  void CreatePins() override;
  // Copies a read-only sample into a buffer of the output allocator.
  IMediaSample* Copy(IMediaSample* source);
  bool m_bModifiesData;
  friend class CTransInPlaceInputPin;
  friend class CTransInPlaceOutputPin;
};
