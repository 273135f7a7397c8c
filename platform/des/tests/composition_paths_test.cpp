// The frames an output that takes planar YUV gets (lone pictures converted
// once, kept planes, converted rows where something was drawn) equal the
// plain composition, every frame composed in RGB and converted whole, within
// the rounding of one conversion, for a table of timelines: single clips at
// the output's size and scaled, cross-fades, wipes, effects over a clip and
// over a cross-fade, a clip over a colour, a track whose clips lie far
// apart, sizes of odd chroma rows and columns; and drawings laid over the
// planes of a lone picture by effects that draw apart from their input.
#include <functional>

#include "des/testing/composition_check.h"
#include "des/tests/drawing_test_effect.h"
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
  // Clip <name>0 from 0 to 1 s on a track of its own, clip <name>1 coming in
  // over it on a second track at `in` for `length` s, by `transition` until
  // `until`; the transition's node (and in `tracks`, if given, the two tracks).
  ComPtr<IAMTimelineObj> CrossFade(IAMTimelineObj* g, const std::string& name, int w, int h, double in, double length,
                                   double until, const CLSID& transition, int seed,
                                   ComPtr<IAMTimelineObj>* tracks = nullptr) {
    auto below = AddTrack(g);
    AddFileSource(below.Get(), Gradient(name + "0.nut", w, h, 1, seed), 0, 1, 0, 1, RESIZEF_STRETCH);
    auto track = AddTrack(g);
    AddFileSource(track.Get(), Gradient(name + "1.nut", w, h, 1, seed + 1), in, in + length, 0, length, RESIZEF_STRETCH);
    if (tracks) tracks[0] = below, tracks[1] = track;
    return AddTransition(track.Get(), transition, in, until);
  }
  // A composition inside `parent`, above its layers so far.
  ComPtr<IAMTimelineObj> AddComposition(IAMTimelineObj* parent) {
    ComPtr<IAMTimelineObj> node;
    EXPECT_EQ(timeline_->CreateEmptyNode(node.Put(), TIMELINE_MAJOR_TYPE_COMPOSITE), S_OK);
    EXPECT_EQ(ComPtr<IAMTimelineObj>(parent).As<IAMTimelineComp>()->VTrackInsBefore(node.Get(), -1), S_OK);
    return node;
  }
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
       [](CompositionPaths& f, IAMTimelineObj* g) { f.CrossFade(g, "c", 64, 48, 0.6, 1, 1.0, CLSID_DxtFade, 3); }},
      {"a wipe", 64, 48,
       [](CompositionPaths& f, IAMTimelineObj* g) {
         auto wipe = f.CrossFade(g, "d", 64, 48, 0.5, 1, 1.0, CLSID_DxtJpeg, 5);
         f.SetProperty(wipe.Get(), "MaskNum", {Variant::I4(1)});
       }},
      {"an effect over part of a clip", 64, 48,
       [](CompositionPaths& f, IAMTimelineObj* g) {
         auto t = f.AddTrack(g);
         f.AddFileSource(t.Get(), f.Gradient("e.nut", 64, 48, 1, 7), 0, 1, 0, 1, RESIZEF_STRETCH);
         f.AddEffect(t.Get(), CLSID_BrightnessEffect, 0.4, 0.8);
       }},
      {"an effect over a cross-fade", 64, 48,
       [](CompositionPaths& f, IAMTimelineObj* g) {
         f.CrossFade(g, "f", 64, 48, 0.5, 1, 1.0, CLSID_DxtFade, 8);
         f.AddEffect(g, CLSID_FadeEffect, 0.0, 1.5);
       }},
      {"a clip coming in over a colour", 64, 48,
       [](CompositionPaths& f, IAMTimelineObj* g) {
         f.AddColorSource(f.AddTrack(g).Get(), 0, 1, 0x336699);
         auto t1 = f.AddTrack(g);
         f.AddFileSource(t1.Get(), f.Gradient("g.nut", 64, 48, 1, 10), 0.4, 1.0, 0, 0.6, RESIZEF_STRETCH);
         f.AddTransition(t1.Get(), CLSID_DxtFade, 0.4, 0.7);
       }},
      {"a track's clips far apart, its buffers and transforms let go between them", 64, 48,
       [](CompositionPaths& f, IAMTimelineObj* g) {
         auto t0 = f.AddTrack(g);
         f.AddFileSource(t0.Get(), f.Gradient("i0.nut", 64, 48, 1, 13), 0, 0.4, 0, 0.4, RESIZEF_STRETCH);
         f.AddFileSource(t0.Get(), f.Gradient("i1.nut", 64, 48, 1, 14), 2.0, 2.6, 0, 0.6, RESIZEF_STRETCH);
         f.AddEffect(t0.Get(), CLSID_BrightnessEffect, 0.2, 0.4);
         f.AddEffect(t0.Get(), CLSID_BrightnessEffect, 2.0, 2.2);
         auto t1 = f.AddTrack(g);
         f.AddFileSource(t1.Get(), f.Gradient("i2.nut", 64, 48, 1, 15), 0.2, 0.6, 0, 0.4, RESIZEF_STRETCH);
         f.AddTransition(t1.Get(), CLSID_DxtFade, 0.2, 0.4);
         f.AddFileSource(t1.Get(), f.Gradient("i3.nut", 64, 48, 1, 16), 2.3, 2.8, 0, 0.5, RESIZEF_STRETCH);
         f.AddTransition(t1.Get(), CLSID_DxtFade, 2.3, 2.6);
       }},
      // Odd luma sizes are left out: there the plain composition still
      // differs from run to run in some chroma samples (the conversion into
      // planes is exact there, see the picture scaler's test).
      {"sizes of odd chroma rows and columns: one clip, then a cross-fade", 62, 46,
       [](CompositionPaths& f, IAMTimelineObj* g) { f.CrossFade(g, "h", 62, 46, 0.6, 0.6, 1.0, CLSID_DxtFade, 11); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(timeline_->ClearAllGroups(), S_OK);
    auto group = AddVideoGroup(c.w, c.h, 25);
    c.build(*this, group.Get());
    const testing::PathDifference d = testing::CompareWithRgbComposition(timeline_.Get());
    EXPECT_EQ(testing::OutsideOneConversion(d, 25), "");
  }
}

// An effect that draws apart from its input is laid over a lone picture's
// planes, or over a cross-fade's two pictures or their mix, with no RGB
// frame made; one that declines, or shares the frame with an effect that
// cannot, or covers a scaled picture, or would go over a mix of drawn-on
// pictures, is run on an RGB frame. Either way the frames equal the plain
// composition.
TEST_F(CompositionPaths, DrawingsLaidOverPlanesEqualThePlainComposition) {
  RegisterTestDrawingEffects();
  enum Laid { kNone, kSome, kAll };  // of the drawings, over the planes
  struct DrawingCase {
    const char* name;
    LONG w, h;
    std::function<void(CompositionPaths&, IAMTimelineObj* group)> build;
    Laid laid_over;
  };
  const auto clip = [](CompositionPaths& f, IAMTimelineObj* g, LONG w, LONG h, int seed) {
    auto t = f.AddTrack(g);
    f.AddFileSource(t.Get(), f.Gradient("p" + std::to_string(seed) + ".nut", w, h, 1, seed), 0, 1, 0, 1,
                    RESIZEF_PRESERVEASPECTRATIO);
    return t;
  };
  const DrawingCase cases[] = {
      {"a drawing over part of a clip", 64, 48,
       [&](CompositionPaths& f, IAMTimelineObj* g) {
         f.AddEffect(clip(f, g, 64, 48, 21).Get(), CLSID_TestDrawingEffect, 0.2, 0.8);
       },
       kAll},
      {"drawings on the clip's track and on the group", 64, 48,
       [&](CompositionPaths& f, IAMTimelineObj* g) {
         f.AddEffect(clip(f, g, 64, 48, 22).Get(), CLSID_TestDrawingEffect, 0.0, 0.7);
         f.AddEffect(g, CLSID_TestDrawingEffect, 0.3, 1.0);
       },
       kAll},
      {"a drawing at sizes of odd chroma rows and columns", 62, 46,
       [&](CompositionPaths& f, IAMTimelineObj* g) {
         f.AddEffect(clip(f, g, 62, 46, 23).Get(), CLSID_TestDrawingEffect, 0.0, 1.0);
       },
       kAll},
      {"an effect that declines to draw apart", 64, 48,
       [&](CompositionPaths& f, IAMTimelineObj* g) {
         f.AddEffect(clip(f, g, 64, 48, 24).Get(), CLSID_TestInputBoundDrawingEffect, 0.2, 0.8);
       },
       kNone},
      {"a drawing beside an effect that cannot draw apart", 64, 48,
       [&](CompositionPaths& f, IAMTimelineObj* g) {
         auto t = clip(f, g, 64, 48, 25);
         f.AddEffect(t.Get(), CLSID_TestDrawingEffect, 0.0, 1.0);
         f.AddEffect(t.Get(), CLSID_BrightnessEffect, 0.0, 1.0);
       },
       kNone},
      {"a drawing over a clip scaled into the output", 64, 48,
       [&](CompositionPaths& f, IAMTimelineObj* g) {
         f.AddEffect(clip(f, g, 96, 60, 26).Get(), CLSID_TestDrawingEffect, 0.0, 1.0);
       },
       kNone},
      {"a drawing over a cross-fade", 64, 48,
       [](CompositionPaths& f, IAMTimelineObj* g) {
         f.CrossFade(g, "q", 64, 48, 0.3, 1, 1.0, CLSID_DxtFade, 27);
         f.AddEffect(g, CLSID_TestDrawingEffect, 0.0, 1.0);
       },
       kAll},
      {"drawings on both tracks of a cross-fade", 64, 48,
       [](CompositionPaths& f, IAMTimelineObj* g) {
         ComPtr<IAMTimelineObj> tracks[2];
         f.CrossFade(g, "r", 64, 48, 0.3, 1, 1.0, CLSID_DxtFade, 28, tracks);
         f.AddEffect(tracks[0].Get(), CLSID_TestDrawingEffect, 0.0, 0.9);
         f.AddEffect(tracks[1].Get(), CLSID_TestDrawingEffect, 0.3, 1.0);
       },
       kAll},
      {"drawings on the tracks of a cross-fade in a composition", 64, 48,
       [](CompositionPaths& f, IAMTimelineObj* g) {
         ComPtr<IAMTimelineObj> tracks[2];
         f.CrossFade(f.AddComposition(g).Get(), "u", 64, 48, 0.3, 1, 1.0, CLSID_DxtFade, 31, tracks);
         f.AddEffect(tracks[0].Get(), CLSID_TestDrawingEffect, 0.0, 0.9);
         f.AddEffect(tracks[1].Get(), CLSID_TestDrawingEffect, 0.3, 1.0);
       },
       kAll},
      {"a drawing on a composition that holds a cross-fade", 64, 48,
       [](CompositionPaths& f, IAMTimelineObj* g) {
         auto inner = f.AddComposition(g);
         f.CrossFade(inner.Get(), "v", 64, 48, 0.3, 1, 1.0, CLSID_DxtFade, 32);
         f.AddEffect(inner.Get(), CLSID_TestDrawingEffect, 0.0, 1.0);
         f.AddEffect(g, CLSID_TestDrawingEffect, 0.2, 0.8);
       },
       kAll},
      {"drawings on a track of a cross-fade and on the group", 64, 48,
       [](CompositionPaths& f, IAMTimelineObj* g) {
         ComPtr<IAMTimelineObj> tracks[2];
         f.CrossFade(g, "t", 64, 48, 0.3, 0.4, 0.7, CLSID_DxtFade, 30, tracks);
         f.AddEffect(tracks[0].Get(), CLSID_TestDrawingEffect, 0.0, 1.0);
         f.AddEffect(g, CLSID_TestDrawingEffect, 0.0, 1.0);
       },
       kSome},
      {"a cross-fade whose track has an effect that cannot draw apart", 64, 48,
       [](CompositionPaths& f, IAMTimelineObj* g) {
         ComPtr<IAMTimelineObj> tracks[2];
         f.CrossFade(g, "s", 64, 48, 0.0, 1, 1.0, CLSID_DxtFade, 29, tracks);
         f.AddEffect(tracks[1].Get(), CLSID_BrightnessEffect, 0.0, 1.0);
         f.AddEffect(g, CLSID_TestDrawingEffect, 0.0, 1.0);
       },
       kNone},
  };
  for (const DrawingCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(timeline_->ClearAllGroups(), S_OK);
    auto group = AddVideoGroup(c.w, c.h, 25);
    c.build(*this, group.Get());
    DrawingCounts& counts = TestDrawingCounts();
    counts.executed = 0;
    counts.drawn_apart = 0;
    const testing::PathDifference d = testing::CompareWithRgbComposition(timeline_.Get());
    EXPECT_EQ(testing::OutsideOneConversion(d, 25), "");
    // The plain composition runs every drawing on its RGB frame.
    EXPECT_GT(counts.executed, 0);
    switch (c.laid_over) {
      case kAll: EXPECT_EQ(counts.drawn_apart, counts.executed) << "every drawing laid over the planes"; break;
      case kSome:
        EXPECT_GT(counts.drawn_apart, 0);
        EXPECT_LT(counts.drawn_apart, counts.executed);
        break;
      case kNone: EXPECT_EQ(counts.drawn_apart, 0); break;
    }
  }
}

}  // namespace
}  // namespace vs::des::test
