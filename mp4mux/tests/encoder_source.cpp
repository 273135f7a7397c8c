/*
 * Provides a push source that plays prepared samples into a filter under test, media types to
 * describe them, and a small graph object that records events. EncoderSource makes one PlanStream
 * per plan, and the stream's worker thread copies one sample per FillBuffer call until the plan
 * runs out. EventGraph collects events from other threads under a mutex, so a test can wait for a
 * code, count it or read its first parameter.
 */
#include "encoder_source.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "dshow/guids.h"

namespace boxwright::test {
namespace {

const CLSID kClsidEncoderSource = MakeGuid("{5E0C3A4E-1B9D-4C61-9A43-6E2B7C1D0F11}");

class PlanStream : public CSourceStream {
 public:
  PlanStream(CSource* filter, HRESULT* hr, const StreamPlan& plan, const char16_t* name)
      : CSourceStream("plan stream", hr, filter, name), plan_(plan) {}

  HRESULT GetMediaType(int position, CMediaType* mt) override {
    if (position != 0) return VFW_S_NO_MORE_ITEMS;
    *mt = plan_.type;
    return S_OK;
  }
  HRESULT CheckMediaType(const CMediaType* mt) override {
    return mt->majortype == plan_.type.majortype && mt->subtype == plan_.type.subtype ? S_OK : E_FAIL;
  }
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* want) override {
    // Each buffer must hold the largest sample, because FillBuffer copies without splitting.
    // Starting at 1 keeps the request above zero for an empty plan.
    std::size_t largest = 1;
    for (const auto& s : *plan_.samples) largest = std::max(largest, s.data.size());
    want->cBuffers = 4;
    want->cbBuffer = static_cast<LONG>(largest);
    ALLOCATOR_PROPERTIES got{};
    return allocator->SetProperties(want, &got);
  }
  HRESULT OnThreadStartPlay() override {
    // Each start of the stream plays the plan again from its first sample.
    next_ = 0;
    return S_OK;
  }
  HRESULT FillBuffer(IMediaSample* sample) override {
    // S_FALSE tells CSourceStream that the stream has ended.
    if (next_ >= plan_.samples->size()) return S_FALSE;
    // With delay_every at 3 the pause comes before samples 3, 6, 9 and so on, counted from 0; a
    // value of 0 turns it off.
    if (plan_.delay_every && next_ > 0 && next_ % plan_.delay_every == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(plan_.delay_ms));
    const EncodedSample& s = (*plan_.samples)[next_++];
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    std::memcpy(data, s.data.data(), s.data.size());
    sample->SetActualDataLength(static_cast<LONG>(s.data.size()));
    // SetTime takes pointers to non-const times, so the values of the const sample are copied
    // first.
    REFERENCE_TIME start = s.start, end = s.end;
    sample->SetTime(&start, &end);
    return S_OK;
  }

 private:
  StreamPlan plan_;
  std::size_t next_ = 0;
};

}  // namespace

CMediaType X264Type(int width, int height, REFERENCE_TIME frame_duration) {
  CMediaType mt;
  mt.majortype = MEDIATYPE_Video;
  mt.subtype = MEDIASUBTYPE_X264;
  mt.formattype = FORMAT_VideoInfo;
  VIDEOINFOHEADER vih{};
  vih.AvgTimePerFrame = frame_duration;
  vih.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  vih.bmiHeader.biWidth = width;
  vih.bmiHeader.biHeight = height;
  mt.SetFormat(&vih, sizeof vih);
  return mt;
}

CMediaType AacType(int sample_rate, int channels) {
  CMediaType mt;
  mt.majortype = MEDIATYPE_Audio;
  mt.subtype = MEDIASUBTYPE_AAC;
  mt.formattype = FORMAT_WaveFormatEx;
  // Zeroing the structure leaves cbSize at 0, so no codec data is announced after the header.
  WAVEFORMATEX wf{};
  wf.wFormatTag = 0xFF;
  wf.nChannels = static_cast<WORD>(channels);
  wf.nSamplesPerSec = static_cast<DWORD>(sample_rate);
  wf.wBitsPerSample = 16;
  mt.SetFormat(&wf, sizeof wf);
  return mt;
}

EncoderSource::EncoderSource(std::vector<StreamPlan> plans, HRESULT* hr)
    : CSource("encoder source", nullptr, kClsidEncoderSource, hr) {
  static const char16_t* const kNames[] = {u"Out0", u"Out1"};
  // The CSourceStream constructor adds the pin to its filter, which then owns it, so the pointer
  // is not kept here. Plans after the second are ignored.
  for (std::size_t i = 0; i < plans.size() && i < 2; ++i) new PlanStream(this, hr, plans[i], kNames[i]);
}

IPin* EncoderSource::Output(int i) { return GetPin(i); }

HRESULT EventGraph::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // IUnknown is answered through the IFilterGraph base, giving one fixed identity pointer. No
  // reference is added, so the result does not keep the graph alive.
  if (iid == IID_IUnknown || iid == IID_IFilterGraph) {
    *object = static_cast<IFilterGraph*>(this);
    return S_OK;
  }
  if (iid == IID_IMediaEventSink) {
    *object = static_cast<IMediaEventSink*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT EventGraph::Notify(LONG code, LONG_PTR param1, LONG_PTR) {
  {
    std::lock_guard lock(mutex_);
    // Only the code and the first parameter are kept, in order of arrival.
    events_.emplace_back(code, param1);
  }
  cv_.notify_all();
  return S_OK;
}

void EventGraph::Clear() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

bool EventGraph::WaitFor(LONG code, int timeout_ms) {
  std::unique_lock lock(mutex_);
  // The whole record is searched, so an event that came before the call counts too. Call Clear
  // first to wait for a fresh one.
  return cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
    return std::any_of(events_.begin(), events_.end(), [&](const auto& e) { return e.first == code; });
  });
}

int EventGraph::Count(LONG code) {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const auto& e) { return e.first == code; }));
}

LONG_PTR EventGraph::Param1Of(LONG code) {
  std::lock_guard lock(mutex_);
  for (const auto& e : events_)
    if (e.first == code) return e.second;
  // A result of 0 can also be a recorded parameter; Count tells whether the event came at all.
  return 0;
}

}  // namespace boxwright::test
