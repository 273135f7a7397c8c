// The three transcoder classes as a client drives them by member name:
// created by ProgID from a registry filled by the registration tool, each
// file's properties taken from the media analysis and put on the object,
// three ranges of three different files appended end to end, then a
// blocking Run. The files are checked with ffmpeg's own tools.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/message_pump.h"
#include "base/paths.h"
#include "com/creation.h"
#include "dshow/tests/test_media.h"
#include "interfaces/all.h"
#include "late_bound.h"
#include "registry/scoped_registry.h"
#include "testing/graph_testing.h"
#include "testing/module_registration.h"

namespace {

using namespace vs::testing;

// How each class is reached, and what its output holds.
struct Output {
  const char* name;          // the class's ProgID without "Vidrune."
  const char* set_encoding;  // its member that builds the output
  const char* extension;
  double frame_rate;     // asked of InitEncoding...
  double expected_rate;  // ...and what the file gets
  int sample_rate, expected_sample_rate;
  const char* video_codec;  // as ffprobe names them
  const char* audio_codec;
};

void PrintTo(const Output& o, std::ostream* out) { *out << o.name; }

const Output kOutputs[] = {
    {"WMVTranscoding", "SetWMVEncoding", "wmv", 25.0, 25.0, 44100, 44100, "wmv2", "wmav2"},
    // Rates outside 1 to 100 frames a second become 24; FLV sound is at
    // 22050 or 44100 Hz.
    {"FLVTranscoding", "SetFLVEncoding", "flv", 100.5, 24.0, 32000, 22050, "flv1", "mp3"},
    {"MP4Transcoding", "SetMP4Encoding", "mp4", 1.0, 24.0, 48001, 48000, "h264", "aac"},
};

// Three sources of different containers, and the range taken from each.
struct Source {
  const char* name;
  std::string ffmpeg;
  int start, end;  // ms
};

const std::string kTone = TestTone(3);
const Source kSources[] = {
    {"first.mp4", TestVideo(3) + kTone + "-c:v libx264 -pix_fmt yuv420p -c:a aac", 500, 2000},
    {"second.avi", "-f lavfi -i smptebars=size=160x120:rate=25:duration=3 " + kTone + "-c:v mjpeg -c:a pcm_s16le", 0,
     1000},
    {"third.mkv", "-f lavfi -i testsrc=size=160x120:rate=25:duration=3 " + kTone + "-c:v mpeg4 -c:a libvorbis", 1000,
     2500},
};
constexpr int kSummedLength = 1500 + 1000 + 1500;

class TranscoderClient : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    registry_ = std::make_unique<vs::ScopedRegistry>();
    for (const char* module : {"Vidrune.so", "VarnothEncoders.so", "Boxwright.so"})
      ASSERT_TRUE(RegisterProgramModule(module)) << module;
    folder_ = std::make_unique<TempFolder>();
  }
  static void TearDownTestSuite() {
    folder_.reset();
    registry_.reset();
  }

  static ComPtr<IDispatch> Create(const std::string& name) {
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(vs::Utf8ToUtf16("Vidrune." + name).c_str(), &clsid), S_OK) << name;
    ComPtr<IDispatch> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, object.PutVoid()), S_OK) << name;
    return object;
  }

  static std::string Made(const Source& s) {
    std::string path = folder_->File(s.name);
    if (!vs::FileExists(path)) {
      EXPECT_TRUE(MakeMedia(path, s.ffmpeg)) << s.name;
    }
    return path;
  }

  // The output settings, then each source: its properties as the media
  // analysis reports them, its video range and its audio range. Ranges that
  // end where they start, or before, are refused on the way.
  static void Describe(const LateBound& t, const Output& o, const std::string& output) {
    t.Put("VideoKBitrate", vs::Variant::I4(500));
    t.Put("AudioKBitrate", vs::Variant::I4(64));
    t.Put("SecondsPerKeyframe", vs::Variant::I4(1));
    EXPECT_EQ(t.CallLong("SetVideoEncoder", {vs::Variant::Utf8("WMV2")}), 1);
    EXPECT_EQ(t.CallLong("InitEncoding", {vs::Variant::Utf8(output), vs::Variant::R8(o.frame_rate),
                                          vs::Variant::I4(160), vs::Variant::I4(120), vs::Variant::I4(o.sample_rate),
                                          vs::Variant::I4(6), vs::Variant::I4(24)}),
              1);
    for (const Source& s : kSources) AddSource(t, s);
  }

  // A source's properties as the media analysis reports them, then its
  // video range and its audio range, appended after those already added.
  static void AddSource(const LateBound& t, const Source& s) {
    ComPtr<IDispatch> analysis = Create("MediaAnalysis");
    LateBound a(analysis.Get());
    const std::string path = Made(s);
    ASSERT_EQ(a.CallLong("OpenFile", {vs::Variant::Utf8(path)}), 1) << s.name;
    for (const char* property : {"MediaFormat", "MediaType", "PlayTime", "VideoDecoder", "AudioDecoder", "VideoWidth",
                                 "VideoHeight", "SamplesPerSec", "Channels", "BitsPerSample", "FileSize"})
      t.Put(property, a.Get(property));
    t.Put("FrameRate", a.Get("FrameRate"));
    const auto path_arg = vs::Variant::Utf8(path);
    EXPECT_EQ(t.CallLong("AddVideoSourceFile", {path_arg, vs::Variant::I4(s.start), vs::Variant::I4(s.start)}), 0);
    EXPECT_EQ(t.CallLong("AddVideoSourceFile", {path_arg, vs::Variant::I4(s.end), vs::Variant::I4(s.start)}), 0);
    EXPECT_EQ(t.CallLong("AddVideoSourceFile", {path_arg, vs::Variant::I4(s.start), vs::Variant::I4(s.end)}), 1);
    EXPECT_EQ(t.CallLong("AddAudioSourceFile", {path_arg, vs::Variant::I4(s.end), vs::Variant::I4(s.end - 1)}), 0);
    EXPECT_EQ(t.CallLong("AddAudioSourceFile", {path_arg, vs::Variant::I4(s.start), vs::Variant::I4(s.end)}), 1);
  }

  static std::unique_ptr<vs::ScopedRegistry> registry_;
  static std::unique_ptr<TempFolder> folder_;
};
std::unique_ptr<vs::ScopedRegistry> TranscoderClient::registry_;
std::unique_ptr<TempFolder> TranscoderClient::folder_;

class TranscoderOutputs : public TranscoderClient, public ::testing::WithParamInterface<Output> {};

TEST_P(TranscoderOutputs, ThreeRangesEndToEndDecodeWithTheSummedLength) {
  const Output& o = GetParam();
  const std::string output = folder_->File(std::string("out.") + o.extension);
  ComPtr<IDispatch> object = Create(o.name);
  LateBound t(object.Get());
  EXPECT_EQ(t.CallLong(o.set_encoding), 0) << "nothing to encode yet";
  Describe(t, o, output);
  ASSERT_EQ(t.CallLong(o.set_encoding), 1);
  EXPECT_EQ(t.Long("Duration"), kSummedLength);
  ASSERT_EQ(t.CallLong("Run"), 1);
  EXPECT_EQ(t.CallLong("Stop"), o.name == std::string("MP4Transcoding") ? 0 : 1) << "the encode has ended";

  std::string errors;
  EXPECT_TRUE(RunCommand("ffmpeg -nostdin -v error -i '" + output + "' -f null - 2>&1", &errors));
  EXPECT_EQ(errors, "") << "decodes without a message";
  const std::string video =
      Probe(output, "-select_streams v:0 -show_entries stream=codec_name,width,height,r_frame_rate");
  const std::string audio = Probe(output, "-select_streams a:0 -show_entries stream=codec_name,sample_rate");
  EXPECT_NE(video.find(std::string("codec_name=") + o.video_codec), std::string::npos) << video;
  EXPECT_NE(audio.find(std::string("codec_name=") + o.audio_codec), std::string::npos) << audio;
  EXPECT_EQ(ProbeNumber(video, "width"), 160);
  EXPECT_EQ(ProbeNumber(video, "height"), 120);
  EXPECT_NEAR(ProbeNumber(video, "r_frame_rate"), o.expected_rate, 0.01);
  EXPECT_EQ(ProbeNumber(audio, "sample_rate"), o.expected_sample_rate);
  const double length = ProbeNumber(Probe(output, "-show_entries format=duration"), "duration");
  EXPECT_NEAR(length, kSummedLength / 1000.0, 0.15);
}

INSTANTIATE_TEST_SUITE_P(Classes, TranscoderOutputs, ::testing::ValuesIn(kOutputs),
                         [](const ::testing::TestParamInfo<Output>& info) {
                           return std::string(info.param.extension);
                         });

// The luma of the frame shown at a time of a file.
std::vector<int> Luma(const std::string& file, double seconds) {
  std::string text;
  RunCommand("ffmpeg -nostdin -v error -ss " + std::to_string(seconds) + " -i '" + file +
                 "' -frames:v 1 -f rawvideo -pix_fmt gray - | od -An -tu1 -v",
             &text);
  std::vector<int> luma;
  std::istringstream in(text);
  for (int value; in >> value;) luma.push_back(value);
  return luma;
}

// The mean luma of a rectangle of a 160-pixel-wide picture.
double Mean(const std::vector<int>& luma, int left, int top, int right, int bottom) {
  double sum = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) sum += luma.at(static_cast<std::size_t>(y) * 160 + x);
  return sum / ((right - left) * (bottom - top));
}

vs::Variant Bytes(const std::vector<BYTE>& bytes) {
  vs::Variant v;
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  std::memcpy(v.parray->pvData, bytes.data(), bytes.size());
  return v;
}

// A logo (from a file for WMV, from memory for MP4) at the top left, and a
// subtitle from 2 s to 4 s that draws a white bar at the bottom.
class TranscoderOverlays : public TranscoderClient, public ::testing::WithParamInterface<Output> {};

TEST_P(TranscoderOverlays, LogoAndSubtitlesAreInTheFrames) {
  const Output& o = GetParam();
  const std::string output = folder_->File(std::string("overlays.") + o.extension);
  const std::string subtitles = folder_->File("bar.ass");
  std::ofstream(subtitles)
      << "[Script Info]\nScriptType: v4.00+\nPlayResX: 160\nPlayResY: 120\n\n"
         "[V4+ Styles]\nFormat: Name, PrimaryColour, Alignment\nStyle: Default,&H00FFFFFF,7\n\n"
         "[Events]\nFormat: Layer, Start, End, Style, Text\n"
         "Dialogue: 0,0:00:02.00,0:00:04.00,Default,{\\pos(20,92)\\p1}m 0 0 l 120 0 120 20 0 20{\\p0}\n";
  ComPtr<IDispatch> object = Create(o.name);
  LateBound t(object.Get());
  Describe(t, o, output);
  const std::vector<BYTE> logo = SolidBmp32(16, 16);
  vs::Variant picture = o.extension == std::string("mp4") ? Bytes(logo) : vs::Variant();
  const std::string logo_file = folder_->File("logo.bmp");
  WriteBytes(logo_file, std::vector<unsigned char>(logo.begin(), logo.end()));
  const std::vector<vs::Variant> at_top_left = {vs::Variant::I4(1), vs::Variant::I4(8), vs::Variant::I4(8),
                                                vs::Variant::I4(32), vs::Variant::I4(24)};
  auto logo_args = at_top_left;
  logo_args.insert(logo_args.end(),
                   {picture, vs::Variant::I4(static_cast<LONG>(logo.size())), vs::Variant::Utf8(logo_file)});
  if (o.extension == std::string("mp4")) {
    // A size beyond the bytes given is refused.
    auto too_long = logo_args;
    too_long[6] = vs::Variant::I4(static_cast<LONG>(logo.size()) + 1);
    EXPECT_EQ(t.Invoke("SetLOGO", DISPATCH_METHOD, too_long, nullptr), E_INVALIDARG);
  }
  t.Call("SetLOGO", logo_args);
  t.Call("SetLOGOAlpha", {vs::Variant::I4(255)});
  t.Call("SetSubtitle", {vs::Variant::I4(1), vs::Variant::Utf8(subtitles)});
  ASSERT_EQ(t.CallLong(o.set_encoding), 1);
  ASSERT_EQ(t.CallLong("Run"), 1);

  const std::vector<int> early = Luma(output, 0.5), late = Luma(output, 3.0);
  ASSERT_EQ(early.size(), 160u * 120);
  ASSERT_EQ(late.size(), 160u * 120);
  EXPECT_GT(Mean(early, 12, 12, 36, 28), 225) << "the logo";
  EXPECT_GT(Mean(late, 12, 12, 36, 28), 225) << "the logo";
  EXPECT_GT(Mean(late, 24, 96, 136, 108), 225) << "the subtitle's bar";
  EXPECT_LT(Mean(early, 24, 96, 136, 108), 200) << "no subtitle yet";
}

INSTANTIATE_TEST_SUITE_P(Classes, TranscoderOverlays, ::testing::Values(kOutputs[0], kOutputs[2]),
                         [](const ::testing::TestParamInfo<Output>& info) {
                           return std::string(info.param.extension);
                         });

// The MP4 transcoder hands out the encoder's last frame, with the sizes the
// encoder gives; sizes a client puts are not taken.
TEST_F(TranscoderClient, TheMp4FrameGrabTakesItsSizesFromTheEncoder) {
  ComPtr<IMP4Transcoding> mp4;
  ComPtr<IDispatch> object = Create("MP4Transcoding");
  ASSERT_EQ(object->QueryInterface(IID_IMP4Transcoding, mp4.PutVoid()), S_OK);
  LONG w = 0, h = 0, buf = 0;
  vs::Variant frame;
  EXPECT_EQ(mp4->get_GrabMP4SingleFrameInfo(&w, &h, &buf, nullptr), E_FAIL) << "nothing encoded yet";
  EXPECT_EQ(mp4->get_GrabMP4SingleFrame(&frame), E_FAIL);
  LateBound t(object.Get());
  Describe(t, kOutputs[2], folder_->File("grab.mp4"));
  ASSERT_EQ(t.CallLong("SetMP4Encoding"), 1);
  ASSERT_EQ(t.CallLong("Run"), 1);
  ASSERT_EQ(mp4->get_GrabMP4SingleFrameInfo(&w, &h, &buf, nullptr), S_OK);
  EXPECT_EQ(w, 160);
  EXPECT_EQ(h, 120);
  EXPECT_GE(buf, 160 * 120 * 3 / 2);
  EXPECT_EQ(mp4->put_GrabMP4SingleFrameInfo(&w, &h, &buf, 0), S_OK);
  LONG big = 4096, bigger = 4096 * 4096 * 2;
  EXPECT_EQ(mp4->put_GrabMP4SingleFrameInfo(&big, &big, &bigger, 0), E_INVALIDARG);
  ASSERT_EQ(mp4->get_GrabMP4SingleFrame(&frame), S_OK);
  ASSERT_EQ(frame.vt, VT_ARRAY | VT_UI1);
  ASSERT_EQ(frame.parray->rgsabound[0].cElements, 480u * 120);
  const BYTE* rgb = static_cast<const BYTE*>(frame.parray->pvData);
  EXPECT_NE(std::count(rgb, rgb + 480 * 120, rgb[0]), 480 * 120) << "a picture, not a blank";
}

// A Stop that arrives while Run waits (through the caller's own window
// messages) ends the encode, and Run answers 0; a Run from there answers 0
// as the graph already runs. An hour of a still, silent source follows the
// three ranges, so the encode still runs when the stop arrives however slow
// or busy the machine (a stop after the end would rightly find a finished
// file). The stop comes once the encode is a minute into that source: a
// stop before the video encoder has given its first frame leaves no video
// file, and the MP4 writer rightly reports it (its Stop answers 0).
const Source kLongSource = {
    "long.mkv",
    "-f lavfi -i testsrc=size=160x120:rate=0.1:duration=3600 -f lavfi -i anullsrc=r=8000:cl=mono "
    "-t 3600 -c:v mpeg4 -c:a pcm_u8",
    0, 3600000};
LateBound* g_running = nullptr;
INT g_inner_run = -1, g_inner_stop = -1;
constexpr LONG kStopAt = kSummedLength + 60000;
void PumpThatStops() {
  if (!g_running || g_inner_stop != -1 || g_running->Long("CurrentPosition") < kStopAt) return;
  g_inner_run = static_cast<INT>(g_running->CallLong("Run"));
  g_inner_stop = static_cast<INT>(g_running->CallLong("Stop"));
}

TEST_P(TranscoderOutputs, AStopWhileRunWaitsCancelsTheEncode) {
  const Output& o = GetParam();
  ComPtr<IDispatch> object = Create(o.name);
  LateBound t(object.Get());
  Describe(t, o, folder_->File(std::string("cancelled.") + o.extension));
  AddSource(t, kLongSource);
  ASSERT_EQ(t.CallLong(o.set_encoding), 1);
  ASSERT_EQ(t.Long("Duration"), kSummedLength + kLongSource.end);
  g_running = &t;
  g_inner_run = g_inner_stop = -1;
  vs::SetThreadMessagePump(&PumpThatStops);
  const LONG result = t.CallLong("Run");
  vs::SetThreadMessagePump(nullptr);
  g_running = nullptr;
  EXPECT_EQ(result, 0);
  EXPECT_EQ(g_inner_run, 0);
  EXPECT_EQ(g_inner_stop, 1);
}

// The output cannot be written to its end (the process may write files of
// a few kilobytes only): the encode fails, and Run says so.
TEST_F(TranscoderClient, AnEncodeThatFailsAnswersZero) {
  const Output& o = kOutputs[0];
  ComPtr<IDispatch> object = Create(o.name);
  LateBound t(object.Get());
  Describe(t, o, folder_->File("failed.wmv"));
  ASSERT_EQ(t.CallLong(o.set_encoding), 1);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto* previous = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 16 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const LONG result = t.CallLong("Run");
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(vs::FileExists(folder_->File("failed.wmv"))) << "no part of a file is left as if done";
}

// Making a transcoder touches no registry entry (no source filter is
// registered for any extension, and none is removed).
TEST_F(TranscoderClient, ConstructingATranscoderWritesNothingToTheRegistry) {
  auto registry = [] {
    std::ifstream in(registry_->File(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string before = registry();
  ASSERT_FALSE(before.empty());
  for (const Output& o : kOutputs) {
    ComPtr<IDispatch> object = Create(o.name);
    ASSERT_TRUE(object);
    LateBound(object.Get()).CallLong("InitSetting");
  }
  EXPECT_EQ(registry(), before);
  EXPECT_EQ(before.find("Media Type"), std::string::npos);
}

}  // namespace
