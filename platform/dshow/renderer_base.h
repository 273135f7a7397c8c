// The common part of the graph's renderers: one input pin, samples shown at
// their presentation time on the graph clock (at once without a clock),
// preroll (while paused the first sample is shown and held, which completes
// the pause), end of stream reported as EC_COMPLETE once the last sample's
// time has passed, frame stepping while paused, and a position pass-through
// that reports the time of what was rendered. Stop and flush release every
// wait at once; no wait in here is unbounded by state.
#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>

#include "dshow/input_pin.h"
#include "dshow/pos_passthru.h"

namespace vs::dshow {

class CRendererBase;

class CRendererInputPin : public CBaseInputPin {
 public:
  CRendererInputPin(CRendererBase* renderer, HRESULT* result, LPCWSTR pin_name);
  HRESULT CheckMediaType(const CMediaType* mt) override;
  HRESULT GetMediaType(int position, CMediaType* mt) override;
  HRESULT Receive(IMediaSample* sample) override;
  HRESULT EndOfStream() override;
  HRESULT BeginFlush() override;
  HRESULT EndFlush() override;
  HRESULT CompleteConnect(IPin* receive_pin) override;
  HRESULT BreakConnect() override;

 private:
  CRendererBase* renderer_;
};

class CRendererBase : public CBaseFilter, public IAMFilterMiscFlags {
 public:
  CRendererBase(const char* name, IUnknown* outer, REFCLSID clsid, HRESULT* result, LPCWSTR pin_name);
  ~CRendererBase() override;
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override;
  HRESULT Stop() override;
  HRESULT Pause() override;
  HRESULT Run(REFERENCE_TIME start) override;
  HRESULT GetState(DWORD timeout_ms, FILTER_STATE* state) override;
  ULONG GetMiscFlags() override { return AM_FILTER_MISC_FLAGS_IS_RENDERER; }

  // What a renderer supplies.
  virtual HRESULT CheckMediaType(const CMediaType* mt) = 0;
  virtual HRESULT DoRenderSample(IMediaSample* sample) = 0;
  virtual HRESULT OnSetMediaType(const CMediaType* mt) { return S_OK; }
  // Types the input proposes when connecting (none by default).
  virtual HRESULT GetPreferredType(int position, CMediaType* mt) { return VFW_S_NO_MORE_ITEMS; }
  // False when the renderer paces itself (an audio device): then samples are
  // handed over as they come and DoRenderSample may block.
  virtual bool SchedulesByClock() { return true; }
  // Called on the streaming thread before EC_COMPLETE (an audio device drains).
  virtual void OnEndOfStreamReached() {}
  virtual void OnStartStreaming() {}
  virtual void OnStopStreaming() {}
  virtual void OnFlush() {}      // flushing begins (release blocked writes)
  virtual void OnEndFlush() {}   // flushing ends

  // Frame stepping (used by the video renderer's IVideoFrameStep).
  HRESULT StepFrames(DWORD frames);
  HRESULT CancelStep();
  std::uint64_t RenderedCount();
  CRendererInputPin* InputPin() { return &pin_; }

 protected:
  friend class CRendererInputPin;
  HRESULT ReceiveSample(IMediaSample* sample);
  HRESULT ReceiveEndOfStream();
  void BeginFlush();
  void EndFlush();
  // Waits until stream time due (false when the wait was abandoned: stop,
  // flush, or pause in the middle).
  enum class WaitResult { kDue, kAbandoned, kPaused };
  WaitResult WaitUntilDue(std::unique_lock<std::mutex>& lock, REFERENCE_TIME due);
  bool Abandoned() const { return flushing_ || m_State == State_Stopped; }
  void Render(std::unique_lock<std::mutex>& lock, IMediaSample* sample);

  CCritSec filter_lock_;
  CRendererInputPin pin_;
  std::unique_ptr<CPosPassThru> position_;
  std::mutex wait_mutex_;
  std::condition_variable wake_;
  bool prerolled_ = false;     // a sample (or end of stream) arrived since pause
  bool at_end_ = false;
  bool flushing_ = false;
  DWORD step_remaining_ = 0;
  bool stepping_ = false;
  std::uint64_t rendered_ = 0;
  REFERENCE_TIME last_end_ = 0;  // end time of the last sample rendered
  REFERENCE_TIME start_time_ = 0;  // clock time of stream time 0 (copy for the streaming thread)
};

}  // namespace vs::dshow
