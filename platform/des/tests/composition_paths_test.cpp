// The frames an output that takes planar YUV gets (lone pictures converted
// once, kept planes, converted rows where something was drawn) equal the
// plain composition, every frame composed in RGB and converted whole, within
// the rounding of one conversion, for a table of timelines: single clips at
// the output's size and scaled, cross-fades, wipes, effects over a clip and
// over a cross-fade, a clip over a colour, a track whose clips lie far
// apart, sizes of odd chroma rows and columns.
#include <functional>

#include "des/testing/composition_check.h"
#include "des/tests/render_fixture.h"
#include "dxt/builtin/builtin_clsids.h"

namespace vs::des::test {
namespace {

class CompositionPaths : public RenderFixture {
 public:
  // The table's timelines build through these.
  using RenderFixture::AddColorSource;
  using RenderFixture::AddEffect;
  using RenderFixture::AddFileSource;
  using RenderFixture::AddTrack;
  using RenderFixture::AddTransition;
  using RenderFixture::SetProperty;
  // A moving colour gradient of w x h in 4:2:0, lossless.
  std::string Gradient(const std::string& name, int w, int h, double seconds, int seed) {
    return MakeMedia(name, "-f lavfi -i gradients=s=" + std::to_string(w) + "x" + std::to_string(h) +
                               ":r=25:speed=0.05:seed=" + std::to_string(seed) + ":d=" + std::to_string(seconds) +
                               " -c:v ffv1 -pix_fmt yuv420p");
  }
};

struct Case {
  const char* name;
  LONG w, h;
  std::function<void(CompositionPaths&, IAMTimelineObj* group)> build;
};

TEST_F(CompositionPaths, DeliveredFramesEqualThePlainCompositionWithinOneConversion) {
  const Case cases[] = {
      {"one clip of the output's size", 64, 48,
       [](CompositionPaths& f, IAMTimelineObj* g) {
         f.AddFileSource(f.AddTrack(g).Get(), f.Gradient("a.nut", 64, 48, 1, 1), 0, 1, 0, 1, RESIZEF_STRETCH);
       }},
      {"one clip scaled into the output", 64, 48,
       [](CompositionPaths& f, IAMTimelineObj* g) {
         f.AddFileSource(f.AddTrack(g).Get(), f.Gradient("b.nut", 96, 60, 1, 2), 0, 1, 0, 1,
                         RESIZEF_PRESERVEASPECTRATIO);
       }},
      {"a cross-fade", 64, 48,
       [](CompositionPaths& f, IAMTimelineObj* g) {
         f.AddFileSource(f.AddTrack(g).Get(), f.Gradient("c0.nut", 64, 48, 1, 3), 0, 1, 0, 1, RESIZEF_STRETCH);
         auto t1 = f.AddTrack(g);
         f.AddFileSource(t1.Get(), f.Gradient("c1.nut", 64, 48, 1, 4), 0.6, 1.6, 0, 1, RESIZEF_STRETCH);
         f.AddTransition(t1.Get(), dxt::CLSID_DxtFade, 0.6, 1.0);
       }},
      {"a wipe", 64, 48,
       [](CompositionPaths& f, IAMTimelineObj* g) {
         f.AddFileSource(f.AddTrack(g).Get(), f.Gradient("d0.nut", 64, 48, 1, 5), 0, 1, 0, 1, RESIZEF_STRETCH);
         auto t1 = f.AddTrack(g);
         f.AddFileSource(t1.Get(), f.Gradient("d1.nut", 64, 48, 1, 6), 0.5, 1.5, 0, 1, RESIZEF_STRETCH);
         auto wipe = f.AddTransition(t1.Get(), dxt::CLSID_DxtJpeg, 0.5, 1.0);
         f.SetProperty(wipe.Get(), "MaskNum", {Variant::I4(1)});
       }},
      {"an effect over part of a clip", 64, 48,
       [](CompositionPaths& f, IAMTimelineObj* g) {
         auto t = f.AddTrack(g);
         f.AddFileSource(t.Get(), f.Gradient("e.nut", 64, 48, 1, 7), 0, 1, 0, 1, RESIZEF_STRETCH);
         f.AddEffect(t.Get(), dxt::CLSID_BrightnessEffect, 0.4, 0.8);
       }},
      {"an effect over a cross-fade", 64, 48,
       [](CompositionPaths& f, IAMTimelineObj* g) {
         f.AddFileSource(f.AddTrack(g).Get(), f.Gradient("f0.nut", 64, 48, 1, 8), 0, 1, 0, 1, RESIZEF_STRETCH);
         auto t1 = f.AddTrack(g);
         f.AddFileSource(t1.Get(), f.Gradient("f1.nut", 64, 48, 1, 9), 0.5, 1.5, 0, 1, RESIZEF_STRETCH);
         f.AddTransition(t1.Get(), dxt::CLSID_DxtFade, 0.5, 1.0);
         f.AddEffect(g, dxt::CLSID_FadeEffect, 0.0, 1.5);
       }},
      {"a clip coming in over a colour", 64, 48,
       [](CompositionPaths& f, IAMTimelineObj* g) {
         f.AddColorSource(f.AddTrack(g).Get(), 0, 1, 0x336699);
         auto t1 = f.AddTrack(g);
         f.AddFileSource(t1.Get(), f.Gradient("g.nut", 64, 48, 1, 10), 0.4, 1.0, 0, 0.6, RESIZEF_STRETCH);
         f.AddTransition(t1.Get(), dxt::CLSID_DxtFade, 0.4, 0.7);
       }},
      {"a track's clips far apart, its buffers and transforms let go between them", 64, 48,
       [](CompositionPaths& f, IAMTimelineObj* g) {
         auto t0 = f.AddTrack(g);
         f.AddFileSource(t0.Get(), f.Gradient("i0.nut", 64, 48, 1, 13), 0, 0.4, 0, 0.4, RESIZEF_STRETCH);
         f.AddFileSource(t0.Get(), f.Gradient("i1.nut", 64, 48, 1, 14), 2.0, 2.6, 0, 0.6, RESIZEF_STRETCH);
         f.AddEffect(t0.Get(), dxt::CLSID_BrightnessEffect, 0.2, 0.4);
         f.AddEffect(t0.Get(), dxt::CLSID_BrightnessEffect, 2.0, 2.2);
         auto t1 = f.AddTrack(g);
         f.AddFileSource(t1.Get(), f.Gradient("i2.nut", 64, 48, 1, 15), 0.2, 0.6, 0, 0.4, RESIZEF_STRETCH);
         f.AddTransition(t1.Get(), dxt::CLSID_DxtFade, 0.2, 0.4);
         f.AddFileSource(t1.Get(), f.Gradient("i3.nut", 64, 48, 1, 16), 2.3, 2.8, 0, 0.5, RESIZEF_STRETCH);
         f.AddTransition(t1.Get(), dxt::CLSID_DxtFade, 2.3, 2.6);
       }},
      // Odd luma sizes are left out: there the plain conversion's last chroma
      // samples differ from run to run.
      {"sizes of odd chroma rows and columns: one clip, then a cross-fade", 62, 46,
       [](CompositionPaths& f, IAMTimelineObj* g) {
         f.AddFileSource(f.AddTrack(g).Get(), f.Gradient("h0.nut", 62, 46, 1, 11), 0, 1, 0, 1, RESIZEF_STRETCH);
         auto t1 = f.AddTrack(g);
         f.AddFileSource(t1.Get(), f.Gradient("h1.nut", 62, 46, 1, 12), 0.6, 1.2, 0, 0.6, RESIZEF_STRETCH);
         f.AddTransition(t1.Get(), dxt::CLSID_DxtFade, 0.6, 1.0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(timeline_->ClearAllGroups(), S_OK);
    auto group = AddVideoGroup(c.w, c.h, 25);
    c.build(*this, group.Get());
    const testing::PathDifference d = testing::CompareWithRgbComposition(timeline_.Get());
    ASSERT_TRUE(d.ok);
    EXPECT_GE(d.frames, 25);
    EXPECT_LE(d.max_luma, 2) << d.worst;
    EXPECT_LE(d.max_chroma, 3) << d.worst;
    EXPECT_LT(d.mean, 0.5) << d.worst;
  }
}

}  // namespace
}  // namespace vs::des::test
