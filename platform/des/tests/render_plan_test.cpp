#include "des/render_plan.h"

#include <gtest/gtest.h>

#include "des/video_source_reader.h"

namespace vs::des {
namespace {

TEST(RenderPlan, MediaTimesMapLinearlyOntoTheTimeline) {
  SourcePlan s;
  s.start = 10'000'000;
  s.stop = 30'000'000;
  s.media_start = 5'000'000;
  s.media_stop = 45'000'000;  // twice as fast
  EXPECT_EQ(s.MediaTimeAt(10'000'000), 5'000'000);
  EXPECT_EQ(s.MediaTimeAt(20'000'000), 25'000'000);
  s.media_stop = s.media_start;  // no media span: plays at its own speed from the start
  EXPECT_EQ(s.MediaTimeAt(12'000'000), 7'000'000);
}

TEST(RenderPlan, IdleReadersAreClosedAndNearOnesKept) {
  LayerPlan layer;
  layer.is_track = true;
  const REFERENCE_TIME second = 10'000'000;
  for (int i = 0; i < 4; ++i) {
    SourcePlan s;
    s.start = i * 20 * second;
    s.stop = s.start + 10 * second;
    s.video = std::make_unique<VideoSourceReader>();
    layer.sources.push_back(std::move(s));
  }
  CloseIdleReaders(layer, 32 * second);  // two seconds after the second source
  EXPECT_EQ(layer.sources[0].video, nullptr);  // long over
  EXPECT_EQ(layer.sources[1].video, nullptr);  // over for more than a second
  EXPECT_NE(layer.sources[2].video, nullptr);  // starts within ten seconds
  EXPECT_EQ(layer.sources[3].video, nullptr);  // far ahead
}

TEST(RenderPlan, TransformProgressIsClampedAndSafeForEmptySpans) {
  TransformPlan t;
  t.start = 100;
  t.stop = 300;
  EXPECT_FLOAT_EQ(t.ProgressAt(200), 0.5f);
  EXPECT_FLOAT_EQ(t.ProgressAt(500), 1.0f);
  t.stop = t.start;
  EXPECT_FLOAT_EQ(t.ProgressAt(100), 0.0f);
}

}  // namespace
}  // namespace vs::des
