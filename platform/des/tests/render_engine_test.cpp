// Renders real timelines through the group output pins and checks the exact
// output: frame counts at the group rate, layering with crossfades, effects
// in priority order, trimming, stretch modes, padding and the audio mix.
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <ios>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/row_bands.h"
#include "des/amtimeline.h"
#include "dshow/control.h"
#include "des/testing/raw_render.h"
#include "des/timeline_output_filter.h"
#include "des/tests/render_fixture.h"
#include "des/testing/raw_writer.h"
#include "dxt/builtin/builtin_clsids.h"

namespace vs::des::test {
namespace {

constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kLime = 0x00FF00, kBlack = 0x000000, kWhite = 0xFFFFFF;

// Scaling and colour conversion may move a channel by one or two.
#define EXPECT_COLOUR(actual, expected) \
  EXPECT_LE(ColourDistance((actual), (expected)), 2) << std::hex << (actual) << " vs " << (expected)

std::uint32_t Blend(std::uint32_t a, std::uint32_t b, double p) {
  std::uint32_t out = 0;
  for (int shift : {0, 8, 16}) {
    double v = ((a >> shift) & 0xFF) * (1 - p) + ((b >> shift) & 0xFF) * p;
    out |= std::uint32_t(std::lround(v)) << shift;
  }
  return out;
}

// Three sources on tracks 0 to 2 with two crossfades, and two sound tracks
// under a volume envelope and a fade-in.
TEST_F(RenderFixture, ThreeTracksWithTwoCrossfadesAndMixedSound) {
  const std::string blue = SolidClip("blue.mkv", "blue", 64, 48, 2.0, 0.25);
  const std::string lime = SolidClip("lime.mkv", "lime", 64, 48, 2.0, 0.125);
  auto video = AddVideoGroup(64, 48, 10.0);
  auto t0 = AddTrack(video.Get()), t1 = AddTrack(video.Get()), t2 = AddTrack(video.Get());
  AddColorSource(t0.Get(), 0.0, 2.0, kRed);
  AddFileSource(t1.Get(), blue, 1.5, 3.5, 0.0, 2.0, RESIZEF_PRESERVEASPECTRATIO);
  AddFileSource(t2.Get(), lime, 3.0, 5.0, 0.0, 2.0, RESIZEF_PRESERVEASPECTRATIO);
  AddTransition(t1.Get(), CLSID_DxtFade, 1.5, 2.0);
  AddTransition(t2.Get(), CLSID_DxtFade, 3.0, 3.5);

  auto audio = AddAudioGroup(44100, 2);
  auto a0 = AddTrack(audio.Get()), a1 = AddTrack(audio.Get());
  AddFileSource(a0.Get(), blue, 0.0, 2.0, 0.0, 2.0, RESIZEF_STRETCH);
  AddFileSource(a1.Get(), lime, 1.0, 3.0, 0.0, 2.0, RESIZEF_STRETCH);
  auto vol = AddEffect(a0.Get(), CLSID_AudMixer, 0.0, 2.0);
  SetProperty(vol.Get(), "Vol", {Variant::R8(0.5), Variant::R8(0.5)}, {0.0, 2.0}, {0, 1});
  auto fade = AddEffect(a1.Get(), CLSID_AudMixer, 1.0, 3.0);
  SetProperty(fade.Get(), "Vol", {Variant::R8(0.0), Variant::R8(1.0)}, {0.0, 2.0}, {0, 1});

  Render();
  // 5 s at 10 fps: exactly 50 frames, stamped n / 10 s.
  ASSERT_EQ(units_[0], 50);
  EXPECT_EQ(starts_[0][17], 17'000'000);
  struct Frame {
    LONGLONG n;
    std::uint32_t expected;
  } frames[] = {
      {0, kRed}, {14, kRed},
      {17, Blend(kRed, kBlue, 0.4)},  // 1.7 s: 0.4 into the first crossfade
      {19, Blend(kRed, kBlue, 0.8)},
      {25, kBlue},
      {32, Blend(kBlue, kLime, 0.4)},  // 3.2 s
      {36, kLime}, {49, kLime},
  };
  for (const auto& f : frames)
    EXPECT_LE(ColourDistance(PixelAt(0, f.n, 32, 24), f.expected), 2)
        << "frame " << f.n << " " << std::hex << PixelAt(0, f.n, 32, 24);

  // Sound: padded to the 5 s of the timeline; 0.25 * 0.5, plus 0.125 fading in over 1..3 s.
  int rate = 0, channels = 0;
  std::vector<std::int16_t> pcm;
  ASSERT_TRUE(testing::ReadWav16(WavPath(1), &rate, &channels, &pcm));
  ASSERT_EQ(rate, 44100);
  ASSERT_EQ(channels, 2);
  ASSERT_EQ(pcm.size(), 5u * 44100 * 2);
  auto sample = [&](double seconds) { return pcm[std::size_t(seconds * 44100) * 2]; };
  EXPECT_NEAR(sample(0.5), 4096, 3);
  EXPECT_NEAR(sample(1.5), 4096 + 1024, 3);  // fade at a quarter
  EXPECT_NEAR(sample(2.5), 3072, 3);         // first track over; fade at three quarters
  EXPECT_EQ(sample(3.5), 0);                 // silence to the end
  EXPECT_EQ(sample(4.99), 0);
}

// Volume effects whose ends fall inside a block of sound: each scales the
// samples of its own span, from its first sample to its last, whatever else
// the block holds.
TEST_F(RenderFixture, VolumeEffectsApplyFromInsideABlockOfSound) {
  const std::string clip = SolidClip("level.mkv", "blue", 64, 48, 3.0, 0.25);
  auto video = AddVideoGroup(64, 48, 10.0);
  AddColorSource(AddTrack(video.Get()).Get(), 0.0, 3.0, kRed);
  auto audio = AddAudioGroup(44100, 2);
  auto track = AddTrack(audio.Get());
  AddFileSource(track.Get(), clip, 0.0, 3.0, 0.0, 3.0, RESIZEF_STRETCH);
  auto half = AddEffect(track.Get(), CLSID_AudMixer, 0.513, 1.287);
  SetProperty(half.Get(), "Vol", {Variant::R8(0.5), Variant::R8(0.5)}, {0.0, 0.774}, {0, 1});
  auto quarter = AddEffect(track.Get(), CLSID_AudMixer, 2.0031, 2.0093);
  SetProperty(quarter.Get(), "Vol", {Variant::R8(0.25), Variant::R8(0.25)}, {0.0, 0.0062}, {0, 1});
  Render();

  int rate = 0, channels = 0;
  std::vector<std::int16_t> pcm;
  ASSERT_TRUE(testing::ReadWav16(WavPath(1), &rate, &channels, &pcm));
  ASSERT_EQ(pcm.size(), 3u * 44100 * 2);
  const struct {
    double seconds;
    int level;
  } expected[] = {{0.5, 8192}, {0.515, 4096}, {1.0, 4096}, {1.285, 4096}, {1.29, 8192},
                  {2.0, 8192}, {2.004, 2048}, {2.009, 2048}, {2.0095, 8192}, {2.5, 8192}};
  for (const auto& e : expected)
    EXPECT_NEAR(pcm[std::size_t(e.seconds * 44100) * 2], e.level, 3) << "at " << e.seconds << " s";
}

TEST_F(RenderFixture, SourceTrimmingAndStretchModes) {
  // A 2:1 clip: white for its first second, lime after it.
  const std::string clip = MakeMedia("two.mkv",
                                     "-f lavfi -i color=c=white:s=64x32:r=25:d=1 -f lavfi -i color=c=lime:s=64x32:r=25:d=2 "
                                     "-filter_complex [0][1]concat=n=2:v=1:a=0 -c:v ffv1 -pix_fmt bgr0");
  auto video = AddVideoGroup(64, 64, 10.0);
  auto track = AddTrack(video.Get());
  // 0..1 s: the clip from its second 1 (lime), letterboxed: 64x32 in the middle.
  AddFileSource(track.Get(), clip, 0.0, 1.0, 1.0, 2.0, RESIZEF_PRESERVEASPECTRATIO);
  // 1..2 s: the clip from its start (white), stretched over the whole frame.
  AddFileSource(track.Get(), clip, 1.0, 2.0, 0.0, 1.0, RESIZEF_STRETCH);
  // 2..3 s: the white part, filling the frame and cut at the sides.
  AddFileSource(track.Get(), clip, 2.0, 3.0, 0.0, 1.0, RESIZEF_PRESERVEASPECTRATIO_NOLETTERBOX);
  Render();
  ASSERT_EQ(units_[0], 30);
  EXPECT_COLOUR(PixelAt(0, 5, 32, 32), kLime);
  EXPECT_COLOUR(PixelAt(0, 5, 32, 5), kBlack);  // bar above
  EXPECT_COLOUR(PixelAt(0, 5, 32, 60), kBlack);  // bar below
  EXPECT_COLOUR(PixelAt(0, 15, 32, 2), kWhite);
  EXPECT_COLOUR(PixelAt(0, 15, 32, 62), kWhite);
  EXPECT_COLOUR(PixelAt(0, 25, 0, 0), kWhite);
  EXPECT_COLOUR(PixelAt(0, 25, 63, 63), kWhite);
}

TEST_F(RenderFixture, PaddingToTheTimelineLengthWithBlackAndSilence) {
  const std::string clip = SolidClip("short.mkv", "blue", 32, 24, 1.0, 0.25);
  auto video = AddVideoGroup(32, 24, 5.0);
  auto track = AddTrack(video.Get());
  AddFileSource(track.Get(), clip, 0.5, 1.0, 0.0, 0.5, RESIZEF_STRETCH);
  auto audio = AddAudioGroup(22050, 1);
  auto at = AddTrack(audio.Get());
  AddFileSource(at.Get(), clip, 0.0, 0.4, 0.0, 0.4, RESIZEF_STRETCH);
  // An effect reaching 2 s makes the timeline 2 s long.
  AddEffect(track.Get(), CLSID_BrightnessEffect, 0.0, 2.0);
  Render();
  ASSERT_EQ(units_[0], 10);
  EXPECT_COLOUR(PixelAt(0, 0, 16, 12), kBlack);  // before the source
  EXPECT_COLOUR(PixelAt(0, 3, 16, 12), kBlue);
  EXPECT_COLOUR(PixelAt(0, 9, 16, 12), kBlack);  // after it
  EXPECT_EQ(units_[1], 2 * 22050);
  int rate = 0, channels = 0;
  std::vector<std::int16_t> pcm;
  ASSERT_TRUE(testing::ReadWav16(WavPath(1), &rate, &channels, &pcm));
  EXPECT_NEAR(pcm[100], 8192, 2);
  EXPECT_EQ(pcm[22050], 0);
  EXPECT_EQ(pcm.back(), 0);
}

TEST_F(RenderFixture, EffectsRunInPriorityOrderAndUnknownOnesAreSkipped) {
  auto video = AddVideoGroup(16, 16, 10.0);
  auto track = AddTrack(video.Get());
  AddColorSource(track.Get(), 0.0, 1.0, kWhite);
  // An effect class nobody serves: the track shows as if it were not there.
  AddEffect(track.Get(), MakeGuid("{01234567-89AB-CDEF-0123-456789ABCDEF}"), 0.0, 1.0);
  // First fade in from red, then darken fully: black. The other order would give red at the start.
  auto fade = AddEffect(track.Get(), CLSID_FadeEffect, 0.0, 1.0);
  SetProperty(fade.Get(), "FadeColor", {Variant::I4(0x0000FF)});
  auto dark = AddEffect(track.Get(), CLSID_BrightnessEffect, 0.0, 0.5);
  SetProperty(dark.Get(), "Brightness", {Variant::I4(-100)});
  Render();
  ASSERT_EQ(units_[0], 10);
  EXPECT_COLOUR(PixelAt(0, 0, 8, 8), kBlack);
  EXPECT_LE(ColourDistance(PixelAt(0, 5, 8, 8), Blend(kRed, kWhite, 0.5)), 1);  // darkening over
}

// Large frames compose in bands of rows on several threads and are made
// ahead of delivery: the frames are byte for byte those of one thread.
TEST_F(RenderFixture, ParallelCompositionGivesTheFramesOfOneThread) {
  const std::string a = MakeMedia("a.mkv", "-f lavfi -i testsrc2=s=320x240:r=25:d=2 -c:v ffv1 -pix_fmt yuv420p");
  const std::string b = MakeMedia("b.mkv", "-f lavfi -i mandelbrot=s=640x480:r=25 -t 2 -c:v ffv1 -pix_fmt yuv420p");
  auto video = AddVideoGroup(640, 480, 10.0);
  auto t0 = AddTrack(video.Get()), t1 = AddTrack(video.Get());
  AddFileSource(t0.Get(), a, 0.0, 2.0, 0.0, 2.0, RESIZEF_PRESERVEASPECTRATIO);
  AddFileSource(t1.Get(), b, 0.5, 2.0, 0.0, 1.5, RESIZEF_STRETCH);
  AddTransition(t1.Get(), CLSID_DxtFade, 0.5, 1.5);
  auto fade = AddEffect(t1.Get(), CLSID_FadeEffect, 1.0, 2.0);
  SetProperty(fade.Get(), "FadeColor", {Variant::I4(0x00FF00)});
  std::vector<std::vector<std::uint8_t>> serial;
  for (int threads : {1, 0}) {
    SCOPED_TRACE(threads);
    SetRowBandThreads(threads);
    engine_ = nullptr;  // an engine renders one timeline once
    ASSERT_EQ(CRenderEngine::Create(engine_.Put()), S_OK);
    Render();
    ASSERT_EQ(units_[0], 20);
    for (LONGLONG n = 0; n < 20; ++n) {
      int w = 0, h = 0;
      std::vector<std::uint8_t> rgb;
      ASSERT_TRUE(testing::ReadPpm(testing::RawFramePath(dir_.string(), 0, n), &w, &h, &rgb)) << n;
      if (threads == 1)
        serial.push_back(std::move(rgb));
      else
        EXPECT_TRUE(rgb == serial[std::size_t(n)]) << "frame " << n;
    }
  }
  SetRowBandThreads(0);
}

TEST_F(RenderFixture, RenderRangeAndZeroFrameRate) {
  auto video = AddVideoGroup(8, 8, 0.0);  // a rate of 0 falls back to 15 fps
  auto track = AddTrack(video.Get());
  AddColorSource(track.Get(), 0.0, 4.0, kBlue);
  Render(1.0, 3.0);
  EXPECT_EQ(units_[0], 30);
  EXPECT_EQ(starts_[0].front(), 0);  // output times start at the range start
  EXPECT_COLOUR(PixelAt(0, 29, 0, 0), kBlue);
}

// A source without a media name is black, not a gap: it covers the
// tracks below it, and its track's effects draw over it (a title's
// backdrop on the main track).
TEST_F(RenderFixture, ASourceWithoutMediaIsBlackUnderItsTracksEffects) {
  auto video = AddVideoGroup(8, 8, 10.0);
  auto below = AddTrack(video.Get());
  AddColorSource(below.Get(), 0.0, 2.0, kBlue);
  auto top = AddTrack(video.Get());
  AddFileSource(top.Get(), "", 0.0, 1.0, 0.0, 1.0, RESIZEF_STRETCH);
  auto fade = AddEffect(top.Get(), CLSID_FadeEffect, 0.0, 1.0);
  SetProperty(fade.Get(), "FadeColor", {Variant::I4(0x0000FF)});
  Render();
  ASSERT_EQ(units_[0], 20);
  EXPECT_COLOUR(PixelAt(0, 0, 4, 4), kRed);
  EXPECT_LE(ColourDistance(PixelAt(0, 5, 4, 4), Blend(kRed, kBlack, 0.5)), 1);
  EXPECT_COLOUR(PixelAt(0, 15, 4, 4), kBlue);  // after it
  auto* output = static_cast<CRenderEngine*>(engine_.Get())->OutputFilter();
  EXPECT_TRUE(output->UnreadableSources().empty());
}

TEST_F(RenderFixture, MissingMediaIsLeftOutAndReported) {
  auto video = AddVideoGroup(8, 8, 10.0);
  auto track = AddTrack(video.Get());
  AddColorSource(track.Get(), 0.0, 1.0, kBlue);
  auto top = AddTrack(video.Get());
  AddFileSource(top.Get(), (dir_ / "missing.mp4").string(), 0.0, 1.0, 0.0, 1.0, RESIZEF_STRETCH);
  // One that starts later is opened ahead of its start, with the same outcome.
  auto later = AddTrack(video.Get());
  AddFileSource(later.Get(), (dir_ / "later.mp4").string(), 0.0, 0.5, 0.5, 1.0, RESIZEF_STRETCH);
  Render();
  ASSERT_EQ(units_[0], 10);
  EXPECT_COLOUR(PixelAt(0, 5, 0, 0), kBlue);
  EXPECT_COLOUR(PixelAt(0, 8, 0, 0), kBlue);
  auto* output = static_cast<CRenderEngine*>(engine_.Get())->OutputFilter();
  ASSERT_EQ(output->UnreadableSources().size(), 2u);
}

}  // namespace
}  // namespace vs::des::test

namespace vs::des::test {
namespace {

// 2 s at 50 fps into a writer that takes 40 ms a frame: a preview keeps up
// with the clock by leaving frames out; an encode delivers every one.
TEST_F(RenderFixture, PreviewDropsLateFramesEncodingNever) {
  for (BOOL preview : {TRUE, FALSE}) {
    ComPtr<IAMTimeline> timeline;
    ASSERT_EQ(CAMTimeline::Create(timeline.Put()), S_OK);
    timeline_ = timeline;
    auto video = AddVideoGroup(16, 16, 50.0, preview);
    auto track = AddTrack(video.Get());
    AddColorSource(track.Get(), 0.0, 2.0, 0x00FF00);
    ComPtr<IRenderEngine> engine;
    ASSERT_EQ(CRenderEngine::Create(engine.Put()), S_OK);
    ASSERT_EQ(engine->SetTimelineObject(timeline.Get()), S_OK);
    engine->ConnectFrontEnd();
    testing::RawRenderResult result;
    testing::RawRenderOptions options;
    options.clock = true;
    options.delay_ms = 40;
    ASSERT_EQ(testing::RenderToRawFiles(engine.Get(), "", &result, options), S_OK);
    EXPECT_TRUE(result.completed);
    if (preview) {
      EXPECT_LT(result.units[0], 100);
      EXPECT_GT(result.units[0], 20);
      // The frames that were shown keep their own times, in order.
      for (std::size_t i = 1; i < result.starts[0].size(); ++i) EXPECT_GT(result.starts[0][i], result.starts[0][i - 1]);
    } else {
      EXPECT_EQ(result.units[0], 100);
    }
    engine->ScrapIt();
  }
}

}  // namespace
}  // namespace vs::des::test

namespace vs::des::test {
namespace {

// A preview played, paused long after its run began and moved: the first
// frame it delivers is the one at the new position. A paused stream is never
// late (the renderer shows that frame whenever it comes); counting the time
// since the run began skipped it, and the paused picture after a seek was
// from further on.
TEST_F(RenderFixture, PausedPreviewMovedDeliversTheFrameAtTheNewPosition) {
  auto video = AddVideoGroup(8, 8, 10.0, TRUE);
  auto track = AddTrack(video.Get());
  AddColorSource(track.Get(), 0.0, 3.0, 0x0000FF);
  ASSERT_EQ(engine_->SetTimelineObject(timeline_.Get()), S_OK);
  engine_->ConnectFrontEnd();
  auto* output = static_cast<CRenderEngine*>(engine_.Get())->OutputFilter();
  HRESULT hr = S_OK;
  auto* writer = new testing::CRawWriter({""}, &hr);  // counts only
  ComPtr<IBaseFilter> hold(writer);
  ASSERT_EQ(hr, S_OK);
  ASSERT_EQ(output->GroupPin(0)->Connect(writer->Input(0), nullptr), S_OK);
  auto clock = ComPtr<testing::TestClock>::Adopt(new testing::TestClock(/*manual=*/true));
  output->SetSyncSource(clock.Get());
  writer->SetSyncSource(clock.Get());
  writer->Pause();
  output->Pause();
  writer->Run(0);
  output->Run(0);
  // The clock stands at the run's start: nothing is late, all 30 frames come.
  constexpr int kNoHangMs = 60000;
  ASSERT_TRUE(writer->WaitForEnd(kNoHangMs));
  ASSERT_EQ(writer->Input(0)->Units(), 30);

  output->Pause();
  writer->Pause();
  clock->now = 100'000'000;  // ten seconds after the run began
  LONGLONG position = 10'000'000;
  ASSERT_EQ(output->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
  ASSERT_TRUE(writer->WaitForEnd(kNoHangMs));
  const std::vector<REFERENCE_TIME> starts = writer->Input(0)->StartTimes();
  ASSERT_GT(starts.size(), 30u);
  EXPECT_EQ(starts[30], 0);  // sample times count from the new position
  EXPECT_EQ(starts.size(), 50u);  // 1 s to 3 s, every frame
  output->Stop();
  writer->Stop();
  output->GroupPin(0)->Disconnect();
  writer->Input(0)->Disconnect();
}

TEST_F(RenderFixture, SeekingMovesEveryGroupAndRestartsSampleTimes) {
  auto video = AddVideoGroup(8, 8, 10.0);
  auto track = AddTrack(video.Get());
  AddColorSource(track.Get(), 0.0, 1.0, 0x0000FF);
  AddColorSource(track.Get(), 1.0, 2.0, 0xFF0000);
  auto audio = AddAudioGroup(8000, 1);
  AddTrack(audio.Get());
  ASSERT_EQ(engine_->SetTimelineObject(timeline_.Get()), S_OK);
  engine_->ConnectFrontEnd();
  auto* output = static_cast<CRenderEngine*>(engine_.Get())->OutputFilter();
  LONGLONG duration = 0;
  ASSERT_EQ(output->GetDuration(&duration), S_OK);
  EXPECT_EQ(duration, 20'000'000);
  LONGLONG position = 10'000'000;
  ASSERT_EQ(output->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
  testing::RawRenderResult result;
  ASSERT_EQ(testing::RenderToRawFiles(engine_.Get(), dir_.string(), &result), S_OK);
  ASSERT_EQ(result.units[0], 10);
  EXPECT_EQ(result.starts[0].front(), 0);
  EXPECT_EQ(PixelAt(0, 0, 4, 4), 0xFF0000u);
  EXPECT_EQ(result.units[1], 8000);  // the second second of silence
}

}  // namespace
}  // namespace vs::des::test

namespace vs::des::test {
namespace {

// The old-film flicker runs in real time: its 700 ms cycle is darkest at
// 350 ms and back to full light at 700 ms, whatever the effect's length.
TEST_F(RenderFixture, EffectsAnimateOverTheirRealSpan) {
  auto video = AddVideoGroup(8, 8, 10.0);
  auto track = AddTrack(video.Get());
  AddColorSource(track.Get(), 0.0, 3.0, 0xFFFFFF);
  auto film = AddEffect(track.Get(), CLSID_OldFilmEffect, 0.0, 3.0);
  SetProperty(film.Get(), "FlickerFrequency", {Variant::I4(700)});
  Render();
  EXPECT_EQ(PixelAt(0, 0, 4, 4), 0xFFFFFFu);
  EXPECT_LE(ColourDistance(PixelAt(0, 3, 4, 4), 0xDBDBDB), 1);
  EXPECT_LE(ColourDistance(PixelAt(0, 4, 4, 4), 0xDBDBDB), 1);
  EXPECT_EQ(PixelAt(0, 7, 4, 4), 0xFFFFFFu);
}

}  // namespace
}  // namespace vs::des::test
