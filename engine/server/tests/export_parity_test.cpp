// Exports through the TimelineEditor class, checked with ffprobe and ffmpeg
// on the written files: frame times and frame choice at 15, 25, 29.97 and
// 30 fps against FFmpeg's fps filter rule, and colours kept within two units
// of the source's Y, U and V, with the streams flagged with what they hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <compare>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "com/bstr.h"
#include "com/object.h"
#include "registry/scoped_registry.h"
#include "server/timeline_editor_object.h"
#include "testing/graph_testing.h"
#include "testing/module_registration.h"

namespace vidrune {
namespace {
namespace fs = std::filesystem;
using vs::testing::RunCommand;

const GUID kFade = MakeGuid("{16B280C5-EE70-11D1-9066-00C04FD9189D}");

struct Rate {
  double fps;  // as the editor passes it
  std::int64_t num, den;
  const char* text;  // as ffprobe writes the exact rate
};

// The frame-number pattern: 16 columns of 10 pixels, column b white when bit
// b of the frame number is set.
constexpr int kBits = 16, kColumn = 10, kNumberWidth = kBits * kColumn, kNumberHeight = 32;

class ExportParity : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    registry_ = new vs::ScopedRegistry;
    for (const char* module : {"VarnothEncoders.so", "Boxwright.so", "Glyphora.so"})
      ASSERT_TRUE(vs::testing::RegisterProgramModule(module)) << module;
  }
  static void TearDownTestSuite() {
    delete registry_;
    registry_ = nullptr;
  }

  void SetUp() override {
    ASSERT_EQ(vs::CreateObject<CTimelineEditor>(nullptr, IID_ITimelineEditor, editor_.PutVoid()), S_OK);
    INT r = 0;
    ASSERT_EQ(editor_->InitSetting(&r), S_OK);
  }
  void TearDown() override {
    INT r = 0;
    if (editor_) editor_->ReleaseTimeline(&r);
  }

  static std::string File(const std::string& name) { return registry_->Folder().File(name); }

  // A source whose frames carry their numbers, at the given rate (lossless, in
// a container that keeps the exact frame times: ties between a frame's time
// and an output frame's middle stay ties).
  static std::string NumberedSource(const Rate& rate, double seconds) {
    const std::string path = File(std::string("numbered_") + std::to_string(rate.num) + ".nut");
    if (fs::exists(path)) return path;
    std::ostringstream command;
    command << "ffmpeg -nostdin -loglevel error -y -f lavfi -i \"color=black:s=" << kNumberWidth << "x"
            << kNumberHeight << ":r=" << rate.num << "/" << rate.den << ":d=" << seconds
            << ",format=yuv420p,geq=lum='if(bitand(floor(N/pow(2\\,floor(X/" << kColumn
            << "))),1),235,16)':cb=128:cr=128\" -c:v ffv1 '" << path << "'";
    EXPECT_TRUE(RunCommand(command.str(), nullptr)) << command.str();
    return path;
  }

  void Settings(const std::string& out, const char* codec, double fps, int w, int h) {
    INT r = 0;
    editor_->put_VideoKBitrate(4000);
    editor_->put_AudioKBitrate(64);
    editor_->put_SecondsPerKeyframe(1);
    editor_->put_PreviewMode(0);
    ASSERT_EQ(editor_->SetVideoEncoder(vs::Bstr(codec).Get(), &r), S_OK);
    ASSERT_EQ(editor_->InitEncoding(vs::Bstr(out).Get(), fps, w, h, 44100, 2, 16, 30, &r), S_OK);
    ASSERT_EQ(r, 1);
  }

  void AddClip(const std::string& path, int track, int media_ms, int start_ms, int stop_ms) {
    INT r = 0;
    editor_->put_MediaFormat(0);
    ASSERT_EQ(editor_->AddVideoSourceFile(vs::Bstr(path).Get(), 0, track, 0, media_ms, media_ms + stop_ms - start_ms,
                                          start_ms, stop_ms, 0, 2, &r),
              S_OK);
    ASSERT_EQ(r, 1);
  }

  // Builds, encodes to the end and stops, as the editor's export page does.
  void Encode(bool mp4, LONG expected_ms) {
    INT r = 0;
    ASSERT_EQ(editor_->SetTimeline(&r), S_OK);
    ASSERT_EQ(r, 1);
    ASSERT_EQ(mp4 ? editor_->SetMP4Encoding(&r) : editor_->SetWMVEncoding(&r), S_OK);
    ASSERT_EQ(r, 1);
    ASSERT_EQ(editor_->Run(&r), S_OK);
    LONG position = 0, duration = 0;
    editor_->get_Duration(&duration);
    EXPECT_EQ(duration, expected_ms);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (position < duration && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      editor_->get_CurrentPosition(&position);
    }
    EXPECT_EQ(position, duration);
    editor_->Stop(&r);
    editor_->ReleaseTimeline(&r);
  }

  // Every decoded frame of a file, as raw planes of `pix_fmt`, frames kept
  // as they are stored (none repeated or dropped on the way).
  static std::vector<std::uint8_t> Decode(const std::string& path, const char* pix_fmt) {
    const std::string raw = path + "." + pix_fmt + ".raw";
    EXPECT_TRUE(RunCommand("ffmpeg -nostdin -v error -y -i '" + path + "' -fps_mode passthrough -f rawvideo -pix_fmt " +
                               pix_fmt + " '" + raw + "'",
                           nullptr));
    std::ifstream in(raw, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  static inline vs::ScopedRegistry* registry_ = nullptr;
  ComPtr<ITimelineEditor> editor_;
};

// The luma of a column of frame f, averaged over its middle.
double Column(const std::vector<std::uint8_t>& frames, std::size_t f, int bit) {
  const std::size_t frame_bytes = std::size_t(kNumberWidth) * kNumberHeight * 3 / 2;
  const std::uint8_t* y = frames.data() + f * frame_bytes;
  double sum = 0;
  int count = 0;
  for (int row = 8; row < 24; ++row)
    for (int x = bit * kColumn + 3; x < bit * kColumn + 7; ++x, ++count) sum += y[row * kNumberWidth + x];
  return sum / count;
}

// The number a frame carries.
std::int64_t NumberOf(const std::vector<std::uint8_t>& frames, std::size_t f) {
  std::int64_t n = 0;
  for (int b = 0; b < kBits; ++b)
    if (Column(frames, f, b) > 125) n |= std::int64_t(1) << b;
  return n;
}

// The source frame FFmpeg's fps filter shows in output frame n for a clip that
// starts at start_ms on the timeline and at media_ms in the source: the
// filter gives source frame k the output slot round(t x rate), t its time on
// the timeline, and output frame n the last frame of a slot up to n, that
// is the last k with t < (n + 1/2) / rate. Exact integers throughout.
std::int64_t PickedFrame(std::int64_t n, const Rate& out, const Rate& src, std::int64_t start_ms, std::int64_t media_ms) {
  // start + k den_s / num_s - media < (2n + 1) den / (2 num), times 2000 num num_s:
  const __int128 right = __int128(1000) * (2 * n + 1) * out.den * src.num - __int128(2) * out.num * src.num * (start_ms - media_ms);
  const __int128 step = __int128(2000) * src.den * out.num;
  // The largest k with k step < right.
  __int128 k = right / step;
  if (k * step >= right) --k;
  return std::int64_t(k);
}

// A 60 s timeline of three clips of a frame-numbered source (each from its
// own point in the source) joined by 1 s crossfades, at each rate, source
// and output alike: the MP4 holds exactly one frame per frame time, stamped
// n x den / num, the stream reads the exact rate, and every frame outside the
// crossfades shows the frame the fps filter picks, each crossfade frame the
// blend of the two it picks.
TEST_F(ExportParity, EveryFrameIsTheOneTheFpsFilterPicks) {
  const Rate rates[] = {{15.0, 15, 1, "15/1"}, {25.0, 25, 1, "25/1"}, {29.97, 30000, 1001, "30000/1001"},
                        {30.0, 30, 1, "30/1"}};
  struct Clip {
    int media_ms, start_ms, stop_ms;
  };
  // No source frame lies exactly on a frame's middle, where the rule's tie
  // would depend on how the source file rounds its times.
  const Clip clips[] = {{0, 0, 21000}, {1000, 20000, 41000}, {2000, 40000, 60000}};
  constexpr LONG kTimelineMs = 60000;
  for (const Rate& rate : rates) {
    SCOPED_TRACE(rate.text);
    const std::string source = NumberedSource(rate, 24.0);
    const std::string out = File(std::string("frames_") + std::to_string(rate.num) + ".mp4");
    Settings(out, "H264", rate.fps, kNumberWidth, kNumberHeight);
    for (int j = 0; j < 3; ++j) AddClip(source, j, clips[j].media_ms, clips[j].start_ms, clips[j].stop_ms);
    LONG l = 0;
    for (int j = 1; j < 3; ++j)
      ASSERT_EQ(editor_->AddTransition(j - 1, 0, j, 2, clips[j].start_ms, clips[j - 1].stop_ms, &kFade,
                                       vs::Bstr("").Get(), 0, &l),
                S_OK);
    Encode(true, kTimelineMs);

    // Frame times: the first frame at or after the end is not written.
    const std::int64_t count = (std::int64_t(kTimelineMs) * rate.num + 1000 * rate.den - 1) / (1000 * rate.den);
    const std::string stream =
        vs::testing::Probe(out, "-select_streams v -show_entries stream=r_frame_rate,avg_frame_rate,time_base,nb_frames");
    EXPECT_NE(stream.find(std::string("r_frame_rate=") + rate.text), std::string::npos) << stream;
    EXPECT_NE(stream.find(std::string("avg_frame_rate=") + rate.text), std::string::npos) << stream;
    EXPECT_EQ(vs::testing::ProbeNumber(stream, "nb_frames"), count) << stream;
    const auto slash = stream.find('/', stream.find("time_base="));
    ASSERT_NE(slash, std::string::npos) << stream;
    const std::int64_t tb_num = std::stoll(stream.substr(stream.find("time_base=") + 10)),
                       tb_den = std::stoll(stream.substr(slash + 1));
    std::string pts_text;
    ASSERT_TRUE(RunCommand("ffprobe -v error -select_streams v -show_entries packet=pts -of csv=p=0 '" + out + "'",
                           &pts_text));
    std::istringstream pts_lines(pts_text);
    std::vector<std::int64_t> pts;
    for (std::int64_t value; pts_lines >> value;) pts.push_back(value);
    std::sort(pts.begin(), pts.end());
    ASSERT_EQ(std::int64_t(pts.size()), count);
    int wrong_times = 0;
    for (std::int64_t n = 0; n < count; ++n)
      if (__int128(pts[n]) * tb_num * rate.num != __int128(n) * rate.den * tb_den && ++wrong_times <= 3)
        ADD_FAILURE() << "frame " << n << " stamped " << pts[n] << " x " << tb_num << "/" << tb_den;

    // Frame choice.
    const std::vector<std::uint8_t> frames = Decode(out, "yuv420p");
    const std::size_t frame_bytes = std::size_t(kNumberWidth) * kNumberHeight * 3 / 2;
    ASSERT_EQ(frames.size(), std::size_t(count) * frame_bytes);
    int wrong = 0;
    for (std::int64_t n = 0; n < count && wrong < 5; ++n) {
      // Where the frame picks the timeline: the middle of its span (the last
      // one no later than the end), in exact units of 1 / (2000 num) s.
      const __int128 pick = std::min<__int128>(__int128(1000) * (2 * n + 1) * rate.den, __int128(2) * kTimelineMs * rate.num);
      auto shows = [&](const Clip& c) {
        return pick > __int128(2) * c.start_ms * rate.num && pick <= __int128(2) * c.stop_ms * rate.num;
      };
      double expected[kBits];
      int shown = 0;
      for (int j = 2; j >= 0; --j) {
        if (!shows(clips[j])) continue;
        const std::int64_t k = PickedFrame(n, rate, rate, clips[j].start_ms, clips[j].media_ms);
        double weight = 1.0;
        if (j > 0 && shows(clips[j - 1])) {
          // A crossfade: its progress at the frame's start time.
          const double t = double(n) * rate.den / rate.num * 1000.0;
          weight = (t - clips[j].start_ms) / double(clips[j - 1].stop_ms - clips[j].start_ms);
          const std::int64_t below = PickedFrame(n, rate, rate, clips[j - 1].start_ms, clips[j - 1].media_ms);
          for (int b = 0; b < kBits; ++b) expected[b] = ((below >> b) & 1 ? 235.0 : 16.0) * (1 - weight);
        } else {
          for (double& e : expected) e = 0;
        }
        for (int b = 0; b < kBits; ++b) expected[b] += ((k >> b) & 1 ? 235.0 : 16.0) * weight;
        shown = 1;
        break;
      }
      ASSERT_EQ(shown, 1) << "frame " << n;
      for (int b = 0; b < kBits; ++b) {
        const double got = Column(frames, std::size_t(n), b);
        if (std::abs(got - expected[b]) > 24) {
          ADD_FAILURE() << "frame " << n << " column " << b << ": " << got << ", expected " << expected[b];
          ++wrong;
          break;
        }
      }
    }
    INT r = 0;
    editor_->DeleteTimelineParam(&r);
    editor_->InitSetting(&r);
  }
}

// A 30 fps source as one clip into outputs of other rates: frame for frame
// what FFmpeg's fps filter makes of the same source.
TEST_F(ExportParity, OtherRatesRepeatAndDropAsTheFpsFilterDoes) {
  const Rate source_rate{30.0, 30, 1, "30/1"};
  const std::string source = NumberedSource(source_rate, 24.0);
  const Rate rates[] = {{15.0, 15, 1, "15/1"}, {25.0, 25, 1, "25/1"}, {29.97, 30000, 1001, "30000/1001"}};
  for (const Rate& rate : rates) {
    SCOPED_TRACE(rate.text);
    const std::string out = File(std::string("rate_") + std::to_string(rate.num) + ".mp4");
    Settings(out, "H264", rate.fps, kNumberWidth, kNumberHeight);
    AddClip(source, 0, 0, 0, 4000);
    Encode(true, 4000);
    const std::string filtered = File(std::string("fps_") + std::to_string(rate.num) + ".nut");
    ASSERT_TRUE(RunCommand("ffmpeg -nostdin -v error -y -i '" + source + "' -t 4 -vf fps=" + std::to_string(rate.num) +
                               "/" + std::to_string(rate.den) + " -c:v ffv1 '" + filtered + "'",
                           nullptr));
    const std::vector<std::uint8_t> ours = Decode(out, "yuv420p"), theirs = Decode(filtered, "yuv420p");
    const std::size_t frame_bytes = std::size_t(kNumberWidth) * kNumberHeight * 3 / 2;
    ASSERT_EQ(ours.size(), theirs.size());
    std::size_t differ = 0;
    for (std::size_t f = 0; f < ours.size() / frame_bytes; ++f) {
      EXPECT_EQ(NumberOf(theirs, f), PickedFrame(std::int64_t(f), rate, source_rate, 0, 0)) << "frame " << f;
      if (NumberOf(ours, f) != NumberOf(theirs, f) && ++differ <= 3)
        ADD_FAILURE() << "frame " << f << " shows " << NumberOf(ours, f) << ", the fps filter " << NumberOf(theirs, f);
    }
    INT r = 0;
    editor_->DeleteTimelineParam(&r);
    editor_->InitSetting(&r);
  }
}

// Y, U and V of a 4 x 4 patch of frame f of w x h 4:2:0 pictures, averaged.
struct Yuv {
  double y = 0, u = 0, v = 0;
};
Yuv PatchAt(const std::vector<std::uint8_t>& frames, std::size_t f, int w, int h, int x, int y) {
  const std::size_t luma = std::size_t(w) * h, chroma = luma / 4;
  const std::uint8_t* base = frames.data() + f * (luma + 2 * chroma);
  Yuv out;
  for (int dy = -2; dy < 2; ++dy)
    for (int dx = -2; dx < 2; ++dx) out.y += base[(y + dy) * w + x + dx] / 16.0;
  for (int dy = -1; dy < 1; ++dy)
    for (int dx = -1; dx < 1; ++dx) {
      const std::size_t at = std::size_t(y / 2 + dy) * (w / 2) + x / 2 + dx;
      out.u += base[luma + at] / 4.0;
      out.v += base[luma + chroma + at] / 4.0;
    }
  return out;
}

// Colour bars through the engine into MP4 (H.264, with a caption in a corner,
// so that the frames are composed) at a BT.601 size and a BT.709 one, and
// into WMV (through the group's RGB24): every bar within two units of the
// source in Y, U and V, and the H.264 streams flagged with the matrix,
// primaries, transfer and range they hold. FFmpeg makes bars at HD sizes
// with the BT.601 matrix unless told otherwise: read as BT.709 (the rule for
// untagged HD), their saturated bars lie outside what RGB can hold, so they
// keep their values only when the composition does not pass them through
// RGB (under the caption, and cross-faded into themselves).
TEST_F(ExportParity, ColourBarsKeepTheirValuesAndTheStreamsSayWhichColours) {
  struct Case {
    const char* name;
    const char* bars;  // the lavfi source
    int w, h;
    bool mp4;
    const char* matrix;  // as ffprobe names it; WMV streams have no place for it
    bool crossfade = false;  // the clip cross-fades into itself on a second track
  } cases[] = {
      {"mp4_sd", "smptebars", 320, 240, true, "smpte170m"},
      {"mp4_hd", "smptehdbars", 1280, 720, true, "bt709"},
      {"mp4_hd_outside_rgb", "smptebars", 1280, 144, true, "bt709"},
      {"mp4_hd_outside_rgb_crossfade", "smptebars", 1280, 144, true, "bt709", true},
      {"wmv_sd", "smptebars", 320, 240, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = File(std::string(c.name) + "_bars.nut");
    ASSERT_TRUE(RunCommand("ffmpeg -nostdin -v error -y -f lavfi -i " + std::string(c.bars) + "=s=" + std::to_string(c.w) +
                               "x" + std::to_string(c.h) + ":r=15:d=1 -pix_fmt yuv420p -c:v ffv1 '" + source + "'",
                           nullptr));
    const std::string out = File(std::string(c.name) + (c.mp4 ? ".mp4" : ".wmv"));
    Settings(out, c.mp4 ? "H264" : "WMV2", 15.0, c.w, c.h);
    editor_->put_VideoKBitrate(c.w > 640 ? 20000 : 4000);
    AddClip(source, 0, 0, 0, 1000);
    if (c.crossfade) {
      AddClip(source, 1, 0, 0, 1000);
      LONG l = 0;
      ASSERT_EQ(editor_->AddTransition(0, 0, 1, 2, 0, 1000, &kFade, vs::Bstr("").Get(), 0, &l), S_OK);
    }
    if (c.mp4) {
      LONG l = 0;
      ASSERT_EQ(editor_->AddGlyphora(0, 0, 0, 0, 1000, 1000, vs::Bstr("Arial").Get(), 12, 0xFFFFFF, 0, 0, 0, 0, 20,
                                     c.h - 12, 0, 0, 0, 0, vs::Bstr("x").Get(), &l),
                S_OK);
    }
    Encode(c.mp4, 1000);
    if (c.mp4) {
      const std::string probed =
          vs::testing::Probe(out, "-select_streams v -show_entries stream=color_range,color_space,color_transfer,color_primaries");
      for (const std::string& line : {std::string("color_range=tv"), std::string("color_space=") + c.matrix,
                                     std::string("color_transfer=") + c.matrix,
                                     std::string("color_primaries=") + c.matrix})
        EXPECT_NE(probed.find(line + "\n"), std::string::npos) << line << " in " << probed;
    }
    const std::vector<std::uint8_t> theirs = Decode(source, "yuv420p"), ours = Decode(out, "yuv420p");
    const std::size_t frame_bytes = std::size_t(c.w) * c.h * 3 / 2;
    ASSERT_GE(theirs.size(), frame_bytes * 8);
    ASSERT_GE(ours.size(), frame_bytes * 8);
    // The seven bars of the top part, in a frame after the first key frame.
    for (int bar = 0; bar < 7; ++bar) {
      const int x = (2 * bar + 1) * c.w / 14 & ~1, y = c.h / 3 & ~1;
      const Yuv want = PatchAt(theirs, 5, c.w, c.h, x, y), got = PatchAt(ours, 5, c.w, c.h, x, y);
      EXPECT_NEAR(got.y, want.y, 2.0) << "bar " << bar;
      EXPECT_NEAR(got.u, want.u, 2.0) << "bar " << bar;
      EXPECT_NEAR(got.v, want.v, 2.0) << "bar " << bar;
    }
    INT r = 0;
    editor_->DeleteTimelineParam(&r);
    editor_->InitSetting(&r);
  }
}

}  // namespace
}  // namespace vidrune
