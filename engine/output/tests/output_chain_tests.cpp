// The output chains end to end: a timeline built from a model, attached to
// the WMV, MP4 or FLV chain with the model's encode settings, run until the
// writer's position reaches the duration, and the file read back by FFmpeg.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "base/utf.h"
#include "contract/varnoth_encoders.h"
#include "output/output_chains.h"
#include "testing/graph_testing.h"
#include "testing/module_registration.h"
#include "timeline/timeline_builder.h"
#include "wmf/asf_writer.h"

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
    Release();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  enum class Chain { kWmv, kFlv, kMp4 };

  // Builds the model's timeline and attaches the chain with the build's
  // encode settings, as the engine does: the set-up's answer (0 when the
  // build fails).
  int32_t Attach(Chain chain) {
    builder_.SetModel(&model_);
    if (builder_.Build() != 1) return 0;
    IGraphBuilder* graph = nullptr;
    builder_.GetGraph(&graph);
    const EncodeSettings& settings = builder_.OutputSettings();
    switch (chain) {
      case Chain::kWmv: return outputs_.SetupWMVOutput(graph, builder_.RenderEngine(), settings);
      case Chain::kFlv: return outputs_.SetupFLVOutput(graph, builder_.RenderEngine(), settings);
      case Chain::kMp4: return outputs_.SetupMP4Output(graph, builder_.RenderEngine(), settings);
    }
    return 0;
  }

  ComPtr<IGraphBuilder> Graph() {
    IGraphBuilder* graph = nullptr;
    builder_.GetGraph(&graph);
    return ComPtr<IGraphBuilder>(graph);
  }

  void Release() {
    outputs_.Release();
    builder_.ReleaseAll();
  }

  // Runs the built graph until the writer reaches the end and stops it.
  bool RunToEnd() {
    ComPtr<IGraphBuilder> held = Graph();
    if (!held) return false;
    auto control = held.As<IMediaControl>();
    if (FAILED(control->Run())) return false;
    LONG code = 0;
    held.As<IMediaEvent>()->WaitForCompletion(60000, &code);
    // The caller of an encode polls the writer's position against its duration.
    auto seeking = ComPtr<IBaseFilter>(outputs_.Writer()).As<IMediaSeeking>();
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

  // One stream's entries as ffprobe reads them ("v:0", "a:0").
  std::map<std::string, std::string> ProbeStream(const std::string& path, const std::string& stream) {
    std::map<std::string, std::string> entries;
    std::istringstream lines(
        Probe(path, "-select_streams " + stream + " -show_entries stream=width,height,r_frame_rate,bit_rate"));
    for (std::string line; std::getline(lines, line);)
      if (auto at = line.find('='); at != std::string::npos) entries[line.substr(0, at)] = line.substr(at + 1);
    return entries;
  }

  fs::path dir_;
  CTimelineModel model_;
  CTimelineBuilder builder_;
  COutputChains outputs_;  // released before the builder
};

TEST_F(OutputChainTest, WmvChainWritesWindowsMedia) {
  std::string out = (dir_ / "movie.wmv").string();
  model_.SetOutputPath(vs::Utf8ToUtf16(out));
  ASSERT_EQ(Attach(Chain::kWmv), 1);
  ASSERT_TRUE(RunToEnd());
  Release();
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
  std::vector<BYTE> bmp = vs::testing::SolidBmp32(16, 16);
  model_.LogoEnabled = 1;
  model_.LogoData = bmp;
  model_.LogoRect = {0, 0, 32, 32};
  model_.LogoAlpha = 255;
  model_.VideoGroupFormat = kGroupYv12;  // the logo filter blends planar frames only
  ASSERT_EQ(Attach(Chain::kWmv), 1);
  ASSERT_TRUE(RunToEnd());
  Release();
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
  ASSERT_EQ(Attach(Chain::kMp4), 1);
  EXPECT_EQ(outputs_.GrabFrameInfo(), E_FAIL) << "no frame before the run";
  ASSERT_TRUE(RunToEnd());
  ASSERT_EQ(outputs_.GrabFrameInfo(), S_OK);
  BYTE* rgb = nullptr;
  ASSERT_EQ(outputs_.GrabFrame(&rgb), S_OK);
  ASSERT_NE(rgb, nullptr);
  // The last frame is green: bottom-up BGR.
  EXPECT_LT(rgb[60 * 480 + 80 * 3 + 2], 60);
  EXPECT_GT(rgb[60 * 480 + 80 * 3 + 1], 150);
  Release();
  EXPECT_TRUE(RunCommand("ffmpeg -v error -xerror -i '" + out + "' -f null - 2>&1", nullptr));
  std::string streams = Probe(out, "-show_entries stream=codec_name,width,height,nb_frames");
  EXPECT_NE(streams.find("codec_name=h264"), std::string::npos) << streams;
  EXPECT_NE(streams.find("nb_frames=30"), std::string::npos) << streams;
  EXPECT_NE(streams.find("codec_name=aac"), std::string::npos) << streams;
}

TEST_F(OutputChainTest, FlvChainWritesSorensonAndMp3) {
  std::string out = (dir_ / "movie.flv").string();
  model_.SetOutputPath(vs::Utf8ToUtf16(out));
  ASSERT_EQ(Attach(Chain::kFlv), 1);
  ASSERT_TRUE(RunToEnd());
  Release();
  EXPECT_TRUE(RunCommand("ffmpeg -v error -xerror -i '" + out + "' -f null - 2>&1", nullptr));
  std::string streams = Probe(out, "-show_entries stream=codec_name,width");
  EXPECT_NE(streams.find("codec_name=flv1"), std::string::npos) << streams;
  EXPECT_NE(streams.find("codec_name=mp3"), std::string::npos) << streams;
}

TEST_F(OutputChainTest, AnOutputThatCannotBeCreatedFailsTheChain) {
  model_.SetOutputPath(vs::Utf8ToUtf16((dir_ / "missing" / "movie.wmv").string()));
  // The file is opened when the graph starts; the run then fails.
  if (Attach(Chain::kWmv) == 1) {
    ComPtr<IGraphBuilder> held = Graph();
    EXPECT_TRUE(FAILED(held.As<IMediaControl>()->Run()));
    held.As<IMediaControl>()->Stop();
  }
  Release();
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

TEST_F(OutputChainTest, SubtitleSettingKeepsThePathWhenSwitchedOff) {
  outputs_.SetSubtitle(1, u"/tmp/a.srt");
  outputs_.SetSubtitle(0, u"/tmp/b.srt");
  EXPECT_EQ(outputs_.SubtitleEnabled(), 0);
  EXPECT_EQ(outputs_.SubtitlePath(), u"/tmp/a.srt");
  outputs_.SetSubtitle(1, std::u16string(300, u'x').c_str());
  EXPECT_EQ(outputs_.SubtitlePath().size(), 259u);
}

// The same settings through each chain: the frame size, frame rate and bit
// rates every output gets, read back from the file by FFmpeg, and from the
// encoder or writer where the file keeps no bit rate.
struct SettingsCase {
  const char* what;
  int32_t width, height, resize_width, resize_height;
  double frame_rate;
  const char* want_width;
  const char* want_height;
  const char* want_rate;  // as ffprobe gives r_frame_rate
};
constexpr SettingsCase kSettingsCases[] = {
    {"odd frame, kept even", 161, 121, 0, 0, 25.0, "160", "120", "25/1"},
    {"resize cut to the encoders' steps", 160, 120, 242, 181, 15.0, "240", "180", "15/1"},
    {"a resize needs both sides", 160, 120, 0, 180, 15.0, "160", "120", "15/1"},
};
constexpr int32_t kVideoKbps = 300;
constexpr int32_t kAudioKbps = 64;  // also the Windows Media format of the fixture (22)

class EncodeSettingsTest : public OutputChainTest {
 protected:
  // The case's settings, with every chain's bit rates the same.
  std::string Apply(const SettingsCase& c, int32_t mode, const char* extension) {
    model_.Width = c.width;
    model_.Height = c.height;
    model_.ResizeWidth = c.resize_width;
    model_.ResizeHeight = c.resize_height;
    model_.FrameRate = c.frame_rate;
    model_.OutputMode = mode;
    model_.VideoBitrate = kVideoKbps * 1000;
    model_.FlvVideoKBitrate = model_.Mp4VideoKBitrate = kVideoKbps;
    model_.FlvAudioKBitrate = model_.Mp4AudioKBitrate = kAudioKbps;
    const std::string out = (dir_ / (std::string("out.") + extension)).string();
    model_.SetOutputPath(vs::Utf8ToUtf16(out));
    return out;
  }

  void ExpectPicture(const std::string& out, const SettingsCase& c) {
    auto video = ProbeStream(out, "v:0");
    EXPECT_EQ(video["width"], c.want_width) << out;
    EXPECT_EQ(video["height"], c.want_height) << out;
    EXPECT_EQ(video["r_frame_rate"], c.want_rate) << out;
  }

  template <class Interface>
  ComPtr<Interface> FilterInGraph(const char16_t* name) {
    ComPtr<IBaseFilter> filter;
    if (FAILED(Graph()->FindFilterByName(name, filter.Put()))) return nullptr;
    return filter.As<Interface>();
  }
};

TEST_F(EncodeSettingsTest, WmvOutputFollowsTheSettings) {
  for (const auto& c : kSettingsCases) {
    SCOPED_TRACE(c.what);
    const std::string out = Apply(c, kOutputWmv, "wmv");
    ASSERT_EQ(Attach(Chain::kWmv), 1);
    ComPtr<IWMProfile> profile;
    ComPtr<IWMStreamConfig> video;
    DWORD video_bps = 0;
    ASSERT_EQ(ComPtr<IBaseFilter>(outputs_.Writer()).As<IConfigAsfWriter>()->GetCurrentProfile(profile.Put()), S_OK);
    ASSERT_EQ(profile->GetStream(0, video.Put()), S_OK);
    video->GetBitrate(&video_bps);
    EXPECT_EQ(video_bps, DWORD(kVideoKbps * 1000));
    ASSERT_TRUE(RunToEnd());
    Release();
    ExpectPicture(out, c);
    EXPECT_EQ(ProbeStream(out, "a:0")["bit_rate"], std::to_string(kAudioKbps * 1000));
  }
}

TEST_F(EncodeSettingsTest, FlvOutputFollowsTheSettings) {
  for (const auto& c : kSettingsCases) {
    SCOPED_TRACE(c.what);
    const std::string out = Apply(c, kOutputFlv, "flv");
    ASSERT_EQ(Attach(Chain::kFlv), 1);
    ASSERT_TRUE(RunToEnd());
    Release();
    ExpectPicture(out, c);
    EXPECT_EQ(ProbeStream(out, "v:0")["bit_rate"], std::to_string(kVideoKbps * 1000));
    EXPECT_EQ(ProbeStream(out, "a:0")["bit_rate"], std::to_string(kAudioKbps * 1000));
  }
}

TEST_F(EncodeSettingsTest, Mp4OutputFollowsTheSettings) {
  for (const auto& c : kSettingsCases) {
    SCOPED_TRACE(c.what);
    const std::string out = Apply(c, kOutputMp4, "mp4");
    ASSERT_EQ(Attach(Chain::kMp4), 1);
    LONG video_kbps = 0, audio_kbps = 0;
    auto avc = FilterInGraph<IVarnothAvcEncoder>(kVarnothAvcEncoderName);
    auto aac = FilterInGraph<IVarnothAacEncoder>(kVarnothAacEncoderName);
    ASSERT_TRUE(avc && aac);
    avc->get_Bitrate(&video_kbps);
    aac->get_Bitrate(&audio_kbps);
    EXPECT_EQ(video_kbps, kVideoKbps);
    EXPECT_EQ(audio_kbps, kAudioKbps);
    ASSERT_TRUE(RunToEnd());
    Release();
    ExpectPicture(out, c);
  }
}

}  // namespace
}  // namespace vidrune
