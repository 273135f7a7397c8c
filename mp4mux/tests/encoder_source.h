// A stand-in for the engine's encoder filters in tests: a push source whose
// video and audio output pins each deliver prepared samples (in the encoders'
// layout) on their own streaming thread, and a minimal graph that collects
// the events filters send.
#pragma once
#include <condition_variable>
#include <mutex>
#include <vector>

#include "dshow/source.h"
#include "encoded_streams.h"

namespace boxwright::test {

struct StreamPlan {
  CMediaType type;
  const std::vector<EncodedSample>* samples = nullptr;
  int delay_every = 0;       // sleep after every n-th sample (0: never)
  int delay_ms = 0;
};

CMediaType X264Type(int width, int height, REFERENCE_TIME frame_duration);
CMediaType AacType(int sample_rate, int channels);

class EncoderSource : public CSource {
 public:
  // One output pin per plan, in order.
  EncoderSource(std::vector<StreamPlan> plans, HRESULT* hr);
  IPin* Output(int i);
};

class EventGraph final : public IFilterGraph, public IMediaEventSink {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT AddFilter(IBaseFilter*, LPCOLESTR) override { return E_NOTIMPL; }
  HRESULT RemoveFilter(IBaseFilter*) override { return E_NOTIMPL; }
  HRESULT EnumFilters(IEnumFilters**) override { return E_NOTIMPL; }
  HRESULT FindFilterByName(LPCOLESTR, IBaseFilter**) override { return E_NOTIMPL; }
  HRESULT ConnectDirect(IPin*, IPin*, const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  HRESULT Reconnect(IPin*) override { return E_NOTIMPL; }
  HRESULT Disconnect(IPin*) override { return E_NOTIMPL; }
  HRESULT SetDefaultSyncSource() override { return E_NOTIMPL; }
  HRESULT Notify(LONG code, LONG_PTR param1, LONG_PTR param2) override;

  void Clear();
  // Waits until an event of this code arrived; false on timeout.
  bool WaitFor(LONG code, int timeout_ms);
  int Count(LONG code);
  LONG_PTR Param1Of(LONG code);

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::pair<LONG, LONG_PTR>> events_;
};

}  // namespace boxwright::test
