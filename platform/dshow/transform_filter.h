// CTransformFilter: one input, one output, a new output buffer per input
// sample, all on the upstream streaming thread. Pins "XForm In" and
// "XForm Out". A derived filter supplies:
//
//   HRESULT CheckInputType(const CMediaType* in) override;                 // S_OK accepts
//   HRESULT CheckTransform(const CMediaType* in, const CMediaType* out) override;
//   HRESULT GetMediaType(int position, CMediaType* out) override;          // output types, given m_pInput's type
//   HRESULT DecideBufferSize(IMemAllocator* a, ALLOCATOR_PROPERTIES* want) override;
//   HRESULT Transform(IMediaSample* in, IMediaSample* out) override;       // S_FALSE: drop this sample
//
// Receive copies times and flags from the input sample to the output sample
// before Transform and delivers the output after it. A Transform failure
// stops the stream and reports EC_ERRORABORT. End of stream, flushes and new
// segments pass downstream. The filter's position interfaces pass through to
// the upstream filter (CPosPassThru on the output pin).
#pragma once
#include <memory>

#include "dshow/input_pin.h"
#include "dshow/output_pin.h"
#include "dshow/pos_passthru.h"

class CTransformFilter;

class CTransformInputPin : public CBaseInputPin {
 public:
  CTransformInputPin(const char* object_name, CTransformFilter* filter, HRESULT* result, LPCWSTR pin_name);
  HRESULT CheckConnect(IPin* pin) override;
  HRESULT BreakConnect() override;
  HRESULT CompleteConnect(IPin* receive_pin) override;
  HRESULT CheckMediaType(const CMediaType* mt) override;
  HRESULT SetMediaType(const CMediaType* mt) override;
  HRESULT Receive(IMediaSample* sample) override;
  HRESULT EndOfStream() override;
  HRESULT BeginFlush() override;
  HRESULT EndFlush() override;
  HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;
  HRESULT CheckStreaming() override;

 protected:
  CTransformFilter* m_pTransformFilter;
};

class CTransformOutputPin : public CBaseOutputPin {
 public:
  CTransformOutputPin(const char* object_name, CTransformFilter* filter, HRESULT* result, LPCWSTR pin_name);
  ~CTransformOutputPin() override;
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;  // IMediaSeeking, IMediaPosition
  HRESULT CheckConnect(IPin* pin) override;
  HRESULT BreakConnect() override;
  HRESULT CompleteConnect(IPin* receive_pin) override;
  HRESULT CheckMediaType(const CMediaType* mt) override;
  HRESULT SetMediaType(const CMediaType* mt) override;
  HRESULT GetMediaType(int position, CMediaType* mt) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;

 protected:
  CTransformFilter* m_pTransformFilter;
  std::unique_ptr<CPosPassThru> m_pPosition;
};

class CTransformFilter : public CBaseFilter {
 public:
  CTransformFilter(const char* name, IUnknown* outer, REFCLSID clsid, HRESULT* result = nullptr);
  ~CTransformFilter() override;

  int GetPinCount() override { return 2; }
  CBasePin* GetPin(int n) override;
  HRESULT FindPin(LPCOLESTR id, IPin** pin) override;
  HRESULT Stop() override;
  HRESULT Pause() override;

  // What a derived filter supplies.
  virtual HRESULT Transform(IMediaSample* in, IMediaSample* out);  // E_UNEXPECTED unless overridden
  virtual HRESULT CheckInputType(const CMediaType* in) = 0;
  virtual HRESULT CheckTransform(const CMediaType* in, const CMediaType* out) = 0;
  virtual HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) = 0;
  virtual HRESULT GetMediaType(int position, CMediaType* mt) = 0;

  // Optional hooks.
  virtual HRESULT StartStreaming() { return S_OK; }  // on pause from stopped
  virtual HRESULT StopStreaming() { return S_OK; }   // on stop
  virtual HRESULT SetMediaType(PIN_DIRECTION direction, const CMediaType* mt) { return S_OK; }
  virtual HRESULT CheckConnect(PIN_DIRECTION direction, IPin* pin) { return S_OK; }
  virtual HRESULT BreakConnect(PIN_DIRECTION direction) { return S_OK; }
  virtual HRESULT CompleteConnect(PIN_DIRECTION direction, IPin* receive_pin) { return S_OK; }
  virtual HRESULT Receive(IMediaSample* sample);
  virtual HRESULT EndOfStream();
  virtual HRESULT BeginFlush();
  virtual HRESULT EndFlush();
  virtual HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);

  CTransformInputPin* InputPin() { return m_pInput; }
  CTransformOutputPin* OutputPin() { return m_pOutput; }

 protected:
  // Makes the pins (called on first GetPin); in-place filters make their own.
  virtual void CreatePins();
  // An output sample with the input's times and flags copied.
  HRESULT InitializeOutputSample(IMediaSample* in, IMediaSample** out);
  // Reports a stream failure to the graph once per run.
  void NotifyStreamError(HRESULT hr);
  // For DecideBufferSize: at least buffers buffers of bytes each; E_FAIL
  // when the allocator gives smaller ones.
  static HRESULT RequireBuffers(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request, LONG buffers, LONG bytes);
  // After Transform: delivers out (S_OK), drops it (S_FALSE) or reports the
  // failure; the result for Receive.
  HRESULT DeliverTransformed(HRESULT transformed, IMediaSample* out);

  friend class CTransformInputPin;
  friend class CTransformOutputPin;
  CCritSec m_csFilter;   // state and connections
  CCritSec m_csReceive;  // the streaming path
  bool m_bEOSDelivered = false;
  bool m_bSampleSkipped = false;
  bool m_bErrorNotified = false;
  CTransformInputPin* m_pInput = nullptr;    // owned
  CTransformOutputPin* m_pOutput = nullptr;  // owned
};
