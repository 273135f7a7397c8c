// Output pins. CBaseOutputPin connects only to pins with IMemInputPin,
// agrees an allocator (the input pin's, else a CMemAllocator of its own,
// sized by DecideBufferSize) and delivers downstream on the caller's thread:
//
//   HRESULT CMyOutputPin::DecideBufferSize(IMemAllocator* a, ALLOCATOR_PROPERTIES* want) {
//     want->cBuffers = 4; want->cbBuffer = frame_bytes;          // 4 frames in flight at most
//     ALLOCATOR_PROPERTIES got{}; return a->SetProperties(want, &got);
//   }
//   // streaming thread:
//   IMediaSample* s = nullptr;
//   if (GetDeliveryBuffer(&s, nullptr, nullptr, 0) != S_OK) return;  // blocks: back-pressure
//   ... fill, s->SetTime(&start, &stop); HRESULT hr = Deliver(s); s->Release();
//   // hr == S_FALSE: downstream wants no more; a failure: stop and report it
//   DeliverEndOfStream();
//
// Active commits the allocator, Inactive decommits it (which releases a
// streaming thread blocked in GetDeliveryBuffer).
#pragma once
#include "dshow/base_pin.h"

class CBaseOutputPin : public CBasePin {
 public:
  CBaseOutputPin(const char* object_name, CBaseFilter* filter, CCritSec* lock, HRESULT* result, LPCWSTR pin_name);
  ~CBaseOutputPin() override;

  HRESULT CompleteConnect(IPin* receive_pin) override;  // decides the allocator
  HRESULT CheckConnect(IPin* pin) override;             // needs IMemInputPin
  HRESULT BreakConnect() override;
  HRESULT Active() override;
  HRESULT Inactive() override;

  // IPin: an output pin receives no flush or end of stream from downstream.
  HRESULT EndOfStream() override { return E_UNEXPECTED; }
  HRESULT BeginFlush() override { return E_UNEXPECTED; }
  HRESULT EndFlush() override { return E_UNEXPECTED; }

  virtual HRESULT DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator);
  virtual HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) = 0;
  virtual HRESULT InitAllocator(IMemAllocator** allocator);  // a new CMemAllocator

  HRESULT GetDeliveryBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* stop, DWORD flags);
  // VFW_E_NOT_CONNECTED when unconnected.
  virtual HRESULT Deliver(IMediaSample* sample);
  virtual HRESULT DeliverEndOfStream();
  virtual HRESULT DeliverBeginFlush();
  virtual HRESULT DeliverEndFlush();
  virtual HRESULT DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);

  IMemAllocator* Allocator() const { return m_pAllocator; }
  IMemInputPin* InputPin() const { return m_pInputPin; }

 protected:
  IMemAllocator* m_pAllocator = nullptr;  // AddRef'ed
  IMemInputPin* m_pInputPin = nullptr;    // AddRef'ed
};
