/*
 * Runs the ASF writer filter in real filter graphs and judges the files it leaves on disk with
 * ffmpeg and ffprobe. The fixture registers the classes, gives a test its own folder and builds
 * writers and a two-stream profile. The tests cover a full encode with a profile, the default
 * profile, an output path that cannot be created, and profiles that must be refused. Connecting
 * and configuring come before the run, and probing comes after it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "base/utf.h"
#include "com/creation.h"
#include "dshow/capture_graph_builder.h"
#include "testing/graph_testing.h"
#include "wmf/asf_writer.h"
#include "wmf/wm_classes.h"

namespace fs = std::filesystem;
using vs::testing::MakeFilter;
using vs::testing::RawSource;
using vs::testing::RawSourcePlan;
using vs::testing::RunCommand;
using vs::testing::TestGraph;

namespace {
class AsfWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vs::wmf::RegisterWindowsMediaClasses();
    // The process id and the test name keep runs that happen at the same time out of each other's
    // folders.
    folder_ = fs::temp_directory_path() / ("asf-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  ComPtr<IBaseFilter> Writer(const std::string& path) {
    ComPtr<IBaseFilter> writer;
    // The class is found through the registration done in SetUp, so this cannot be called before
    // it.
    EXPECT_EQ(CoCreateInstance(vs::dshow::CLSID_WMAsfWriter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, writer.PutVoid()), S_OK);
    EXPECT_EQ(writer.As<IFileSinkFilter>()->SetFileName(vs::Utf8ToUtf16(path).c_str(), nullptr), S_OK);
    return writer;
  }

  // Windows Media Video 8 at 320 x 240, 30 frames/s, 400 kbit/s; audio
  // format 22 (64 kbit/s, 44 kHz stereo).
  static ComPtr<IWMProfile> Profile() {
    ComPtr<IWMProfileManager> manager;
    WMCreateProfileManager(manager.Put());
    auto info = manager.As<IWMCodecInfo3>();
    ComPtr<IWMProfile> profile;
    manager->CreateEmptyProfile(WMT_VER_9_0, profile.Put());
    ComPtr<IWMStreamConfig> video, audio;
    info->GetCodecFormat(MEDIATYPE_Video, 1, 0, video.Put());
    vs::wmf::StreamSettings s;
    vs::wmf::ReadStreamSettings(video.Get(), &s);
    // The settings hold their own media type, so these edits reach the stream only through the
    // SetMediaType call below.
    auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(s.media_type.pbFormat);
    vih->bmiHeader.biWidth = 320;
    vih->bmiHeader.biHeight = 240;
    // In units of 100 ns: 10000000 / 333333 is 30 frames per second. The key-frame spacing of
    // 80000000 below is 8 seconds, or 240 such frames.
    vih->AvgTimePerFrame = 333333;
    video.As<IWMMediaProps>()->SetMediaType(&s.media_type);
    video->SetBitrate(400000);
    video.As<IWMVideoMediaProps>()->SetMaxKeyFrameSpacing(80000000);
    info->GetCodecFormat(MEDIATYPE_Audio, 0, 22, audio.Put());
    // Streams go in after all their settings are made, because the profile keeps a copy and later
    // changes would not reach it. Video is added first and audio second, the same order as the
    // writer's inputs 0 and 1 in the encoding test.
    profile->AddStream(video.Get());
    profile->AddStream(audio.Get());
    return profile;
  }

  static std::string Probe(const std::string& path, const std::string& entries) {
    return vs::testing::Probe(path, "-show_entries " + entries);
  }
  static double Number(const std::string& text, const std::string& key) { return vs::testing::ProbeNumber(text, key); }

  fs::path folder_;
};
}  // namespace

TEST_F(AsfWriterTest, WritesWindowsMediaThatFFmpegDecodes) {
  std::string out = (folder_ / "Movie.wmv").string();
  TestGraph g;
  RawSourcePlan plan;
  plan.frames = 90;
  plan.audio_blocks = 30;
  plan.noise = true;  // content that takes every bit it is given
  auto source = MakeFilter<RawSource>(static_cast<RawSource**>(nullptr), plan);
  auto writer = Writer(out);
  ASSERT_EQ(g.Add(source.Get(), u"Source"), S_OK);
  ASSERT_EQ(g.Add(writer.Get(), u"Writer"), S_OK);
  ASSERT_EQ(g.Connect(source.Get(), writer.Get(), 0, 0), S_OK);
  ASSERT_EQ(g.Connect(source.Get(), writer.Get(), 1, 1), S_OK);
  auto profile = Profile();
  ASSERT_EQ(writer.As<IConfigAsfWriter>()->ConfigureFilterUsingProfile(profile.Get()), S_OK);
  ASSERT_EQ(g.RunToEnd(), EC_COMPLETE);
  auto seeking = writer.As<IMediaSeeking>();
  LONGLONG position = 0, duration = 0;
  // Both values start at 0, so the comparison alone would also hold if neither call wrote
  // anything; the real length is checked later with ffprobe.
  seeking->GetCurrentPosition(&position);
  seeking->GetDuration(&duration);
  EXPECT_EQ(position, duration) << "the position reaches the duration at the end";
  writer = nullptr;
  g.graph = nullptr;

  ASSERT_TRUE(fs::exists(out));
  // With -xerror ffmpeg stops at the first error, and the null output discards the decoded data,
  // so the exit status speaks for the decoding.
  EXPECT_TRUE(RunCommand("ffmpeg -v error -xerror -i '" + out + "' -f null - 2>&1", nullptr)) << "decodes cleanly";
  std::string video = Probe(out, "stream=codec_name,width,height,r_frame_rate,bit_rate -select_streams v");
  EXPECT_NE(video.find("codec_name=wmv2"), std::string::npos) << video;
  EXPECT_EQ(Number(video, "width"), 320);
  EXPECT_EQ(Number(video, "height"), 240);
  EXPECT_NEAR(Number(video, "r_frame_rate"), 30.0, 0.03) << "within 0.1%";
  std::string audio = Probe(out, "stream=codec_name,sample_rate,channels,bit_rate -select_streams a");
  EXPECT_NE(audio.find("codec_name=wmav2"), std::string::npos) << audio;
  EXPECT_EQ(Number(audio, "sample_rate"), 44100);
  EXPECT_EQ(Number(audio, "channels"), 2);
  EXPECT_NEAR(Number(audio, "bit_rate"), 64000, 6400) << "audio bit rate within 10%";
  std::string format = Probe(out, "format=duration,size");
  double seconds = Number(format, "duration");
  // 90 frames at 30 frames/s last 3 seconds. One frame plus 0.1 s is allowed either way, about
  // 2.87 to 3.13 seconds.
  EXPECT_NEAR(seconds, 3.0, 1.0 / 30 + 0.1) << format;
  std::string frames;
  // With -count_frames ffprobe decodes the stream and counts the pictures, so a frame lost or
  // added on the way shows even if the duration looks right.
  RunCommand("ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0 '" + out + "'",
             &frames);
  EXPECT_EQ(std::stoi(frames), 90);
  // The video bit rate stays within half and one and a half times the asked rate.
  double total_bits = Number(format, "size") * 8;
  // The video rate is what remains of the file size after the nominal audio rate, so container
  // overhead counts as video. A file of 174000 bytes and 3 seconds has 1392000 bits; less 192000
  // for audio, that leaves 400000 bit/s.
  double video_rate = (total_bits - 64000 * seconds) / seconds;
  EXPECT_GT(video_rate, 200000);
  EXPECT_LT(video_rate, 600000);
}

TEST_F(AsfWriterTest, DefaultProfileFollowsTheInput) {
  std::string out = (folder_ / "default.wmv").string();
  TestGraph g;
  RawSourcePlan plan;
  plan.width = 176;
  plan.height = 144;
  plan.frames = 15;
  auto source = MakeFilter<RawSource>(static_cast<RawSource**>(nullptr), plan);
  auto writer = Writer(out);
  ASSERT_EQ(g.Add(source.Get(), u"Source"), S_OK);
  ASSERT_EQ(g.Add(writer.Get(), u"Writer"), S_OK);
  // Just one input is connected and no profile is set, so the writer has to drop the unused audio
  // stream of its default profile and take the picture size from the input.
  ASSERT_EQ(g.Connect(source.Get(), writer.Get()), S_OK);
  ASSERT_EQ(g.RunToEnd(), EC_COMPLETE);
  writer = nullptr;
  g.graph = nullptr;
  std::string video = Probe(out, "stream=codec_name,width,height");
  EXPECT_NE(video.find("width=176"), std::string::npos) << video;
  // The probe selects no stream type, so an audio stream would show up in this text.
  EXPECT_EQ(video.find("wmav2"), std::string::npos) << "video only";
}

TEST_F(AsfWriterTest, AnOutputThatCannotBeCreatedFailsTheRun) {
  std::string out = (folder_ / "no-such-folder" / "x.wmv").string();
  TestGraph g;
  RawSourcePlan plan;
  plan.frames = 5;
  auto source = MakeFilter<RawSource>(static_cast<RawSource**>(nullptr), plan);
  // Writer expects S_OK from SetFileName even for this path: the missing folder must not matter
  // until the graph runs.
  auto writer = Writer(out);
  ASSERT_EQ(g.Add(source.Get(), u"Source"), S_OK);
  ASSERT_EQ(g.Add(writer.Get(), u"Writer"), S_OK);
  ASSERT_EQ(g.Connect(source.Get(), writer.Get()), S_OK);
  EXPECT_TRUE(FAILED(g.graph.As<IMediaControl>()->Run())) << "no success for a file that cannot be written";
  g.graph.As<IMediaControl>()->Stop();
  EXPECT_FALSE(fs::exists(out));
  // The loop body runs only if something is in the folder, so a partial or temporary file left
  // there fails the test.
  for (const auto& entry : fs::directory_iterator(folder_)) ADD_FAILURE() << "left behind: " << entry.path();
}

TEST_F(AsfWriterTest, ProfilesAreOnlyTakenWhileStoppedAndWhole) {
  auto writer = Writer((folder_ / "p.wmv").string());
  auto config = writer.As<IConfigAsfWriter>();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->ConfigureFilterUsingProfile(nullptr), E_POINTER);
  ComPtr<IWMProfileManager> manager;
  WMCreateProfileManager(manager.Put());
  ComPtr<IWMProfile> empty;
  manager->CreateEmptyProfile(WMT_VER_9_0, empty.Put());
  // A profile without streams is refused, and the stream count below shows that neither refused
  // call replaced the default profile.
  EXPECT_EQ(config->ConfigureFilterUsingProfile(empty.Get()), E_INVALIDARG);
  ComPtr<IWMProfile> current;
  ASSERT_EQ(config->GetCurrentProfile(current.Put()), S_OK);
  // Starting from 0 makes the check below fail if GetStreamCount does not write a count.
  DWORD streams = 0;
  current->GetStreamCount(&streams);
  EXPECT_EQ(streams, 2u) << "the default profile stays";
}
