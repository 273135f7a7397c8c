// The writer filter on the media graph's base kit, fed by two encoder
// stand-ins whose streaming threads deliver real libx264 and AAC samples.
#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/utf.h"
#include "com/creation.h"
#include "dshow/errors.h"
#include "dshow/guids.h"
#include "encoder_source.h"
#include "mp4_box_dump.h"
#include "mp4mux/filter/mux_writer_filter.h"
#include "test_support.h"

namespace boxwright::test {
namespace {

constexpr DWORD kCanGetCurrentPos = 0x08;

// Owns one reference to each filter, both given back in the destructor. The graph is a member, so
// it is destroyed only after the destructor body has taken both filters out of it.
struct Filters {
  IBaseFilter* mux = nullptr;
  EncoderSource* source = nullptr;
  EventGraph graph;

  // Uses EXPECT because googletest's ASSERT macros return from the function, which a constructor
  // does not allow. The reference taken with NonDelegatingAddRef is the one the destructor gives
  // back.
  explicit Filters(std::vector<StreamPlan> plans) {
    EXPECT_EQ(CMpeg4MuxWriter::Create(nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&mux)), S_OK);
    HRESULT hr = S_OK;
    source = new EncoderSource(std::move(plans), &hr);
    EXPECT_EQ(hr, S_OK);
    source->NonDelegatingAddRef();
    mux->JoinFilterGraph(&graph, u"mux");
    source->JoinFilterGraph(&graph, u"source");
  }
  // Works after any outcome, including a test that never connected or never ran. Streaming stops
  // first, then both ends of each link are disconnected, since disconnecting one pin does not tell
  // its peer. The filters leave the graph before the last references go.
  ~Filters() {
    mux->Stop();
    source->Stop();
    for (int i = 0; i < source->GetPinCount(); ++i) source->Output(i)->Disconnect();
    for (int i = 0; i < 2; ++i) Pin(i)->Disconnect();
    mux->JoinFilterGraph(nullptr, nullptr);
    source->JoinFilterGraph(nullptr, nullptr);
    source->NonDelegatingRelease();
    mux->Release();
  }
  CMpeg4MuxWriter* Mux() { return static_cast<CMpeg4MuxWriter*>(mux); }
  // The pointer is borrowed: callers here never release it.
  IPin* Pin(int i) { return Mux()->GetPin(i); }
  // Pairs output i with writer pin i and returns the first failure. With a single stream plan only
  // pin 0 is connected and pin 1 stays open. The null media type leaves the pins to agree on one.
  HRESULT ConnectAll() {
    for (int i = 0; i < source->GetPinCount(); ++i) {
      HRESULT hr = source->Output(i)->Connect(Pin(i), nullptr);
      if (FAILED(hr)) return hr;
    }
    return S_OK;
  }
  // The result tells only whether the name was accepted. A path in a missing folder still gives
  // S_OK here, and the failure shows during the run.
  HRESULT SetName(const std::string& path) {
    IFileSinkFilter* sink = nullptr;
    mux->QueryInterface(IID_IFileSinkFilter, reinterpret_cast<void**>(&sink));
    HRESULT hr = sink->SetFileName(vs::Utf8ToUtf16(path).c_str(), nullptr);
    sink->Release();
    return hr;
  }
  // Returns a borrowed pointer, valid as long as the filter lives. Callers must not release it.
  IMediaSeeking* Seeking() {
    IMediaSeeking* seeking = nullptr;
    mux->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking));
    seeking->Release();  // the filter keeps it alive
    return seeking;
  }
  // The writer is paused and run before the source, so it is ready when the source's threads begin
  // to deliver. A failed ASSERT leaves only this function, and the calling test goes on.
  void Start() {
    graph.Clear();
    ASSERT_EQ(mux->Pause(), S_OK);
    ASSERT_EQ(source->Pause(), S_OK);
    ASSERT_EQ(mux->Run(0), S_OK);
    ASSERT_EQ(source->Run(0), S_OK);
  }
  // Stops the way a graph does: the writer (downstream) first.
  HRESULT StopAll() {
    // Only the writer's result is returned, because that is where a failed output shows. The
    // source's own result is dropped.
    HRESULT hr = mux->Stop();
    source->Stop();
    return hr;
  }
  // One whole run: start, wait for completion, stop.
  void RunToCompletion() {
    Start();
    ASSERT_TRUE(graph.WaitFor(EC_COMPLETE, 60000));
    ASSERT_EQ(StopAll(), S_OK);
  }
};

// Fields not set here keep the EncodeOptions defaults. BothStreams reads size and rates back from
// the encoded streams, so media types and samples agree.
EncodeOptions FilterOptions() {
  EncodeOptions o;
  o.width = 320;
  o.height = 240;
  o.seconds = 2.0;
  return o;
}

// Index 0 is video and index 1 audio, matching the writer pins in ConnectAll. Durations are in 100
// ns units, so 30 fps gives 10000000 / 30 = 333333. The plans point into s, which must outlive
// them.
std::vector<StreamPlan> BothStreams(const EncodedStreams& s) {
  return {{X264Type(s.options.width, s.options.height, 10000000 / s.options.fps), &s.video},
          {AacType(s.options.sample_rate, s.options.channels), &s.audio}};
}

// Audio is counted against aac_frames, not s.audio, since one delivered packet can hold several
// AAC frames while the file's table lists single frames. The null checks are ASSERTs because the
// next lines dereference the track.
void ExpectGoodFile(const std::string& path, const EncodedStreams& s, bool audio) {
  Mp4Dump dump;
  std::string err;
  ASSERT_TRUE(dump.LoadFile(path, &err)) << err;
  EXPECT_EQ(dump.TopLevelTypes(), (std::vector<std::string>{"ftyp", "moov", "wide", "mdat"}));
  EXPECT_EQ(dump.CheckChunkOffsets(), "") << dump.Describe();
  ASSERT_NE(dump.Track("vide"), nullptr);
  EXPECT_EQ(dump.Track("vide")->sizes.size(), s.video.size());
  if (audio) {
    ASSERT_NE(dump.Track("soun"), nullptr);
    EXPECT_EQ(dump.Track("soun")->sizes.size(), s.aac_frames.size());
  } else {
    EXPECT_EQ(dump.Track("soun"), nullptr);
  }
  EXPECT_EQ(DecodeErrors(path), "");
}

TEST(MuxFilter, TwoStreamingThreadsWriteAWholeFileAndPositionReachesDuration) {
  const auto& s = Encode(FilterOptions());
  TempDir dir;
  std::string path = dir.File("out.mp4");
  // Video runs ahead and ends first; the audio tail keeps arriving after it.
  auto plans = BothStreams(s);
  // The plans are changed before the fixture copies them, and only the audio entry is slowed.
  plans[1].delay_every = 5;
  plans[1].delay_ms = 3;
  Filters f(plans);
  ASSERT_EQ(f.ConnectAll(), S_OK);
  ASSERT_EQ(f.SetName(path), S_OK);
  f.Start();
  ASSERT_TRUE(f.graph.WaitFor(EC_COMPLETE, 60000));
  // Before Stop: every queued sample is written and the position is at the end.
  LONGLONG position = -1, duration = -2;
  // The starting values differ (-1 and -2), so the equality below cannot hold by accident when
  // neither call writes its output.
  EXPECT_EQ(f.Seeking()->GetCurrentPosition(&position), S_OK);
  EXPECT_EQ(f.Seeking()->GetDuration(&duration), S_OK);
  EXPECT_EQ(position, duration);
  EXPECT_EQ(duration, std::max(s.video_end(), s.audio_end()));
  // The pins are 0 and 1. Index 2 is expected to be true once both streams have ended.
  EXPECT_TRUE(f.Mux()->IsEndOfStream(2));
  // Two pins reach their end, yet the graph must get a single completion event.
  EXPECT_EQ(f.graph.Count(EC_COMPLETE), 1);
  EXPECT_FALSE(FileExists(path)) << "the file appears only once complete";
  ASSERT_EQ(f.StopAll(), S_OK);
  ExpectGoodFile(path, s, true);
  auto streams = ProbeStreams(path, nullptr);
  ASSERT_EQ(streams.size(), 2u);
  EXPECT_NEAR(std::atof(streams[0]["duration"].c_str()), std::atof(streams[1]["duration"].c_str()), 0.1);
}

TEST(MuxFilter, OneConnectedPinWritesAVideoOnlyFile) {
  const auto& s = Encode(FilterOptions());
  TempDir dir;
  std::string path = dir.File("video.mp4");
  // Pin 1 stays unconnected, so completion also shows that the writer does not wait for an audio
  // stream that will never come.
  Filters f({BothStreams(s)[0]});
  ASSERT_EQ(f.ConnectAll(), S_OK);
  ASSERT_EQ(f.SetName(path), S_OK);
  f.RunToCompletion();
  ExpectGoodFile(path, s, false);
}

TEST(MuxFilter, FailedOutputIsAnErrorAndTheNextRunWritesItsFile) {
  const auto& s = Encode(FilterOptions());
  TempDir dir;
  Filters f(BothStreams(s));
  ASSERT_EQ(f.ConnectAll(), S_OK);
  // An output that cannot be opened.
  ASSERT_EQ(f.SetName(dir.File("no-such-folder/out.mp4")), S_OK);
  f.Start();
  // The missing folder comes to light only while running. The event's first parameter carries the
  // HRESULT.
  ASSERT_TRUE(f.graph.WaitFor(EC_ERRORABORT, 30000));
  EXPECT_TRUE(FAILED(static_cast<HRESULT>(f.graph.Param1Of(EC_ERRORABORT))));
  // Stop must report the failure as well, for a caller that did not watch the events.
  EXPECT_TRUE(FAILED(f.StopAll()));
  EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{});
  // The same filter, a good name: a whole file.
  std::string path = dir.File("second.mp4");
  ASSERT_EQ(f.SetName(path), S_OK);
  // The failed run must leave no error behind in the filter, or this run would fail too.
  f.RunToCompletion();
  ExpectGoodFile(path, s, true);
  // A third run under the same name replaces the file.
  f.RunToCompletion();
  ExpectGoodFile(path, s, true);
  // One entry after three runs means that no temporary file is left beside the result.
  EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"second.mp4"});
}

TEST(MuxFilter, StopBeforeAnySampleCreatesNoFile) {
  const auto& s = Encode(FilterOptions());
  TempDir dir;
  Filters f(BothStreams(s));
  ASSERT_EQ(f.ConnectAll(), S_OK);
  ASSERT_EQ(f.SetName(dir.File("none.mp4")), S_OK);
  // Only the writer is paused. The source never starts, so no sample arrives, and such an empty
  // run must still stop with S_OK.
  ASSERT_EQ(f.mux->Pause(), S_OK);
  ASSERT_EQ(f.mux->Stop(), S_OK);
  EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{});
}

TEST(MuxFilter, FileNameLimits) {
  Filters f({});
  IFileSinkFilter* sink = nullptr;
  ASSERT_EQ(f.mux->QueryInterface(IID_IFileSinkFilter, reinterpret_cast<void**>(&sink)), S_OK);
  // Starts as a value that is not null, so the null check below proves that the call wrote it.
  LPOLESTR name = reinterpret_cast<LPOLESTR>(1);
  EXPECT_EQ(sink->GetCurFile(&name, nullptr), S_OK);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(sink->SetFileName(nullptr, nullptr), E_POINTER);
  // 260 characters is the longest name accepted and 261 the first one refused.
  std::u16string exact(260, u'a'), too_long(261, u'b');
  EXPECT_EQ(sink->SetFileName(exact.c_str(), nullptr), S_OK);
  // Too long is a failure (not the success code 206), and the name stays.
  EXPECT_EQ(sink->SetFileName(too_long.c_str(), nullptr), HResultFromWin32(206));
  AM_MEDIA_TYPE mt;
  // Set beforehand so that GUID_NULL below shows the call cleared the type.
  mt.majortype = MEDIATYPE_Video;
  ASSERT_EQ(sink->GetCurFile(&name, &mt), S_OK);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::u16string(name), exact);
  EXPECT_EQ(mt.majortype, GUID_NULL);
  CoTaskMemFree(name);
  EXPECT_EQ(sink->GetCurFile(nullptr, nullptr), E_POINTER);
  sink->Release();
}

TEST(MuxFilter, AcceptedMediaTypes) {
  EncodeOptions o = FilterOptions();
  const auto& s = Encode(o);
  Filters f({});
  IPin* pin0 = f.Pin(0);
  CMediaType h264 = X264Type(320, 240, 333333);
  h264.subtype = MEDIASUBTYPE_H264;
  CMediaType short_block = X264Type(320, 240, 333333);
  // Keeps just the first 20 bytes of a valid block, so the type still announces a video header
  // that the data is too short to hold.
  short_block.SetFormat(short_block.Format(), 20);
  CMediaType foreign_format = X264Type(320, 240, 333333);
  // Subtype and bytes stay right. Only the format type disagrees with them.
  foreign_format.formattype = FORMAT_WaveFormatEx;
  CMediaType pcm = MakePcmType(44100, 2, 16);
  CMediaType v2;
  v2.majortype = MEDIATYPE_Video;
  v2.subtype = MEDIASUBTYPE_X264;
  v2.formattype = FORMAT_VideoInfo2;
  VIDEOINFOHEADER2 vih2{};
  vih2.bmiHeader.biWidth = 640;
  vih2.bmiHeader.biHeight = 360;
  vih2.AvgTimePerFrame = 400000;
  v2.SetFormat(&vih2, sizeof vih2);
  // A null type stands for the plain X264 type, which is declared after the table and put in by
  // the loop.
  const std::pair<const char*, std::pair<const CMediaType*, HRESULT>> cases[] = {
      {"X264 video", {nullptr, S_OK}},
      {"H264 subtype refused", {&h264, S_FALSE}},
      {"short format block refused", {&short_block, S_FALSE}},
      {"foreign format type refused", {&foreign_format, S_FALSE}},
      {"PCM audio refused", {&pcm, S_FALSE}},
      {"VideoInfo2 accepted", {&v2, S_OK}},
  };
  CMediaType x264 = X264Type(320, 240, 333333);
  for (const auto& [name, c] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(pin0->QueryAccept(c.first ? c.first : &x264), c.second);
  }
  // The same structure is parsed into twice, first from video and then from AAC, so the later
  // checks also show that the second call replaces the kind.
  MuxPinFormat format;
  ASSERT_TRUE(CMpeg4MuxInputPin::ParseMediaType(v2, &format));
  EXPECT_EQ(format.width, 640u);
  EXPECT_EQ(format.height, 360u);
  EXPECT_EQ(format.frame_duration, 400000);
  CMediaType aac = AacType(48000, 1);
  ASSERT_TRUE(CMpeg4MuxInputPin::ParseMediaType(aac, &format));
  EXPECT_EQ(format.kind, MuxMediaKind::kAudio);
  EXPECT_EQ(format.object_type, 2u);
  EXPECT_EQ(format.sample_rate, 48000u);

  // With a video stream on pin 0, pin 1 takes audio but no second video.
  Filters g(BothStreams(s));
  // Pin 0 took this same video type above, so pin 1's refusal depends on what the other pin
  // already holds.
  ASSERT_EQ(g.source->Output(0)->Connect(g.Pin(0), nullptr), S_OK);
  EXPECT_EQ(g.Pin(1)->QueryAccept(&x264), S_FALSE);
  EXPECT_EQ(g.Pin(1)->QueryAccept(&aac), S_OK);
}

TEST(MuxFilter, ReportsPositionsButDoesNotSeek) {
  Filters f({});
  IMediaSeeking* seeking = f.Seeking();
  struct Case {
    DWORD caps;
    HRESULT expect;
  };
  // S_OK means that all requested bits are supported, S_FALSE some and E_FAIL none. 0x09 is 0x08
  // plus the unsupported 0x01, hence S_FALSE, and asking for nothing succeeds.
  for (auto c : {Case{kCanGetCurrentPos, S_OK}, Case{0x01, E_FAIL}, Case{0x09, S_FALSE}, Case{0, S_OK}}) {
    // A copy, because the call may change the mask and the failure message needs the original.
    DWORD caps = c.caps;
    EXPECT_EQ(seeking->CheckCapabilities(&caps), c.expect) << c.caps;
  }
  DWORD caps = 0;
  EXPECT_EQ(seeking->GetCapabilities(&caps), S_OK);
  // 0x28 is 0x08 (current position) plus 0x20 (duration), with no seeking bit.
  EXPECT_EQ(caps, 0x28u);
  LONGLONG duration = -1;
  EXPECT_EQ(seeking->GetDuration(&duration), S_OK);
  EXPECT_EQ(duration, 0);
  EXPECT_EQ(seeking->IsFormatSupported(&TIME_FORMAT_MEDIA_TIME), S_OK);
  EXPECT_EQ(seeking->IsFormatSupported(&TIME_FORMAT_FRAME), S_FALSE);
  EXPECT_EQ(seeking->SetTimeFormat(&TIME_FORMAT_FRAME), E_INVALIDARG);
  EXPECT_TRUE(FAILED(seeking->SetPositions(nullptr, 0, nullptr, 0)));
  // The pins answer with the filter's seeking.
  IMediaSeeking* from_pin = nullptr;
  ASSERT_EQ(f.Pin(1)->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&from_pin)), S_OK);
  EXPECT_EQ(from_pin, seeking);
  from_pin->Release();
  // Property pages: the one page's class.
  ISpecifyPropertyPages* pages = nullptr;
  ASSERT_EQ(f.mux->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&pages)), S_OK);
  CAUUID list{};
  ASSERT_EQ(pages->GetPages(&list), S_OK);
  ASSERT_EQ(list.cElems, 1u);
  EXPECT_EQ(list.pElems[0], CLSID_Mpeg4MuxPropertyPage);
  // The array comes from the callee, and the caller frees it with the task allocator.
  CoTaskMemFree(list.pElems);
  pages->Release();
  EXPECT_EQ(f.Mux()->GetPin(2), nullptr);
  LPOLESTR vendor = nullptr;
  EXPECT_EQ(f.mux->QueryVendorInfo(&vendor), E_NOTIMPL);
}

}  // namespace
}  // namespace boxwright::test
