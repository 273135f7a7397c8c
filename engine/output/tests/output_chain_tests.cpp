// The output chains end to end: a timeline built from a model, attached to
// the WMV, MP4 or FLV chain, run until the writer's position reaches the
// duration, and the file read back by FFmpeg.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/utf.h"
#include "com/creation.h"
#include "testing/graph_testing.h"
#include "timeline/timeline_builder.h"
#include "testing/module_registration.h"

namespace vidrune {
namespace {
namespace fs = std::filesystem;
using vs::testing::RunCommand;

class OutputChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vs-chains-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    setenv("VISTREL_REGISTRY", (dir_ / "registry").c_str(), 1);
    for (const char* module : {"VarnothEncoders.so", "Boxwright.so"})
      ASSERT_TRUE(vs::testing::RegisterProgramModule(module)) << module;
    model_.Width = 160;
    model_.Height = 120;
    model_.FrameRate = 15.0;
    model_.VideoCodec = 1;  // the catalogue's index of Windows Media Video 8
    model_.AudioCodec = 0;
    model_.WmAudioFormat = 22;
    model_.VideoBitrate = 300000;
    model_.Mp4VideoKBitrate = 300;
    model_.Mp4AudioKBitrate = 64;
    model_.Mp4SecondsPerKeyframe = 1;
    // Two seconds of a colour over one second of another, and a tone.
    std::string tone = (dir_ / "tone.wav").string();
    ASSERT_EQ(std::system(("ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=f=440:d=2:r=44100 -ac 2 '" + tone + "'").c_str()), 0);
    SourceInfo colour;
    colour.MediaFormat = kColorSourceFormat;
    ASSERT_EQ(model_.AddSource(kVideo, 0, 0, 1, {0, 0, 0, 1000}, u"", colour, 0x000000FF, 2), 1);
    ASSERT_EQ(model_.AddSource(kVideo, 0, 0, 2, {0, 0, 1000, 2000}, u"", colour, 0x0000FF00, 2), 1);
    SourceInfo audio;
    ASSERT_EQ(model_.AddSource(kAudio, 0, 0, 3, {0, 2000, 0, 2000}, vs::Utf8ToUtf16(tone), audio, 0, 2), 1);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Runs the built graph until the writer reaches the end and stops it.
  static bool RunToEnd(CTimelineBuilder& builder) {
    IGraphBuilder* graph = nullptr;
    builder.GetGraph(&graph);
    if (!graph) return false;
    ComPtr<IGraphBuilder> held(graph);
    auto control = held.As<IMediaControl>();
    if (FAILED(control->Run())) return false;
    LONG code = 0;
    held.As<IMediaEvent>()->WaitForCompletion(60000, &code);
    // The caller of an encode polls the writer's position against its duration.
    auto seeking = ComPtr<IBaseFilter>(builder.Writer()).As<IMediaSeeking>();
    LONGLONG position = -1, duration = -2;
    if (seeking) {
      seeking->GetCurrentPosition(&position);
      seeking->GetDuration(&duration);
    }
    control->Stop();
    return code == EC_COMPLETE && position == duration;
  }

  std::string Probe(const std::string& path, const std::string& select) {
    std::string text;
    RunCommand("ffprobe -v error " + select + " -of default=nw=1 '" + path + "'", &text);
    return text;
  }

  fs::path dir_;
  CTimelineModel model_;
};

TEST_F(OutputChainTest, WmvChainWritesWindowsMedia) {
  std::string out = (dir_ / "movie.wmv").string();
  model_.SetOutputPath(vs::Utf8ToUtf16(out));
  CTimelineBuilder builder;
  builder.SetModel(&model_);
  ASSERT_EQ(builder.Build(), 1);
  ASSERT_EQ(builder.SetupWMVOutput(), 1);
  ASSERT_TRUE(RunToEnd(builder));
  builder.ReleaseAll();
  ASSERT_TRUE(fs::exists(out));
  EXPECT_TRUE(RunCommand("ffmpeg -v error -xerror -i '" + out + "' -f null - 2>&1", nullptr));
  std::string streams = Probe(out, "-show_entries stream=codec_name,width,height");
  EXPECT_NE(streams.find("codec_name=wmv2"), std::string::npos) << streams;
  EXPECT_NE(streams.find("width=160"), std::string::npos) << streams;
  EXPECT_NE(streams.find("codec_name=wmav2"), std::string::npos) << streams;
  std::string format = Probe(out, "-show_entries format=duration");
  EXPECT_NEAR(std::stod(format.substr(format.find('=') + 1)), 2.0, 0.15) << format;
}

// The transcoders' timelines deliver YV12, which the logo filter stamps.
TEST_F(OutputChainTest, WmvChainStampsTheLogo) {
  std::string out = (dir_ / "logo.wmv").string();
  model_.SetOutputPath(vs::Utf8ToUtf16(out));
  // A white 32-bit logo in memory at the top-left corner, fully opaque.
  std::vector<BYTE> bmp(54 + 16 * 16 * 4, 0xFF);
  std::fill(bmp.begin(), bmp.begin() + 54, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&bmp[at], &v, 4); };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(10, 54);
  put32(14, 40);
  put32(18, 16);
  put32(22, 16);
  bmp[26] = 1;
  bmp[28] = 32;
  model_.LogoEnabled = 1;
  model_.LogoData = bmp;
  model_.LogoRect = {0, 0, 32, 32};
  model_.LogoAlpha = 255;
  model_.VideoGroupFormat = kGroupYv12;  // the logo filter blends planar frames only
  CTimelineBuilder builder;
  builder.SetModel(&model_);
  ASSERT_EQ(builder.Build(), 1);
  ASSERT_EQ(builder.SetupWMVOutput(), 1);
  ASSERT_TRUE(RunToEnd(builder));
  builder.ReleaseAll();
  // The first frame's corner is white, its middle still red.
  std::string pixels;
  ASSERT_TRUE(RunCommand("ffmpeg -v error -i '" + out + "' -frames:v 1 -f rawvideo -pix_fmt gray - | od -An -tu1 -v", &pixels));
  std::vector<int> luma;
  for (std::size_t at = 0; at < pixels.size();) {
    while (at < pixels.size() && (pixels[at] == ' ' || pixels[at] == '\n')) ++at;
    std::size_t end = at;
    while (end < pixels.size() && pixels[end] != ' ' && pixels[end] != '\n') ++end;
    if (end > at) luma.push_back(std::stoi(pixels.substr(at, end - at)));
    at = end;
  }
  ASSERT_EQ(luma.size(), 160u * 120);
  EXPECT_GT(luma[8 * 160 + 8], 220) << "logo";
  EXPECT_LT(luma[60 * 160 + 80], 120) << "red frame";
}

TEST_F(OutputChainTest, Mp4ChainWritesH264AndAac) {
  std::string out = (dir_ / "movie.mp4").string();
  model_.SetOutputPath(vs::Utf8ToUtf16(out));
  CTimelineBuilder builder;
  builder.SetModel(&model_);
  ASSERT_EQ(builder.Build(), 1);
  ASSERT_EQ(builder.SetupMP4Output(), 1);
  EXPECT_EQ(builder.GrabFrameInfo(), E_FAIL) << "no frame before the run";
  ASSERT_TRUE(RunToEnd(builder));
  ASSERT_EQ(builder.GrabFrameInfo(), S_OK);
  BYTE* rgb = nullptr;
  ASSERT_EQ(builder.GrabFrame(&rgb), S_OK);
  ASSERT_NE(rgb, nullptr);
  // The last frame is green: bottom-up BGR.
  EXPECT_LT(rgb[60 * 480 + 80 * 3 + 2], 60);
  EXPECT_GT(rgb[60 * 480 + 80 * 3 + 1], 150);
  builder.ReleaseAll();
  EXPECT_TRUE(RunCommand("ffmpeg -v error -xerror -i '" + out + "' -f null - 2>&1", nullptr));
  std::string streams = Probe(out, "-show_entries stream=codec_name,width,height,nb_frames");
  EXPECT_NE(streams.find("codec_name=h264"), std::string::npos) << streams;
  EXPECT_NE(streams.find("nb_frames=30"), std::string::npos) << streams;
  EXPECT_NE(streams.find("codec_name=aac"), std::string::npos) << streams;
}

TEST_F(OutputChainTest, FlvChainWritesSorensonAndMp3) {
  std::string out = (dir_ / "movie.flv").string();
  model_.SetOutputPath(vs::Utf8ToUtf16(out));
  CTimelineBuilder builder;
  builder.SetModel(&model_);
  ASSERT_EQ(builder.Build(), 1);
  ASSERT_EQ(builder.SetupFLVOutput(), 1);
  ASSERT_TRUE(RunToEnd(builder));
  builder.ReleaseAll();
  EXPECT_TRUE(RunCommand("ffmpeg -v error -xerror -i '" + out + "' -f null - 2>&1", nullptr));
  std::string streams = Probe(out, "-show_entries stream=codec_name,width");
  EXPECT_NE(streams.find("codec_name=flv1"), std::string::npos) << streams;
  EXPECT_NE(streams.find("codec_name=mp3"), std::string::npos) << streams;
}

TEST_F(OutputChainTest, AnOutputThatCannotBeCreatedFailsTheChain) {
  model_.SetOutputPath(vs::Utf8ToUtf16((dir_ / "missing" / "movie.wmv").string()));
  CTimelineBuilder builder;
  builder.SetModel(&model_);
  ASSERT_EQ(builder.Build(), 1);
  // The file is opened when the graph starts; the run then fails.
  if (builder.SetupWMVOutput() == 1) {
    IGraphBuilder* graph = nullptr;
    builder.GetGraph(&graph);
    ComPtr<IGraphBuilder> held(graph);
    EXPECT_TRUE(FAILED(held.As<IMediaControl>()->Run()));
    held.As<IMediaControl>()->Stop();
  }
  builder.ReleaseAll();
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

TEST_F(OutputChainTest, SubtitleSettingKeepsThePathWhenSwitchedOff) {
  CTimelineBuilder builder;
  builder.SetSubtitle(1, u"/tmp/a.srt");
  builder.SetSubtitle(0, u"/tmp/b.srt");
  EXPECT_EQ(builder.SubtitleEnabled(), 0);
  EXPECT_EQ(builder.SubtitlePath(), u"/tmp/a.srt");
  builder.SetSubtitle(1, std::u16string(300, u'x').c_str());
  EXPECT_EQ(builder.SubtitlePath().size(), 259u);
}

}  // namespace
}  // namespace vidrune
