/*
 * Runs the FLV writer in real filter graphs and inspects the finished file with ffprobe and
 * ffmpeg. One test builds the full chain through the registry and the capture graph builder; the
 * others connect a RawSource straight to a writer made in process. They cover the video and audio
 * settings, PCM encoded by the writer itself, an output that cannot be created and the longest
 * file name. The file is examined only after the run has ended.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include "base/utf.h"
#include "com/creation.h"
#include "com/ptr.h"
#include "components/direct_vob_sub.h"
#include "components/flv_writer.h"
#include "components/lame_encoder.h"
#include "dshow/builtin.h"
#include "dshow/control.h"
#include "dshow/guids.h"
#include "testing/graph_testing.h"
#include "testing/module_registration.h"

namespace fs = std::filesystem;
using vs::components::CFlvWriter;
using vs::testing::MakeFilter;
using vs::testing::Probe;
using vs::testing::ProbeNumber;
using vs::testing::RawSource;
using vs::testing::RawSourcePlan;
using vs::testing::RunCommand;
using vs::testing::TestGraph;

namespace {
// Gives each test an empty folder of its own, so a test may count what the writer left in it.
class FlvWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/flv-writer-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  // Also runs after a fatal failure in a test body, so the output is removed either way.
  void TearDown() override { fs::remove_all(folder_); }

  static ComPtr<IBaseFilter> Source(const RawSourcePlan& plan) {
    return MakeFilter<RawSource>(static_cast<RawSource**>(nullptr), plan);
  }

  // Returns a writer that has its file name but is in no graph yet. SetFileName has to succeed
  // even for a path that cannot be created; that error is expected from the run.
  static ComPtr<IBaseFilter> DirectWriter(const std::string& path) {
    ComPtr<IBaseFilter> writer;
    EXPECT_EQ(CFlvWriter::Create(nullptr, IID_IBaseFilter, writer.PutVoid()), S_OK);
    EXPECT_EQ(writer.As<IFileSinkFilter>()->SetFileName(vs::Utf8ToUtf16(path).c_str(), nullptr), S_OK);
    return writer;
  }

  // The source's first output straight into a writer made without the registry.
  struct DirectGraph {
    // Members are destroyed in reverse order: the test's references to the writer and the source
    // go first, then the graph.
    TestGraph g;
    ComPtr<IBaseFilter> source, writer;
  };
  // Returned by pointer so that a test can let go of the graph and its filters with reset() before
  // it looks at the file. Pin 0 of the source carries the sound when the plan has no pictures.
  static std::unique_ptr<DirectGraph> SourceIntoWriter(const RawSourcePlan& plan, const std::string& out) {
    auto d = std::make_unique<DirectGraph>();
    d->source = Source(plan);
    d->writer = DirectWriter(out);
    EXPECT_EQ(d->g.Add(d->source.Get(), u"Source"), S_OK);
    EXPECT_EQ(d->g.Add(d->writer.Get(), u"Writer"), S_OK);
    EXPECT_EQ(d->g.Connect(d->source.Get(), d->writer.Get(), 0, 0), S_OK);
    return d;
  }

  fs::path folder_;
};

// The pin comes back with a reference that the caller has to take over, as the callers do with
// Adopt; wrapping it in a way that adds another would leak the pin.
IPin* OutputPin(IBaseFilter* filter, int skip) { return vs::testing::NthPin(filter, PINDIR_OUTPUT, skip); }
}  // namespace

// The FLV chain as the engine builds it: the writer made by the capture graph
// builder from its class identifier through the registry, the video rendered
// straight into it, the audio through "LAME Audio Encoder", both configured
// with the values the engine sends.
TEST_F(FlvWriterTest, ChainWritesAFileFFmpegDecodes) {
  // Set before the module registers, so that its classes are written to the test's own registry
  // and later looked up there.
  std::string registry = (folder_ / "registry").string();
  ::setenv("VISTREL_REGISTRY", registry.c_str(), 1);
  ASSERT_TRUE(vs::testing::RegisterProgramModule("VarnothEncoders.so"));

  TestGraph g;
  RawSourcePlan plan;
  plan.width = 400;  // the writer scales to the size it is given
  plan.height = 300;
  // 10000000 / 15 rounded up; 45 such frames last 3 s, the same as 30 sound blocks of 0.1 s.
  plan.frame_duration = 666667;  // 15 frames per second
  plan.frames = 45;
  plan.audio_blocks = 30;
  // Noise compresses badly, so the encoder has enough detail to spend its bits on. A plain picture
  // could stay below the lower limit of the rate check at the end.
  plan.noise = true;
  auto source = Source(plan);
  ASSERT_EQ(g.Add(source.Get(), u"Source"), S_OK);

  ComPtr<ICaptureGraphBuilder2> builder;
  ASSERT_EQ(vs::dshow::CreateObject(CLSID_CaptureGraphBuilder2, IID_ICaptureGraphBuilder2, builder.PutVoid()), S_OK);
  // Must come before SetOutputFileName, so that the writer is added to the test's graph.
  ASSERT_EQ(builder->SetFiltergraph(g.graph.Get()), S_OK);
  std::string out = (folder_ / "Movie.flv").string();
  std::u16string out16 = vs::Utf8ToUtf16(out);
  ComPtr<IBaseFilter> writer;
  ASSERT_EQ(builder->SetOutputFileName(&CLSID_FlvWriter, out16.c_str(), writer.Put(), nullptr), S_OK);
  ComPtr<IBaseFilter> lame;
  ASSERT_EQ(CoCreateInstance(CLSID_LameAudioEncoder, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, lame.PutVoid()),
            S_OK);
  // RenderStream takes the encoder as its intermediate filter, which has to be in the graph by
  // then.
  ASSERT_EQ(g.Add(lame.Get(), kLameAudioEncoderName), S_OK);
  // The subtitle renderer the other chains add comes from the same module.
  ComPtr<IBaseFilter> vobsub;
  EXPECT_EQ(CoCreateInstance(CLSID_DirectVobSub, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, vobsub.PutVoid()), S_OK);
  EXPECT_TRUE(vobsub.As<IDirectVobSub>());
  vobsub = nullptr;

  // Output 0 is the video and output 1 the sound.
  auto video_pin = ComPtr<IPin>::Adopt(OutputPin(source.Get(), 0));
  auto audio_pin = ComPtr<IPin>::Adopt(OutputPin(source.Get(), 1));
  ASSERT_EQ(builder->RenderStream(nullptr, nullptr, video_pin.Get(), nullptr, writer.Get()), S_OK);
  ASSERT_EQ(builder->RenderStream(nullptr, nullptr, audio_pin.Get(), lame.Get(), writer.Get()), S_OK);

  // Both streams are connected by now, so the MP3 type was agreed before the encoder heard of 64
  // kbit/s. The writer must store the rate it is given below, which the bit_rate check confirms.
  auto mp3 = lame.As<IAudioEncoderProperties>();
  ASSERT_TRUE(mp3);
  EXPECT_EQ(mp3->set_Bitrate(64), S_OK);
  EXPECT_EQ(mp3->set_SampleRate(44100), S_OK);
  EXPECT_EQ(mp3->set_Variable(0), S_OK);
  EXPECT_EQ(mp3->set_ChannelMode(0), S_OK);
  auto config = writer.As<IFlvWriterConfig>();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->SetOutputPath(out16.c_str()), S_OK);
  EXPECT_EQ(config->SetVideoFormat(320, 240, 15.0, 500000), S_OK);
  EXPECT_EQ(config->SetAudioFormat(44100, 2, 16, 64000), S_OK);

  ASSERT_EQ(g.RunToEnd(), EC_COMPLETE);
  auto seeking = writer.As<IMediaSeeking>();
  LONGLONG position = 0, duration = 0;
  seeking->GetCurrentPosition(&position);
  seeking->GetDuration(&duration);
  EXPECT_EQ(position, duration) << "a caller polling position against duration finishes";
  writer = lame = source = nullptr;
  builder = nullptr;
  g.graph = nullptr;

  ASSERT_TRUE(fs::exists(out));
  EXPECT_TRUE(RunCommand("ffmpeg -v error -xerror -i '" + out + "' -f null - 2>&1", nullptr)) << "decodes cleanly";
  std::string video = Probe(out, "-select_streams v -show_entries stream=codec_name,width,height,avg_frame_rate");
  EXPECT_NE(video.find("codec_name=flv1"), std::string::npos) << video;
  EXPECT_EQ(ProbeNumber(video, "width"), 320);
  EXPECT_EQ(ProbeNumber(video, "height"), 240);
  EXPECT_NEAR(ProbeNumber(video, "avg_frame_rate"), 15.0, 0.015) << "within 0.1%";
  std::string audio = Probe(out, "-select_streams a -show_entries stream=codec_name,sample_rate,channels,bit_rate");
  EXPECT_NE(audio.find("codec_name=mp3"), std::string::npos) << audio;
  EXPECT_EQ(ProbeNumber(audio, "sample_rate"), 44100);
  EXPECT_EQ(ProbeNumber(audio, "channels"), 2);
  EXPECT_EQ(ProbeNumber(audio, "bit_rate"), 64000) << "the rate the writer was given, not the encoder's first guess";
  std::string frames;
  // -count_frames reads the stream and counts, so the number does not rest on what the file says
  // about itself.
  RunCommand("ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0 '" +
                 out + "'",
             &frames);
  EXPECT_EQ(std::atoi(frames.c_str()), 45);
  std::string format = Probe(out, "-show_entries format=duration,size");
  double seconds = ProbeNumber(format, "duration");
  EXPECT_NEAR(seconds, 3.0, 1.0 / 15) << "within one frame; " << format;
  // The video takes between half and one and a half times the rate it was given.
  double video_rate = (ProbeNumber(format, "size") * 8 - 64000 * 3.0) / 3.0;
  // The audio's 64000 * 3 = 192000 bits are taken off the file size and the rest is spread over 3
  // s, container overhead included. A file of 211500 bytes gives (1692000 - 192000) / 3 = 500000,
  // the rate asked for.
  EXPECT_GT(video_rate, 250000);
  EXPECT_LT(video_rate, 750000);
}

// 16-bit PCM given straight to the writer is encoded to MP3 as its audio
// settings say; an audio-only project sends its sound to the first input.
TEST_F(FlvWriterTest, EncodesPcmAsItsAudioSettingsSay) {
  std::string out = (folder_ / "Sound.flv").string();
  RawSourcePlan plan;
  plan.audio_blocks = 20;
  auto d = SourceIntoWriter(plan, out);
  auto config = d->writer.As<IFlvWriterConfig>();
  // The refused calls come first, and the output must then show the one accepted format.
  EXPECT_EQ(config->SetAudioFormat(32000, 2, 16, 64000), E_INVALIDARG) << "a rate the container cannot store";
  EXPECT_EQ(config->SetAudioFormat(22050, 3, 16, 64000), E_INVALIDARG);
  EXPECT_EQ(config->SetVideoFormat(-320, 240, 15.0, 500000), E_INVALIDARG);
  EXPECT_EQ(config->SetVideoFormat(320, 240, -1.0, 500000), E_INVALIDARG);
  // The source is 44.1 kHz stereo, so the writer has to resample and mix down to one channel as
  // well as encode.
  ASSERT_EQ(config->SetAudioFormat(22050, 1, 16, 32000), S_OK);
  // This reference would keep the writer alive beyond d.reset().
  config = nullptr;
  ASSERT_EQ(d->g.RunToEnd(), EC_COMPLETE);
  d.reset();

  EXPECT_TRUE(RunCommand("ffmpeg -v error -xerror -i '" + out + "' -f null - 2>&1", nullptr));
  std::string audio = Probe(out, "-select_streams a -show_entries stream=codec_name,sample_rate,channels");
  EXPECT_NE(audio.find("codec_name=mp3"), std::string::npos) << audio;
  EXPECT_EQ(ProbeNumber(audio, "sample_rate"), 22050);
  EXPECT_EQ(ProbeNumber(audio, "channels"), 1);
  std::string format = Probe(out, "-show_entries format=duration,size");
  // The tolerance leaves room for encoder delay and padding; an MP3 frame at 22050 Hz is 576
  // samples, about 26 ms.
  EXPECT_NEAR(ProbeNumber(format, "duration"), 2.0, 0.1) << format;
  // The whole file is counted, about 8000 bytes for 2 s at 32000 bit/s, so the tolerance of 2000
  // bytes has to cover the container too.
  EXPECT_NEAR(ProbeNumber(format, "size") * 8 / 2.0, 32000, 8000) << "the asked audio rate";
}

// Building the graph succeeds; the error has to come out of Run, where a caller can see it.
TEST_F(FlvWriterTest, AnOutputThatCannotBeCreatedFailsTheRun) {
  fs::path missing = folder_ / "no such folder";
  RawSourcePlan plan;
  plan.frames = 10;
  auto d = SourceIntoWriter(plan, (missing / "Movie.flv").string());
  EXPECT_TRUE(FAILED(d->g.graph.As<IMediaControl>()->Run()));
  // A failed Run may leave some filters started, so the graph is stopped before it is released.
  d->g.graph.As<IMediaControl>()->Stop();
  d.reset();
  // The writer must not create the missing folder either.
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_TRUE(fs::is_empty(folder_)) << "no file, temporary or not";
}

// The unfinished file must fit beside an output whose name is as long as the
// file system allows.
TEST_F(FlvWriterTest, TheLongestFileNamesWork) {
  // 251 letters and the extension make 255 bytes, the usual limit for one name on Linux. A
  // temporary name made by adding a suffix to this one would be too long.
  std::string out = (folder_ / (std::string(251, 'n') + ".flv")).string();
  RawSourcePlan plan;
  plan.audio_blocks = 3;
  auto d = SourceIntoWriter(plan, out);
  ASSERT_EQ(d->g.RunToEnd(), EC_COMPLETE);
  // Released before counting, so that files the writer removes at its end are gone.
  d.reset();
  EXPECT_TRUE(fs::exists(out));
  // The distance between the iterators is the number of entries in the folder, and one is the
  // output itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1) << "no temporary file left";
}
