// The builder turns a timeline model into an editing timeline: groups with
// their formats, compositions, tracks and sources, transitions by apply
// step, effects and captions; and a render engine whose output is checked
// frame by frame and sample by sample.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <array>
#include <filesystem>
#include <vector>

#include "base/utf.h"
#include "com/creation.h"
#include "com/ptr.h"
#include "contract/caption_effect.h"
#include "des/property_setter.h"
#include "des/testing/raw_render.h"
#include "des/testing/raw_writer.h"
#include "dshow/guids.h"
#include "dshow/media_type.h"
#include "timeline/effect_kinds.h"
#include "timeline/timeline_builder.h"

namespace vidrune {
namespace {

constexpr GUID kFade = MakeGuid("{16B280C5-EE70-11D1-9066-00C04FD9189D}");

class TimelineBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vs-builder-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    setenv("VISTREL_REGISTRY", (dir_ / "registry").c_str(), 1);
    model_.Width = 64;
    model_.Height = 48;
    model_.FrameRate = 10.0;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // A clip of one colour in exact RGB with a constant sound level.
  std::string Clip(const std::string& name, const std::string& colour, double seconds, double level) {
    const std::string path = (dir_ / name).string();
    char command[768];
    std::snprintf(command, sizeof command,
                  "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i color=c=%s:s=64x48:r=25:d=%g "
                  "-f lavfi -i aevalsrc=%g:s=44100:c=stereo:d=%g -c:v ffv1 -pix_fmt bgr0 -c:a pcm_s16le "
                  "-shortest '%s'",
                  colour.c_str(), seconds, level, seconds, path.c_str());
    EXPECT_EQ(std::system(command), 0);
    return path;
  }
  void Source(int32_t kind, int32_t comp, int32_t track, int32_t src_start, int32_t src_end, int32_t start,
              int32_t end, const std::string& path, int32_t format = 0, uint32_t color = 0) {
    SourceInfo info;
    info.MediaFormat = format;
    ASSERT_EQ(model_.AddSource(kind, comp, track, 0, {src_start, src_end, start, end}, vs::Utf8ToUtf16(path), info,
                               color, 2),
              1);
  }
  // The graph builder is someone else's class; whether it is there decides Build's result.
  static bool GraphAvailable() {
    ComPtr<IUnknown> graph;
    return SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, graph.PutVoid()));
  }
  ComPtr<IAMTimelineObj> Group(CTimelineBuilder& b, LONG index) {
    ComPtr<IAMTimelineObj> g;
    EXPECT_EQ(b.Timeline()->GetGroup(g.Put(), index), S_OK);
    return g;
  }
  static ComPtr<IAMTimelineObj> Child(IAMTimelineObj* layer, LONG index) {
    ComPtr<IAMTimelineObj> c;
    EXPECT_EQ(ComPtr<IAMTimelineObj>(layer).As<IAMTimelineComp>()->GetVTrack(c.Put(), index), S_OK);
    return c;
  }
  static LONG Count(IAMTimelineObj* track, bool effects) {
    LONG n = -1;
    if (effects)
      ComPtr<IAMTimelineObj>(track).As<IAMTimelineEffectable>()->EffectGetCount(&n);
    else
      ComPtr<IAMTimelineObj>(track).As<IAMTimelineTransable>()->TransGetCount(&n);
    return n;
  }

  std::filesystem::path dir_;
  CTimelineModel model_;
};

// The resize is cut to the encoders' steps for the build (a WMV encode then
// takes RGB24 frames), and the model keeps what the client gave it.
TEST_F(TimelineBuilderTest, BuildCutsTheResizeWithoutChangingTheModel) {
  Source(kVideo, 0, 0, 0, 0, 0, 1000, "", kColorSourceFormat);
  struct Case {
    int32_t width, height, mode;
    int32_t want_width, want_height;
    const GUID* want_subtype;
  } cases[] = {{322, 241, kOutputWmv, 320, 240, &MEDIASUBTYPE_RGB24},
               {320, 240, kOutputWmv, 320, 240, &MEDIASUBTYPE_YV12},
               {322, 240, kOutputMp4, 320, 240, &MEDIASUBTYPE_YV12}};
  for (const auto& c : cases) {
    model_.ResizeWidth = c.width;
    model_.ResizeHeight = c.height;
    model_.OutputMode = c.mode;
    model_.VideoGroupFormat = kGroupYv12;
    CTimelineBuilder builder;
    builder.SetModel(&model_);
    ASSERT_EQ(builder.Build(), 1);
    EXPECT_EQ(builder.Settings().ResizeWidth, c.want_width);
    EXPECT_EQ(builder.Settings().ResizeHeight, c.want_height);
    CMediaType mt;
    ASSERT_EQ(Group(builder, 0).As<IAMTimelineGroup>()->GetMediaType(&mt), S_OK);
    EXPECT_EQ(mt.subtype, *c.want_subtype) << c.width << " x " << c.height;
    EXPECT_EQ(model_.ResizeWidth, c.width);
    EXPECT_EQ(model_.ResizeHeight, c.height);
    EXPECT_EQ(model_.VideoGroupFormat, kGroupYv12);
  }
}

TEST_F(TimelineBuilderTest, GroupFormatsAndRates) {
  Source(kAudio, 0, 0, 0, 1000, 0, 1000, "");
  struct Case {
    int32_t rate, want;
  } cases[] = {{22051, 32000}, {48001, 48001}, {7000, 8000}, {44100, 44100}};
  for (const auto& c : cases) {
    model_.SamplesPerSec = c.rate;
    CTimelineBuilder builder;
    builder.SetModel(&model_);
    builder.Build();
    LONG groups = 0;
    builder.Timeline()->GetGroupCount(&groups);
    ASSERT_EQ(groups, 1);  // audio only: the audio group is group 0
    CMediaType mt;
    ASSERT_EQ(Group(builder, 0).As<IAMTimelineGroup>()->GetMediaType(&mt), S_OK);
    ASSERT_NE(mt.WaveFormat(), nullptr);
    EXPECT_EQ(LONG(mt.WaveFormat()->nSamplesPerSec), c.want) << c.rate;
  }
}

TEST_F(TimelineBuilderTest, ZeroFrameRateFallsBackWithoutDividingByZero) {
  Source(kVideo, 0, 0, 0, 0, 0, 1000, "", kColorSourceFormat);
  model_.FrameRate = 0.0;
  CTimelineBuilder builder;
  builder.SetModel(&model_);
  builder.Build();
  double fps = 0;
  Group(builder, 0).As<IAMTimelineGroup>()->GetOutputFPS(&fps);
  EXPECT_EQ(fps, 15.0);
  CMediaType mt;
  ASSERT_EQ(Group(builder, 0).As<IAMTimelineGroup>()->GetMediaType(&mt), S_OK);
  EXPECT_EQ(mt.VideoInfo()->AvgTimePerFrame, 666666);
}

// A group that cannot be made (an unknown group format) fails the build
// instead of giving a timeline without pictures.
TEST_F(TimelineBuilderTest, FailedGroupFailsTheBuild) {
  Source(kVideo, 0, 0, 0, 0, 0, 1000, "", kColorSourceFormat);
  model_.VideoGroupFormat = 9;
  CTimelineBuilder builder;
  builder.SetModel(&model_);
  EXPECT_EQ(builder.Build(), 0);
  LONG groups = -1;
  builder.Timeline()->GetGroupCount(&groups);
  EXPECT_EQ(groups, 0);
  EXPECT_FALSE(builder.Skipped().empty());
  CTimelineBuilder empty;
  EXPECT_EQ(empty.Build(), 0);  // no model
  EXPECT_EQ(empty.ConnectPreview(), 0);  // no render engine
}

TEST_F(TimelineBuilderTest, ColourSourceSendsRgb) {
  Source(kVideo, 0, 0, 0, 0, 0, 1000, "", kColorSourceFormat, 0x000000FF);
  CTimelineBuilder builder;
  builder.SetModel(&model_);
  builder.Build();
  auto track = Child(Child(Group(builder, 0).Get(), 0).Get(), 0);
  ComPtr<IAMTimelineObj> src;
  ASSERT_EQ(track.As<IAMTimelineTrack>()->GetSource(src.Put(), 0), S_OK);
  GUID sub{};
  src->GetSubObjectGUID(&sub);
  EXPECT_EQ(sub, CLSID_ColorSource);
  ComPtr<IPropertySetter> setter;
  ASSERT_EQ(src->GetPropertySetter(setter.Put()), S_OK);
  const auto* color = vs::des::AsPropertySetter(setter.Get())->Find(u"Color");
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(color->values[0].value.vt, VT_I4);
  EXPECT_EQ(color->values[0].value.lVal, 0x00FF0000);
}

// An unknown effect kind leaves out only itself: the later effect and the captions stay.
TEST_F(TimelineBuilderTest, UnknownEffectKindIsSkippedAndLaterOnesArePlaced) {
  Source(kVideo, 0, 0, 0, 0, 0, 3000, "", kColorSourceFormat);
  std::array<double, 5> none{};
  ASSERT_EQ(model_.AddEffect(1, 0, 0, 0, 0, 1000, 7, 0, u"", 0, none), 1);
  ASSERT_EQ(model_.AddEffect(2, 0, 0, 0, 0, 1000, EFFECT_KIND_MIRROR, 0, u"", 0, none), 1);
  ASSERT_EQ(model_.AddEffect(3, 0, 0, 5, 0, 1000, EFFECT_KIND_MIRROR, 0, u"", 0, none), 1);  // no track 5
  TextOverlayRecord caption;
  caption.StartTime = 0;
  caption.EndTime = 2000;
  ASSERT_EQ(model_.AddTextOverlay(4, 0, 0, caption), 1);
  ASSERT_EQ(model_.AddTextOverlay(5, 0, 0, caption), 1);
  CTimelineBuilder builder;
  builder.SetModel(&model_);
  EXPECT_EQ(builder.Build(), GraphAvailable() ? 1 : 0);
  auto track = Child(Child(Group(builder, 0).Get(), 0).Get(), 0);
  ASSERT_EQ(Count(track.Get(), true), 3);
  ComPtr<IAMTimelineObj> last;
  track.As<IAMTimelineEffectable>()->GetEffect(last.Put(), 2);
  GUID clsid{};
  last->GetSubObjectGUID(&clsid);
  EXPECT_EQ(clsid, CLSID_MMEffect);
  EXPECT_EQ(builder.Skipped().size(), 2u);
}

// A title is the picture of its span: it goes first on its track, beneath
// the effects and image overlays there; captions and the logo go over them.
TEST_F(TimelineBuilderTest, ATitleGoesBeneathTheEffectsOfItsTrackAndCaptionsOverThem) {
  Source(kVideo, 0, 0, 0, 0, 0, 3000, "", kColorSourceFormat);
  std::array<double, 5> none{};
  ASSERT_EQ(model_.AddEffect(1, 0, 0, 0, 0, 2000, EFFECT_KIND_MIRROR, 0, u"", 0, none), 1);
  TextOverlayRecord text;
  text.EndTime = 2000;
  const struct {
    int32_t id, type;
  } overlays[] = {{2, 1000}, {3, 3000}, {4, 4005}, {5, 3006}};
  for (const auto& o : overlays) {
    text.Type = o.type;
    ASSERT_EQ(model_.AddTextOverlay(o.id, 0, 0, text), 1);
  }
  CTimelineBuilder builder;
  builder.SetModel(&model_);
  builder.Build();
  auto track = Child(Child(Group(builder, 0).Get(), 0).Get(), 0);
  ASSERT_EQ(Count(track.Get(), true), 5);
  // The caption type of each effect on the track in drawing order, 0 for the
  // mirror.
  std::vector<LONG> order;
  for (LONG i = 0; i < 5; ++i) {
    ComPtr<IAMTimelineObj> effect;
    ASSERT_EQ(track.As<IAMTimelineEffectable>()->GetEffect(effect.Put(), i), S_OK);
    GUID clsid{};
    effect->GetSubObjectGUID(&clsid);
    if (clsid != CLSID_MMEffect) {
      order.push_back(0);
      continue;
    }
    ComPtr<IPropertySetter> setter;
    ASSERT_EQ(effect->GetPropertySetter(setter.Put()), S_OK);
    const auto* type = vs::des::AsPropertySetter(setter.Get())->Find(u"Type");
    ASSERT_NE(type, nullptr);
    order.push_back(type->values[0].value.lVal);
  }
  EXPECT_EQ(order, (std::vector<LONG>{3000, 3006, 0, 1000, 4005}));
}

TEST_F(TimelineBuilderTest, TransitionsAttachByApplyStep) {
  Source(kVideo, 0, 0, 0, 0, 0, 2000, "", kColorSourceFormat);
  Source(kVideo, 0, 1, 0, 0, 1000, 3000, "", kColorSourceFormat);
  const RectSix zero{};
  ASSERT_EQ(model_.AddTransition(1, 0, 1, 2, 1000, 2000, zero, zero, kFade, u"fade", 0), 1);
  ASSERT_EQ(model_.AddTransition(2, 0, 1, 0, 2000, 2500, zero, zero, kFade, u"fade", 0), 1);  // not attached
  ASSERT_EQ(model_.AddTransition(3, 0, 0, 1, 0, 500, zero, zero, kFade, u"fade", 0), 1);       // on the composition
  ASSERT_EQ(model_.AddTransition(4, 0, 0, 1, 600, 500, zero, zero, kFade, u"fade", 0), 1);     // refused timing
  ASSERT_EQ(model_.AddTransition(5, 0, 0, 1, 2500, 2800, zero, zero, kFade, u"fade", 0), 1);   // still placed
  CTimelineBuilder builder;
  builder.SetModel(&model_);
  builder.Build();
  auto comp = Child(Group(builder, 0).Get(), 0);
  EXPECT_EQ(Count(Child(comp.Get(), 1).Get(), false), 1);
  EXPECT_EQ(Count(Child(comp.Get(), 0).Get(), false), 0);
  EXPECT_EQ(Count(comp.Get(), false), 2);
}

// The play time limits the render to exactly its milliseconds (not whole seconds).
TEST_F(TimelineBuilderTest, TotalPlayTimeSetsTheRenderRange) {
  Source(kVideo, 0, 0, 0, 0, 0, 5000, "", kColorSourceFormat);
  model_.TotalPlayTime = 2500;
  CTimelineBuilder builder;
  builder.SetModel(&model_);
  builder.Build();
  vs::des::testing::RawRenderResult result;
  ASSERT_EQ(vs::des::testing::RenderToRawFiles(builder.RenderEngine(), "", &result), S_OK);
  EXPECT_EQ(result.units[0], 25);
}

// With the media graph there, a build gives a graph, and the preview renders
// every group output to the default renderers.
TEST_F(TimelineBuilderTest, BuildGivesAGraphAndPreviewConnects) {
  Source(kVideo, 0, 0, 0, 0, 0, 1000, "", kColorSourceFormat);
  Source(kAudio, 0, 0, 0, 0, 0, 1000, "");
  CTimelineBuilder builder;
  builder.SetModel(&model_);
  ASSERT_EQ(builder.Build(), 1);
  IGraphBuilder* graph = nullptr;
  EXPECT_EQ(builder.GetGraph(&graph), 1);
  EXPECT_NE(graph, nullptr);
  EXPECT_EQ(builder.ConnectPreview(), 1);
  builder.ReleaseAll();
  EXPECT_EQ(builder.RenderEngine(), nullptr);
}

TEST_F(TimelineBuilderTest, SecondModelReplacesTheFirst) {
  Source(kVideo, 0, 0, 0, 0, 0, 1000, "", kColorSourceFormat);
  CTimelineBuilder builder;
  builder.SetModel(&model_);
  builder.SetModel(&model_);
  EXPECT_EQ(builder.VideoCopy().Compositions.size(), 1u);
}

// Three sources (a colour and two generated files) on tracks 0 to 2 with two
// crossfades, and music under a volume level: exact frame count, blends
// within 2 per channel, mixed samples.
TEST_F(TimelineBuilderTest, ThreeSourcesWithTwoCrossfadesRender) {
  const std::string blue = Clip("blue.mkv", "blue", 2.0, 0.25);
  const std::string lime = Clip("lime.mkv", "lime", 2.0, 0.125);
  Source(kVideo, 0, 0, 0, 0, 0, 2000, "", kColorSourceFormat, 0x000000FF);  // red
  Source(kVideo, 0, 1, 0, 2000, 1500, 3500, blue);
  Source(kVideo, 0, 2, 0, 2000, 3000, 5000, lime);
  const RectSix zero{};
  ASSERT_EQ(model_.AddTransition(1, 0, 1, 2, 1500, 2000, zero, zero, kFade, u"fade", 0), 1);
  ASSERT_EQ(model_.AddTransition(2, 0, 2, 2, 3000, 3500, zero, zero, kFade, u"fade", 0), 1);
  Source(kAudio, 0, 0, 0, 2000, 1500, 3500, blue);
  Source(kAudio, 0, 1, 0, 2000, 3000, 5000, lime);
  ASSERT_EQ(model_.AddEffect(1, 1, 0, 0, 1500, 3500, EFFECT_KIND_AUDIO_VOLUME, 0, u"", 0, {0.5}), 1);
  ASSERT_EQ(model_.AddEffect(2, 1, 0, 1, 3000, 5000, EFFECT_KIND_AUDIO_FADE_OUT, 0, u"", 0, {1.0}), 1);

  CTimelineBuilder builder;
  builder.SetModel(&model_);
  builder.Build();
  ASSERT_NE(builder.RenderEngine(), nullptr);
  vs::des::testing::RawRenderResult result;
  ASSERT_EQ(vs::des::testing::RenderToRawFiles(builder.RenderEngine(), dir_.string(), &result), S_OK);
  ASSERT_TRUE(result.completed);
  ASSERT_EQ(result.units[0], 50);  // 5 s at 10 fps
  auto blend = [](double p, std::uint32_t a, std::uint32_t b) {
    std::uint32_t out = 0;
    for (int s : {0, 8, 16}) out |= std::uint32_t(std::lround(((a >> s) & 255) * (1 - p) + ((b >> s) & 255) * p)) << s;
    return out;
  };
  auto near = [](std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int s : {0, 8, 16}) d = std::max(d, std::abs(int((a >> s) & 255) - int((b >> s) & 255)));
    return d <= 2;
  };
  struct Frame {
    LONGLONG n;
    std::uint32_t rgb;
  } frames[] = {{0, 0xFF0000},
                {16, blend(0.2, 0xFF0000, 0x0000FF)},
                {18, blend(0.6, 0xFF0000, 0x0000FF)},
                {25, 0x0000FF},
                {33, blend(0.6, 0x0000FF, 0x00FF00)},
                {40, 0x00FF00}};
  for (const auto& f : frames) {
    std::uint32_t got = vs::des::testing::RawPixel(dir_.string(), 0, f.n, 10, 10);
    EXPECT_TRUE(near(got, f.rgb)) << "frame " << f.n << std::hex << " got " << got << " want " << f.rgb;
  }
  int rate = 0, channels = 0;
  std::vector<std::int16_t> pcm;
  ASSERT_TRUE(vs::des::testing::ReadWav16(vs::des::testing::RawWavPath(dir_.string(), 1), &rate, &channels, &pcm));
  ASSERT_EQ(pcm.size(), std::size_t(5 * 44100 * 2));
  auto at = [&](double s) { return pcm[std::size_t(s * 44100) * 2]; };
  EXPECT_EQ(at(1.0), 0);                  // nothing before the music
  EXPECT_NEAR(at(2.0), 4096, 3);          // 0.25 at half volume
  EXPECT_NEAR(at(3.2), 4096 + 3686, 3);   // plus 0.125 fading out: 0.9 left
  EXPECT_NEAR(at(4.0), 2048, 3);          // half way out
}

}  // namespace
}  // namespace vidrune
