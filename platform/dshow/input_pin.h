// Input pins. CBaseInputPin adds IMemInputPin: the allocator agreement and
// Receive, with the checks every receiver needs (CheckStreaming: stopped,
// flushing, earlier error). A filter's input pin overrides CheckMediaType and
// Receive (call the base Receive first; it returns S_OK when the sample may
// be used):
//
//   HRESULT CMyInputPin::Receive(IMediaSample* sample) {
//     CAutoLock lock(&receive_lock_);
//     HRESULT hr = CBaseInputPin::Receive(sample);
//     if (hr != S_OK) return hr;
//     ... use the sample; return S_OK, or a failure to stop the stream
//   }
//
// CRenderedInputPin is the input of a renderer or a writer: its EndOfStream
// reports EC_COMPLETE for its filter to the graph (once per run, and only
// while the filter is active), which counts one per rendering filter before
// it tells the application.
#pragma once
#include "dshow/base_pin.h"

class CBaseInputPin : public CBasePin, public IMemInputPin {
 public:
  CBaseInputPin(const char* object_name, CBaseFilter* filter, CCritSec* lock, HRESULT* result, LPCWSTR pin_name);
  ~CBaseInputPin() override;
  HRESULT QueryInterface(REFIID iid, void** object) override { return CBasePin::QueryInterface(iid, object); }
  ULONG AddRef() override { return CBasePin::AddRef(); }
  ULONG Release() override { return CBasePin::Release(); }
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

  // IMemInputPin
  HRESULT GetAllocator(IMemAllocator** allocator) override;  // a CMemAllocator when none was agreed
  HRESULT NotifyAllocator(IMemAllocator* allocator, BOOL read_only) override;
  HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES* props) override;  // E_NOTIMPL
  HRESULT Receive(IMediaSample* sample) override;
  HRESULT ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed) override;
  HRESULT ReceiveCanBlock() override;  // S_OK

  // IPin
  HRESULT BeginFlush() override;  // sets the flushing flag
  HRESULT EndFlush() override;    // clears it
  HRESULT Disconnect() override;

  HRESULT BreakConnect() override;
  HRESULT Inactive() override;   // decommits the allocator, clears the error flag

  // S_OK when samples may be processed; S_FALSE while flushing;
  // VFW_E_WRONG_STATE when stopped; VFW_E_RUNTIME_ERROR after an error.
  virtual HRESULT CheckStreaming();
  bool IsFlushing() const { return m_bFlushing; }
  bool IsReadOnly() const { return m_bReadOnly; }
  IMemAllocator* Allocator() const { return m_pAllocator; }
  // Marks the stream as failed (later Receive calls refuse samples).
  void SetRunTimeError() { m_bRunTimeError = true; }

 protected:
  IMemAllocator* m_pAllocator = nullptr;  // AddRef'ed
  bool m_bReadOnly = false;
  std::atomic<bool> m_bFlushing{false};
  std::atomic<bool> m_bRunTimeError{false};
};

class CRenderedInputPin : public CBaseInputPin {
 public:
  CRenderedInputPin(const char* object_name, CBaseFilter* filter, CCritSec* lock, HRESULT* result, LPCWSTR pin_name);

  HRESULT EndOfStream() override;  // EC_COMPLETE now, or at Run when paused
  HRESULT EndFlush() override;     // forgets an end of stream
  HRESULT Active() override;
  HRESULT Run(REFERENCE_TIME start) override;
  HRESULT CheckStreaming() override;  // also refuses samples after end of stream
  bool IsAtEndOfStream() const { return m_bAtEndOfStream; }

 protected:
  void DoCompleteHandling();
  std::atomic<bool> m_bAtEndOfStream{false};
  std::atomic<bool> m_bCompleteNotified{false};
};
