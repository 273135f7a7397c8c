// The caption plug-in as the editing services meet it: registered into a
// private registry, created by CLSID for a caption record of the timeline
// model, given its seventeen properties by name and run frame by frame. An
// effect of unknown kind before the caption does not keep it off the picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "des/testing/raw_render.h"
#include "registry/scoped_registry.h"
#include "timeline/timeline_builder.h"
#include "testing/module_registration.h"

namespace vidrune {
namespace {

bool IsLight(std::uint32_t rgb) {
  return ((rgb >> 16) & 255) > 200 && ((rgb >> 8) & 255) > 200 && (rgb & 255) > 200;
}

TEST(CaptionRender, CaptionDrawsOverTheTrackAfterASkippedEffect) {
  vs::ScopedRegistry registry;
  ASSERT_TRUE(vs::testing::RegisterProgramModule("Glyphora.so"));
  CTimelineModel model;
  model.Width = 160;
  model.Height = 120;
  model.FrameRate = 10.0;
  SourceInfo info;
  info.MediaFormat = kColorSourceFormat;
  ASSERT_EQ(model.AddSource(kVideo, 0, 0, 0, {0, 0, 0, 2000}, u"", info, 0x00FF0000, 2), 1);  // blue
  ASSERT_EQ(model.AddEffect(1, 0, 0, 0, 0, 2000, 13, 0, u"", 0, {}), 1);  // a kind without a class
  TextOverlayRecord caption;
  caption.StartTime = 0;
  caption.EndTime = 2000;
  caption.Type = 1000;
  caption.Text = u"HH";
  caption.Font = u"Arial";
  caption.FontSize = 40;
  caption.FontColor = 0xFFFFFF;
  caption.BoxLineColor = 0xFF00FF;  // no shadow
  caption.BoxFillColor = 0xFF00FF;  // no box
  caption.Left = 80;
  caption.Top = 60;
  ASSERT_EQ(model.AddTextOverlay(2, 0, 0, caption), 1);

  CTimelineBuilder builder;
  builder.SetModel(&model);
  builder.Build();
  ASSERT_NE(builder.RenderEngine(), nullptr);
  const std::string folder = registry.Folder().File("frames");
  std::filesystem::create_directories(folder);
  vs::des::testing::RawRenderResult result;
  ASSERT_EQ(vs::des::testing::RenderToRawFiles(builder.RenderEngine(), folder, &result), S_OK);
  ASSERT_EQ(result.units[0], 20);
  int light = 0;
  for (int y = 40; y < 80; ++y)
    for (int x = 50; x < 110; ++x) light += IsLight(vs::des::testing::RawPixel(folder, 0, 10, x, y));
  EXPECT_GT(light, 30);  // the caption's ink
  EXPECT_EQ(vs::des::testing::RawPixel(folder, 0, 10, 2, 2), 0x0000FFu);
  EXPECT_EQ(vs::des::testing::RawPixel(folder, 0, 10, 157, 117), 0x0000FFu);
}

}  // namespace
}  // namespace vidrune
