// Captions as the caption plug-in draws them over clips, delivered to an
// output that takes planar YUV: the frames equal the plain composition (in
// RGB, converted whole) within the rounding of one conversion, over a clip
// of the output's size, across a cross-fade and over a clip scaled in, with
// the caption at the frame's top edge, in its middle, at its bottom edge and
// partly off the frame (where only the caption's rows are composed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "base/utf.h"
#include "des/testing/composition_check.h"
#include "dxt/builtin/builtin_clsids.h"
#include "registry/scoped_registry.h"
#include "testing/module_registration.h"
#include "timeline/timeline_builder.h"

namespace vidrune {
namespace {

// Makes a two-second test clip with ffmpeg, which must be on the path. FFV1 is lossless, so no
// compression error enters the comparison, and the seed gives each clip a different picture. A
// failed command is recorded but does not stop the test; the path is returned either way.
std::string Gradient(const vs::ScopedRegistry& registry, const std::string& name, int w, int h, int seed) {
  const std::string path = registry.Folder().File(name);
  const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i gradients=s=" +
                              std::to_string(w) + "x" + std::to_string(h) + ":r=25:speed=0.05:seed=" +
                              std::to_string(seed) + ":d=2 -c:v ffv1 -pix_fmt yuv420p '" + path + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  return path;
}

// Builds a white two-letter caption whose default position lies inside the 96 x 64 frame. The box
// flag switches shadow and box together, so the cases cover both bare letters and a filled
// background.
TextOverlayRecord Caption(int32_t start, int32_t end, int32_t type, bool box, int32_t left = 48, int32_t top = 40) {
  TextOverlayRecord caption;
  caption.StartTime = start;
  caption.EndTime = end;
  caption.Type = type;
  caption.Text = u"Hg";
  caption.Font = u"Arial";
  caption.FontSize = 20;
  caption.FontColor = 0xFFFFFF;
  caption.BoxLineColor = box ? 0x202020 : 0xFF00FF;  // a shadow, or none
  caption.BoxFillColor = box ? 0x0000C0 : 0xFF00FF;  // a box, or none
  caption.Underline = box ? 96 : 0;                  // the box's transparency
  caption.Left = left;
  caption.Top = top;
  return caption;
}

TEST(CaptionPaths, DeliveredFramesEqualThePlainCompositionWithinOneConversion) {
  vs::ScopedRegistry registry;
  // The plug-in has to be registered in the private registry before a timeline is built, because
  // the caption effect is created by its CLSID.
  ASSERT_TRUE(vs::testing::RegisterProgramModule("Glyphora.so"));
  // Clips a and b have exactly the output's size and so need no scaling; the third is wider, for
  // the case that scales it.
  const std::string a = Gradient(registry, "a.nut", 96, 64, 1), b = Gradient(registry, "b.nut", 96, 64, 2),
                    wide = Gradient(registry, "w.nut", 128, 64, 3);
  // Each case fills an empty model. The lambdas use the clip paths by reference, so these must
  // outlive the loop below.
  struct Case {
    const char* name;
    std::function<void(CTimelineModel&)> build;
  } cases[] = {
      {"a caption over a clip of the output's size",
       [&](CTimelineModel& m) {
         ASSERT_EQ(m.AddSource(kVideo, 0, 0, 0, {0, 1000, 0, 1000}, vs::Utf8ToUtf16(a), {}, 0, 0), 1);
         ASSERT_EQ(m.AddTextOverlay(1, 0, 0, Caption(200, 800, 1000, false)), 1);
       }},
      {"a caption with box and shadow across a cross-fade",
       [&](CTimelineModel& m) {
         ASSERT_EQ(m.AddSource(kVideo, 0, 0, 0, {0, 1000, 0, 1000}, vs::Utf8ToUtf16(a), {}, 0, 0), 1);
         // The second clip's first second is placed at 600 to 1600 ms, overlapping the first clip
         // by 400 ms, which is where the transition runs.
         ASSERT_EQ(m.AddSource(kVideo, 0, 1, 0, {0, 1000, 600, 1600}, vs::Utf8ToUtf16(b), {}, 0, 0), 1);
         ASSERT_EQ(m.AddTransition(1, 0, 1, 2, 600, 1000, {}, {}, CLSID_DxtFade, u"", 0.0), 1);
         ASSERT_EQ(m.AddTextOverlay(2, 0, 0, Caption(300, 1000, 1000, true)), 1);
         // This caption sits on the second clip's track and overlaps the first caption from 600 to
         // 1000 ms, so both are present throughout the cross-fade.
         ASSERT_EQ(m.AddTextOverlay(3, 0, 1, Caption(600, 1300, 1000, true)), 1);
       }},
      {"captions at the top edge, in the middle, at the bottom edge and partly off the frame",
       [&](CTimelineModel& m) {
         // The four captions follow one another without overlap, 250 ms each, so every position is
         // checked alone. Row 63 is the frame's last, and the final caption is anchored at row 70,
         // below the 64-row frame, and at column 90 of 96.
         ASSERT_EQ(m.AddSource(kVideo, 0, 0, 0, {0, 1000, 0, 1000}, vs::Utf8ToUtf16(a), {}, 0, 0), 1);
         ASSERT_EQ(m.AddTextOverlay(1, 0, 0, Caption(0, 250, 1000, false, 48, 0)), 1);
         ASSERT_EQ(m.AddTextOverlay(2, 0, 0, Caption(250, 500, 1000, true, 48, 32)), 1);
         ASSERT_EQ(m.AddTextOverlay(3, 0, 0, Caption(500, 750, 1000, true, 48, 63)), 1);
         ASSERT_EQ(m.AddTextOverlay(4, 0, 0, Caption(750, 1000, 1000, true, 90, 70)), 1);
       }},
      {"two captions far apart over a cross-fade, one at each edge",
       [&](CTimelineModel& m) {
         ASSERT_EQ(m.AddSource(kVideo, 0, 0, 0, {0, 1000, 0, 1000}, vs::Utf8ToUtf16(a), {}, 0, 0), 1);
         ASSERT_EQ(m.AddSource(kVideo, 0, 1, 0, {0, 1000, 600, 1600}, vs::Utf8ToUtf16(b), {}, 0, 0), 1);
         ASSERT_EQ(m.AddTransition(1, 0, 1, 2, 600, 1000, {}, {}, CLSID_DxtFade, u"", 0.0), 1);
         ASSERT_EQ(m.AddTextOverlay(2, 0, 0, Caption(0, 1000, 1000, true, 48, 4)), 1);
         // Anchors at rows 4 and 60 leave a wide band between the captions while both are shown,
         // from 600 to 1000 ms.
         ASSERT_EQ(m.AddTextOverlay(3, 0, 1, Caption(600, 1600, 1000, true, 48, 60)), 1);
       }},
      {"a row title over a clip scaled in",
       [&](CTimelineModel& m) {
         // The 128 x 64 clip has to fit a 96 x 64 frame, so this case puts the scaler under the
         // caption.
         ASSERT_EQ(m.AddSource(kVideo, 0, 0, 0, {0, 1000, 0, 1000}, vs::Utf8ToUtf16(wide), {}, 0, 2), 1);
         ASSERT_EQ(m.AddTextOverlay(1, 0, 0, Caption(0, 1000, 2000, true)), 1);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh model for each case keeps ids and tracks from carrying over. The builder is declared
    // after it and is therefore destroyed first, while the model it was given still exists.
    CTimelineModel model;
    model.Width = 96;
    model.Height = 64;
    model.FrameRate = 25.0;
    // An ASSERT inside the lambda leaves only the lambda, whereas the one on the timeline below
    // ends the whole test and skips the remaining cases.
    c.build(model);
    CTimelineBuilder builder;
    builder.SetModel(&model);
    builder.Build();
    ASSERT_NE(builder.Timeline(), nullptr);
    const vs::des::testing::PathDifference d = vs::des::testing::CompareWithRgbComposition(builder.Timeline());
    // The check returns text and expects none, so a failure prints the description together with
    // the case name from SCOPED_TRACE.
    EXPECT_EQ(vs::des::testing::OutsideOneConversion(d, 25), "");
  }
}

}  // namespace
}  // namespace vidrune
