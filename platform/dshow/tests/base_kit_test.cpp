// The filter base kit as the project's own filters use it: allocator
// back-pressure, the file-sink position rule, in-place and converting
// transforms, a writer built on CFileSinkHelper, and the capture graph
// builder connecting them.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "com/creation.h"
#include "com/process_class_factory.h"
#include "com/ptr.h"
#include "dshow/allocator.h"
#include "dshow/builtin.h"
#include "dshow/event_queue.h"
#include "dshow/file_sink.h"
#include "dshow/guids.h"
#include "dshow/renderer_base.h"
#include "dshow/tests/test_media.h"
#include "dshow/transinplace_filter.h"

using namespace vs::testing;
using Clock = std::chrono::steady_clock;

namespace {

// ---- allocator ------------------------------------------------------------

// Buffers start zeroed, also when the pool is made again in memory the
// process used before (small pools come from the heap, whose memory keeps
// what was written), and whatever their size (large ones from fresh pages).
TEST(AllocatorTest, BuffersStartZeroedInSmallAndLargePools) {
  for (const LONG size : {1000L, 3'000'000L}) {
    ComPtr<IMemAllocator> allocator;
    ASSERT_EQ(S_OK, CMemAllocator::Create(allocator.Put()));
    // The sizes run 1000, 1001, 1000 for the small pool. Each change forces new buffers, and the
    // third round asks for the first size again, when the heap is most likely to hand back memory
    // that still holds the 0xAB bytes.
    for (int round = 0; round < 3; ++round) {
      // A size that changes makes the pool again (on the next Commit).
      ALLOCATOR_PROPERTIES want{2, size + round % 2, 16, 0}, got{};
      ASSERT_EQ(S_OK, allocator->SetProperties(&want, &got));
      ASSERT_EQ(S_OK, allocator->Commit());
      IMediaSample* samples[2] = {};
      for (IMediaSample*& sample : samples) {
        // Both samples are held at once, so both buffers of the pool are checked, not one of them
        // twice. Without waiting, a pool that is short of a buffer fails the test instead of
        // hanging it.
        ASSERT_EQ(S_OK, allocator->GetBuffer(&sample, nullptr, nullptr, AM_GBF_NOWAIT));
        BYTE* p = nullptr;
        sample->GetPointer(&p);
        // The length comes from the sample, not from want, so the whole buffer is compared even if
        // the allocator made it larger than asked.
        const std::vector<BYTE> zeros(std::size_t(sample->GetSize()), 0);
        EXPECT_EQ(std::memcmp(p, zeros.data(), zeros.size()), 0) << "size " << size << ", round " << round;
        std::memset(p, 0xAB, zeros.size());  // what the next pool must not show
      }
      // Every sample must be back before the next round, since SetProperties is refused while
      // buffers are outstanding.
      for (IMediaSample* sample : samples) sample->Release();
      allocator->Decommit();
    }
  }
}

// Walks a pool of two buffers through its life: not committed, full, one buffer returned,
// decommitted under a waiting thread, and let go while samples are still out. The steps build on
// each other, because which of a, b and c is out decides whether the next GetBuffer blocks.
TEST(AllocatorTest, FixedPoolBlocksUntilABufferComesBack) {
  ComPtr<IMemAllocator> allocator;
  ASSERT_EQ(S_OK, CMemAllocator::Create(allocator.Put()));
  ALLOCATOR_PROPERTIES want{2, 1000, 16, 0}, got{};
  ASSERT_EQ(S_OK, allocator->SetProperties(&want, &got));
  IMediaSample* s = nullptr;
  EXPECT_EQ(VFW_E_NOT_COMMITTED, allocator->GetBuffer(&s, nullptr, nullptr, 0));
  ASSERT_EQ(S_OK, allocator->Commit());
  IMediaSample* a = nullptr;
  IMediaSample* b = nullptr;
  ASSERT_EQ(S_OK, allocator->GetBuffer(&a, nullptr, nullptr, 0));
  ASSERT_EQ(S_OK, allocator->GetBuffer(&b, nullptr, nullptr, 0));
  BYTE* p = nullptr;
  a->GetPointer(&p);
  // The third property, 16, is the alignment, so the data address has to be a multiple of it.
  EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(p) % 16);
  EXPECT_EQ(1000, a->GetSize());
  // One byte more than the 1000 the buffer holds must be refused.
  EXPECT_EQ(VFW_E_BUFFER_OVERFLOW, a->SetActualDataLength(1001));
  // a and b are both out here. The flag turns what would be an endless wait into an immediate
  // timeout.
  EXPECT_EQ(VFW_E_TIMEOUT, allocator->GetBuffer(&s, nullptr, nullptr, AM_GBF_NOWAIT));

  std::atomic<bool> got_one{false};
  std::thread waiter([&] {
    IMediaSample* c = nullptr;
    if (allocator->GetBuffer(&c, nullptr, nullptr, 0) == S_OK) {
      got_one = true;
      c->Release();
    }
  });
  // Gives the waiter time to reach its blocking call. Had GetBuffer returned early, got_one would
  // be set by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(got_one) << "a full pool holds the producer back";
  // Frees one buffer, which wakes the waiter. The waiter releases it again before it ends, so
  // after the join one buffer is free and b is still out.
  a->Release();
  waiter.join();
  EXPECT_TRUE(got_one);

  // Decommit releases a producer waiting for a buffer.
  IMediaSample* c = nullptr;
  // Takes the free buffer, so that b and c fill the pool and the stopper thread below has to wait.
  ASSERT_EQ(S_OK, allocator->GetBuffer(&c, nullptr, nullptr, 0));
  HRESULT waited = S_OK;
  // The thread writes waited and the test reads it after the join, so a plain variable is enough.
  std::thread stopper([&] { waited = allocator->GetBuffer(&s, nullptr, nullptr, 0); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  allocator->Decommit();
  stopper.join();
  EXPECT_EQ(VFW_E_NOT_COMMITTED, waited);
  // Samples out keep the pool alive after its last other reference.
  allocator = nullptr;
  // The test's own allocator reference is gone, so b and c must hold the pool up by themselves.
  // Writing to b and then releasing both would touch freed memory if they did not.
  b->SetActualDataLength(10);
  b->Release();
  c->Release();
}

// ---- events ------------------------------------------------------------------

struct Posted {
  // One recorded window message. The WPARAM is dropped, as the test checks nothing in it.
  HWND window;
  UINT message;
  LPARAM instance;
};
// Global because the poster is a plain function and cannot carry state. Nothing clears it, so the
// check for exactly one message relies on it being empty when the test starts.
std::vector<Posted> g_posted;
bool RecordPost(HWND window, UINT message, WPARAM, LPARAM instance) {
  g_posted.push_back({window, message, instance});
  return true;
}

TEST(EventQueueTest, CompletionCountsRenderersAndWindowsHearOfEvents) {
  vs::dshow::SetNotifyMessagePoster(&RecordPost);
  vs::dshow::EventQueue queue;
  int a = 0, b = 0;
  // Just the addresses of a and b matter: they tell the two renderers apart, and each completion
  // names its renderer by that address.
  queue.StartRun({&a, &b});
  queue.SetRunning(true);
  queue.SetNotifyWindow(0x1234, 0x8001, 7);
  queue.Notify(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(&a));
  LONG code = 0;
  LONG_PTR p1 = 0, p2 = 0;
  // With a timeout of 0 GetEvent returns at once, and E_ABORT means that the queue is empty.
  EXPECT_EQ(E_ABORT, queue.GetEvent(&code, &p1, &p2, 0)) << "one of two renderers is not the end";
  queue.Notify(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(&a));
  EXPECT_EQ(E_ABORT, queue.GetEvent(&code, &p1, &p2, 0)) << "the same renderer twice still is not";
  queue.Notify(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(&b));
  ASSERT_EQ(S_OK, queue.GetEvent(&code, &p1, &p2, 0));
  EXPECT_EQ(EC_COMPLETE, code);
  EXPECT_EQ(S_OK, queue.WaitForCompletion(0, &code));
  // Three completions were notified but one message was posted: the window hears of the combined
  // event, not of the ones the queue held back.
  ASSERT_EQ(1u, g_posted.size());
  EXPECT_EQ(0x8001u, g_posted[0].message);
  EXPECT_EQ(7, g_posted[0].instance);

  // Other events are not counted per renderer, so one notification comes out directly.
  queue.Notify(EC_USERABORT, 0, 0);
  ASSERT_EQ(S_OK, queue.GetEvent(&code, &p1, &p2, 0));
  EXPECT_EQ(EC_USERABORT, code);
  queue.SetDefaultHandling(EC_COMPLETE, false);
  // A new run forgets the completions of the last one. With default handling off, the single
  // completion from a must now come out, carrying the address of a as its second parameter.
  queue.StartRun({&a, &b});
  queue.Notify(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(&a));
  ASSERT_EQ(S_OK, queue.GetEvent(&code, &p1, &p2, 0)) << "without default handling each completion comes through";
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(&a), p2);
  // The poster is shared by the whole process, so it is put back to keep later tests from
  // recording here.
  queue.SetNotifyWindow(0, 0, 0);
  vs::dshow::SetNotifyMessagePoster(nullptr);
}

// ---- file-sink position ----------------------------------------------------

TEST(FileSinkHelperTest, PositionIsTheSlowestLiveInputAndTheDurationAtTheEnd) {
  // Two inputs, and a file name of at most 10 characters, which the name checks at the end rely
  // on.
  CFileSinkHelper sink(nullptr, 2, 10);
  LONGLONG position = -1, duration = -1;
  EXPECT_EQ(0, sink.Position()) << "nothing connected";
  sink.SetInputConnected(0, true, 50000000);
  sink.SetInputConnected(1, true, 40000000);
  sink.StartRun();
  // Times are in 100-ns units: input 0 has written 2 of its 5 seconds and input 1 has written 1 of
  // its 4, so the position is the smaller, 1 second.
  sink.SampleWritten(0, 20000000);
  sink.SampleWritten(1, 10000000);
  EXPECT_EQ(10000000, sink.Position());
  sink.EndOfStream(1);
  EXPECT_EQ(20000000, sink.Position()) << "an ended input no longer holds the position back";
  sink.SampleWritten(0, 50000000);
  // Input 0 has written all of its 5 seconds but has not ended. Holding the position below the
  // duration lets a caller take equality of the two as the sign that the file is finished.
  EXPECT_LT(sink.Position(), 50000000) << "below the duration until every input ended";
  EXPECT_FALSE(sink.AllAtEndOfStream());
  sink.EndOfStream(0);
  EXPECT_TRUE(sink.AllAtEndOfStream());
  ASSERT_EQ(S_OK, sink.GetCurrentPosition(&position));
  ASSERT_EQ(S_OK, sink.GetDuration(&duration));
  // The duration is that of the longer input, 5 seconds against 4.
  EXPECT_EQ(50000000, position);
  EXPECT_EQ(position, duration);
  sink.StartRun();
  EXPECT_EQ(0, sink.Position()) << "a new run starts over";

  // The three answers in turn: all the asked capabilities are there (S_OK), none is (E_FAIL), or
  // some are (S_FALSE).
  DWORD caps = AM_SEEKING_CanGetCurrentPos;
  EXPECT_EQ(S_OK, sink.CheckCapabilities(&caps));
  caps = AM_SEEKING_CanSeekAbsolute;
  EXPECT_EQ(E_FAIL, sink.CheckCapabilities(&caps));
  caps = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanGetDuration;
  EXPECT_EQ(S_FALSE, sink.CheckCapabilities(&caps));
  EXPECT_EQ(E_INVALIDARG, sink.SetTimeFormat(&TIME_FORMAT_FRAME));

  EXPECT_EQ(E_POINTER, sink.SetFileName(nullptr, nullptr));
  // This name has exactly 10 characters and just fits. The next one has 21 and is refused, and
  // GetCurFile then still returns the first.
  EXPECT_EQ(S_OK, sink.SetFileName(u"/tmp/a.mp4", nullptr));
  EXPECT_EQ(E_INVALIDARG, sink.SetFileName(u"/tmp/far-too-long.mp4", nullptr));
  LPOLESTR name = nullptr;
  ASSERT_EQ(S_OK, sink.GetCurFile(&name, nullptr));
  EXPECT_EQ(std::u16string(u"/tmp/a.mp4"), std::u16string(name));
  // The name was allocated for the caller, who has to free it with the COM task allocator.
  CoTaskMemFree(name);
}

// ---- filters for the pipelines below --------------------------------------

// Counts and marks every video sample in place.
class CCountingFilter : public CTransInPlaceFilter {
 public:
  CCountingFilter(HRESULT* hr) : CTransInPlaceFilter("counting", nullptr, GUID_NULL, hr) {}
  DECLARE_IUNKNOWN
  HRESULT CheckInputType(const CMediaType* mt) override {
    // Any video subtype will do, so the neighbouring filters settle the format, such as RGB32 when
    // the sink takes nothing else.
    return mt->majortype == MEDIATYPE_Video ? S_OK : S_FALSE;
  }
  HRESULT Transform(IMediaSample* sample) override {
    BYTE* p = nullptr;
    sample->GetPointer(&p);
    // The mark goes into the sample's own buffer. The sink finds it there if the filter passed on
    // the changed data.
    p[0] = 0x5A;
    ++count;
    return S_OK;
  }
  // Written on the streaming thread and read by the test's thread.
  std::atomic<int> count{0};
};

// A renderer that takes one exact kind of type and keeps what it got.
class CPickySink : public vs::dshow::CRendererBase {
 public:
  // A rate of 0 means that the audio format is not checked, which is how the video tests use it.
  CPickySink(const GUID& major, const GUID& subtype, DWORD rate = 0, WORD channels = 0)
      : CRendererBase("picky sink", nullptr, GUID_NULL, nullptr, u"In"),
        major_(major), subtype_(subtype), rate_(rate), channels_(channels) {}
  DECLARE_IUNKNOWN
  HRESULT CheckMediaType(const CMediaType* mt) override {
    if (!(mt->majortype == major_) || !(mt->subtype == subtype_)) return VFW_E_TYPE_NOT_ACCEPTED;
    if (rate_) {
      const WAVEFORMATEX* w = mt->WaveFormat();
      if (!w || w->nSamplesPerSec != rate_ || w->nChannels != channels_ || w->wBitsPerSample != 16)
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    return S_OK;
  }
  HRESULT GetPreferredType(int position, CMediaType* mt) override {
    // With a rate set, the sink offers the one type it accepts, so a converter upstream can learn
    // what to produce. Otherwise it offers nothing and judges what the other side proposes.
    if (position != 0 || !rate_) return VFW_S_NO_MORE_ITEMS;
    *mt = MakePcmType(rate_, channels_, 16);
    return S_OK;
  }
  HRESULT DoRenderSample(IMediaSample* sample) override {
    bytes += sample->GetActualDataLength();
    ++samples;
    BYTE* p = nullptr;
    sample->GetPointer(&p);
    // Overwritten by each sample, so after a run it holds the first byte of the last one.
    first_byte = p[0];
    return S_OK;
  }
  std::atomic<long long> bytes{0};
  std::atomic<int> samples{0};
  std::atomic<int> first_byte{0};

 private:
  GUID major_, subtype_;
  DWORD rate_;
  WORD channels_;
};

// A writer: raw PCM into its file, position through CFileSinkHelper.
constexpr CLSID CLSID_TestPcmWriter = MakeGuid("{0B5D6A51-3A0E-4C7B-9C2F-6E1D2A3B4C5D}");

// The pin writes each sample to the file and reports times and the end of the stream to sink_,
// which works out position and duration. The filter opens the file when it leaves the stopped
// state and closes it on Stop.
class CPcmWriter : public CBaseFilter {
  class Pin : public CRenderedInputPin {
   public:
    Pin(CPcmWriter* owner, HRESULT* hr) : CRenderedInputPin("pcm writer input", owner, &owner->lock_, hr, u"Input"), owner_(owner) {}
    HRESULT CheckMediaType(const CMediaType* mt) override {
      return mt->majortype == MEDIATYPE_Audio && mt->subtype == MEDIASUBTYPE_PCM ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT CompleteConnect(IPin* peer) override {
      // The length comes from the connected output pin, so the sink knows its duration before any
      // data flows.
      owner_->sink_.SetInputConnected(0, true, CFileSinkHelper::UpstreamDuration(peer));
      return CRenderedInputPin::CompleteConnect(peer);
    }
    HRESULT BreakConnect() override {
      owner_->sink_.SetInputConnected(0, false, 0);
      return CRenderedInputPin::BreakConnect();
    }
    HRESULT Receive(IMediaSample* sample) override {
      HRESULT hr = CRenderedInputPin::Receive(sample);
      // The base decides first whether the sample may be taken. Anything but S_OK, S_FALSE
      // included, goes back unchanged and nothing is written.
      if (hr != S_OK) return hr;
      BYTE* p = nullptr;
      sample->GetPointer(&p);
      if (!owner_->file_ || std::fwrite(p, 1, static_cast<size_t>(sample->GetActualDataLength()), owner_->file_) !=
                                static_cast<size_t>(sample->GetActualDataLength()))
        return E_FAIL;  // an output that cannot be written is an error
      REFERENCE_TIME start = 0, end = 0;
      // Reported after the write succeeded, so the position does not run ahead of the file. A
      // sample without times is written but leaves the position where it was.
      if (SUCCEEDED(sample->GetTime(&start, &end))) owner_->sink_.SampleWritten(0, end);
      return S_OK;
    }
    HRESULT EndOfStream() override {
      // The sink hears of the end before the base does, because the base's handling leads to the
      // completion event. Whoever waits for that event then finds the position equal to the
      // duration.
      owner_->sink_.EndOfStream(0);
      return CRenderedInputPin::EndOfStream();
    }

   private:
    CPcmWriter* owner_;
  };

 public:
  CPcmWriter() : CBaseFilter("pcm writer", nullptr, &lock_, CLSID_TestPcmWriter), sink_(GetOwner(), 1), pin_(this, nullptr) {}
  ~CPcmWriter() override { Close(); }
  DECLARE_IUNKNOWN
  static HRESULT Create(IUnknown* outer, REFIID iid, void** object) {
    return HandOutNew(new CPcmWriter(), S_OK, iid, object);
  }
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
    // These two interfaces belong to sink_: one sets the file name, the other reports position and
    // duration. The remaining ones are the base filter's.
    if (iid == IID_IFileSinkFilter || iid == IID_IMediaSeeking) return sink_.NonDelegatingQueryInterface(iid, object);
    return CBaseFilter::NonDelegatingQueryInterface(iid, object);
  }
  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override { return n == 0 ? &pin_ : nullptr; }
  HRESULT Pause() override {
    CAutoLock lock(&lock_);
    // Opening with "wb" empties the file, so it must happen when coming from the stopped state and
    // not when a running graph is paused. It precedes the base's Pause, so the file is there
    // before samples arrive.
    if (m_State == State_Stopped) {
      file_ = std::fopen(vs::Utf16ToUtf8(sink_.FileName()).c_str(), "wb");
      if (!file_) return E_FAIL;
      sink_.StartRun();
    }
    return CBaseFilter::Pause();
  }
  HRESULT Stop() override {
    CAutoLock lock(&lock_);
    HRESULT hr = CBaseFilter::Stop();
    Close();
    return hr;
  }

 private:
  // Clearing file_ makes a second call harmless, as when the destructor runs after Stop.
  void Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
  }
  CCritSec lock_;
  CFileSinkHelper sink_;
  Pin pin_;
  std::FILE* file_ = nullptr;
};

HRESULT TestWriterClassObject(REFCLSID, REFIID iid, void** object) {
  // Static, so the factory outlives the references handed out to callers. The class ID is ignored
  // because the function is registered for one class.
  static vs::ProcessClassFactory factory(&CPcmWriter::Create);
  return factory.QueryInterface(iid, object);
}

// ---- pipelines ---------------------------------------------------------------

class PipelineTest : public ::testing::Test {
 protected:
  // Builds a fresh graph on a file with 2 seconds of 160 x 120 video at 10 frames a second, which
  // gives 20 frames, and a 48 kHz tone in 16-bit PCM. The tests' expected counts and byte totals
  // follow from these numbers.
  void SetUp() override {
    file_ = dir_.File("av.mkv");
    ASSERT_TRUE(MakeMedia(file_, TestVideo(2, 160, 120, 10) + TestTone(2, 48000) +
                                     "-c:v libx264 -pix_fmt yuv420p -c:a pcm_s16le -shortest"));
    ASSERT_EQ(S_OK, vs::dshow::Create(CLSID_FilterGraph, graph_.Put()));
    // No clock: the data runs as fast as it can, as when encoding.
    ASSERT_EQ(S_OK, graph_.As<IMediaFilter>()->SetSyncSource(nullptr));
    ASSERT_EQ(S_OK, graph_->AddSourceFilter(U16(file_).c_str(), u"Source", source_.Put()));
  }
  ComPtr<IPin> SourcePin(const char16_t* name) {
    ComPtr<IPin> pin;
    // An ASSERT would not compile here, as it returns without a value.
    EXPECT_EQ(S_OK, source_->FindPin(name, pin.Put()));
    return pin;
  }
  ComPtr<IPin> InputOf(IBaseFilter* filter) {
    ComPtr<IEnumPins> pins;
    filter->EnumPins(pins.Put());
    IPin* pin = nullptr;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
      // Adopt takes over the reference that Next handed out, so pins that are passed over are
      // released as the loop goes on.
      ComPtr<IPin> held = ComPtr<IPin>::Adopt(pin);
      PIN_DIRECTION dir;
      held->QueryDirection(&dir);
      if (dir == PINDIR_INPUT) return held;
    }
    return nullptr;
  }
  // Runs the graph until its completion event, for at most 10 seconds, and returns the seconds it
  // took. The graph is not stopped here, so a test that needs files closed has to call Stop
  // itself.
  double PlayClockless() {
    auto start = Clock::now();
    auto control = graph_.As<IMediaControl>();
    EXPECT_TRUE(SUCCEEDED(control->Run()));
    LONG code = 0;
    EXPECT_EQ(S_OK, graph_.As<IMediaEvent>()->WaitForCompletion(10000, &code));
    EXPECT_EQ(EC_COMPLETE, code);
    double took = std::chrono::duration<double>(Clock::now() - start).count();
    return took;
  }
  TempFolder dir_;
  std::string file_;
  ComPtr<IGraphBuilder> graph_;
  ComPtr<IBaseFilter> source_;
};

TEST_F(PipelineTest, InPlaceFilterSeesEveryFrameThroughTheCaptureGraphBuilder) {
  HRESULT hr = S_OK;
  auto* counter = new CCountingFilter(&hr);
  ComPtr<IBaseFilter> counting;
  // The reference goes to counting, which keeps the filter alive. counter stays as a plain pointer
  // for reading the count after the run.
  ASSERT_EQ(S_OK, HandOutNew(counter, hr, IID_IBaseFilter, counting.PutVoid()));
  ASSERT_EQ(S_OK, graph_->AddFilter(counting.Get(), u"Counter"));
  auto* picky = new CPickySink(MEDIATYPE_Video, MEDIASUBTYPE_RGB32);
  ComPtr<IBaseFilter> sink;
  ASSERT_EQ(S_OK, HandOutNew(picky, S_OK, IID_IBaseFilter, sink.PutVoid()));
  ASSERT_EQ(S_OK, graph_->AddFilter(sink.Get(), u"Sink"));

  ComPtr<ICaptureGraphBuilder2> builder;
  ASSERT_EQ(S_OK, vs::dshow::Create(CLSID_CaptureGraphBuilder2, builder.Put()));
  ASSERT_EQ(S_OK, builder->SetFiltergraph(graph_.Get()));
  ASSERT_EQ(S_OK, builder->RenderStream(nullptr, &MEDIATYPE_Video, source_.Get(), counting.Get(), sink.Get()));
  PlayClockless();
  EXPECT_EQ(20, counter->count);
  EXPECT_EQ(20, picky->samples);
  EXPECT_EQ(0x5A, picky->first_byte) << "the sample passed through in place";
}

TEST_F(PipelineTest, ConnectInsertsTheColourSpaceConverter) {
  auto* picky = new CPickySink(MEDIATYPE_Video, MEDIASUBTYPE_UYVY);
  ComPtr<IBaseFilter> sink;
  ASSERT_EQ(S_OK, HandOutNew(picky, S_OK, IID_IBaseFilter, sink.PutVoid()));
  ASSERT_EQ(S_OK, graph_->AddFilter(sink.Get(), u"Sink"));
  // The direct attempt has to fail, as proof that the source offers no UYVY by itself and the
  // connection below needs a converter.
  EXPECT_TRUE(FAILED(graph_->ConnectDirect(SourcePin(u"Video").Get(), InputOf(sink.Get()).Get(), nullptr)));
  ASSERT_EQ(S_OK, graph_->Connect(SourcePin(u"Video").Get(), InputOf(sink.Get()).Get()));
  ComPtr<IBaseFilter> converter;
  EXPECT_EQ(S_OK, graph_->FindFilterByName(u"Color Space Converter", converter.Put()));
  PlayClockless();
  EXPECT_EQ(20, picky->samples);
  // UYVY takes 2 bytes per pixel: 20 frames of 38,400 bytes make 768,000.
  EXPECT_EQ(20LL * 160 * 120 * 2, picky->bytes);
}

TEST_F(PipelineTest, ConnectInsertsTheAudioConverter) {
  auto* picky = new CPickySink(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, 22050, 1);
  ComPtr<IBaseFilter> sink;
  ASSERT_EQ(S_OK, HandOutNew(picky, S_OK, IID_IBaseFilter, sink.PutVoid()));
  ASSERT_EQ(S_OK, graph_->AddFilter(sink.Get(), u"Sink"));
  ASSERT_EQ(S_OK, graph_->Connect(SourcePin(u"Audio").Get(), InputOf(sink.Get()).Get()));
  ComPtr<IBaseFilter> converter;
  EXPECT_EQ(S_OK, graph_->FindFilterByName(u"Audio Format Converter", converter.Put()));
  PlayClockless();
  // Two seconds of 22,050 mono samples at 2 bytes each are 88,200 bytes. The 3 percent leave room
  // for what resampling and the encoded length add or drop at the ends.
  EXPECT_NEAR(2.0 * 22050 * 2, static_cast<double>(picky->bytes), 2.0 * 22050 * 2 * 0.03);
}

TEST_F(PipelineTest, WriterReachesItsDurationThroughTheCaptureGraphBuilder) {
  // The builder creates the writer from its class ID, so the class has to be registered before
  // SetOutputFileName.
  vs::RegisterBuiltinClass(CLSID_TestPcmWriter, &TestWriterClassObject);
  ComPtr<ICaptureGraphBuilder2> builder;
  ASSERT_EQ(S_OK, vs::dshow::Create(CLSID_CaptureGraphBuilder2, builder.Put()));
  ASSERT_EQ(S_OK, builder->SetFiltergraph(graph_.Get()));
  std::string out = dir_.File("out.pcm");
  ComPtr<IBaseFilter> writer;
  ComPtr<IFileSinkFilter> file_sink;
  ASSERT_EQ(S_OK, builder->SetOutputFileName(&CLSID_TestPcmWriter, U16(out).c_str(), writer.Put(), file_sink.Put()));
  ASSERT_EQ(S_OK, builder->RenderStream(nullptr, &MEDIATYPE_Audio, source_.Get(), nullptr, writer.Get()));
  PlayClockless();
  LONGLONG position = 0, duration = 0;
  auto seeking = graph_.As<IMediaSeeking>();
  ASSERT_EQ(S_OK, seeking->GetCurrentPosition(&position));
  ASSERT_EQ(S_OK, writer.As<IMediaSeeking>()->GetDuration(&duration));
  EXPECT_NEAR(2.0, duration / 1e7, 0.05);
  EXPECT_EQ(duration, position) << "the graph reports the writer's position: done";
  // Stop makes the writer close its file, which flushes the buffered bytes. The size must not be
  // read before that.
  EXPECT_EQ(S_OK, graph_.As<IMediaControl>()->Stop());
  // Two seconds of 48 kHz mono at 2 bytes a sample are 192,000 bytes, give or take 2 percent, or
  // 3,840.
  EXPECT_NEAR(2.0 * 48000 * 2, static_cast<double>(ReadBytes(out).size()), 48000 * 2 * 2 * 0.02);
  vs::UnregisterBuiltinClass(CLSID_TestPcmWriter);
}

}  // namespace
