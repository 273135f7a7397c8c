// Push sources: CSource is a filter of output pins, CSourceStream an output
// pin with its own streaming thread that fills buffers and delivers them.
// The thread runs from Pause (so renderers can preroll) until Stop; a full
// downstream blocks it in GetDeliveryBuffer or Deliver (back-pressure); Stop
// decommits the allocator, which wakes it, and joins it.
//
//   class CMyStream : public CSourceStream {
//     CMyStream(CSource* filter, HRESULT* hr) : CSourceStream("video", hr, filter, u"Output") {}
//     HRESULT GetMediaType(int position, CMediaType* mt) override;       // offered types
//     HRESULT CheckMediaType(const CMediaType* mt) override;
//     HRESULT DecideBufferSize(IMemAllocator* a, ALLOCATOR_PROPERTIES* want) override;
//     HRESULT FillBuffer(IMediaSample* s) override;   // S_FALSE: end of stream; failure: EC_ERRORABORT
//   };
//   class CMySource : public CSource {
//     CMySource(IUnknown* outer, HRESULT* hr) : CSource("my source", outer, CLSID_My, hr) {
//       new CMyStream(this, hr);    // the stream adds itself; the filter owns it
//     }
//   };
//
// Seeking: Reposition(change) flushes downstream, stops the thread, runs
// change (set the new position), sends a new segment and restarts the thread
// in the current state.
#pragma once
#include <functional>
#include <thread>
#include <vector>

#include "dshow/output_pin.h"

class CSourceStream;

class CSource : public CBaseFilter {
 public:
  CSource(const char* name, IUnknown* outer, REFCLSID clsid, HRESULT* result = nullptr);
  ~CSource() override;  // deletes the pins

  int GetPinCount() override;
  CBasePin* GetPin(int n) override;
  HRESULT AddPin(CSourceStream* pin);     // the filter takes ownership
  HRESULT RemovePin(CSourceStream* pin);  // and deletes it
  CCritSec* pStateLock() { return &m_cStateLock; }

 protected:
  CCritSec m_cStateLock;
  std::vector<CSourceStream*> m_paStreams;
};

class CSourceStream : public CBaseOutputPin {
 public:
  CSourceStream(const char* object_name, HRESULT* result, CSource* filter, LPCWSTR pin_name);
  ~CSourceStream() override;

  HRESULT Active() override;    // starts the thread
  HRESULT Inactive() override;  // decommits, then stops and joins the thread

  // Fills one sample (data, length, times). S_OK: deliver it; S_FALSE: the
  // stream ended (end of stream is sent); a failure: EC_ERRORABORT is sent
  // and the thread ends.
  virtual HRESULT FillBuffer(IMediaSample* sample) = 0;
  virtual HRESULT OnThreadCreate() { return S_OK; }
  virtual HRESULT OnThreadDestroy() { return S_OK; }
  virtual HRESULT OnThreadStartPlay() { return S_OK; }
  // The thread body: get a buffer, fill, deliver, until told to stop.
  virtual HRESULT DoBufferProcessingLoop();
  // The sample the loop fills next: a delivery buffer, or one that a pin
  // making its samples ahead hands over already holding its data. A
  // failure or no sample ends the loop (stopping).
  virtual HRESULT GetSampleToFill(IMediaSample** sample) { return GetDeliveryBuffer(sample, nullptr, nullptr, 0); }

  // Flush, stop the thread, change, new segment (start, stop, rate), restart.
  HRESULT Reposition(const std::function<void()>& change, REFERENCE_TIME segment_start = 0,
                     REFERENCE_TIME segment_stop = 0x7FFFFFFFFFFFFFFFLL, double rate = 1.0);
  bool StopRequested() const { return stop_requested_; }
  bool ThreadExists() const { return thread_.joinable(); }

 protected:
  HRESULT StartThread();
  void StopThread();
  void ThreadProc();

  CSource* m_pFilter;
  std::thread thread_;
  std::atomic<bool> stop_requested_{false};
};
