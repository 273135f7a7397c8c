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
  EXPECT_TRUE(CloseIdleReaders(layer, 32 * second));  // two seconds after the second source
  EXPECT_EQ(layer.sources[0].video, nullptr);  // long over
  EXPECT_EQ(layer.sources[1].video, nullptr);  // over for more than a second
  EXPECT_NE(layer.sources[2].video, nullptr);  // starts within ten seconds
  EXPECT_EQ(layer.sources[3].video, nullptr);  // far ahead
  EXPECT_FALSE(CloseIdleReaders(layer, 32 * second)) << "nothing more to close";
}

// A transform that only counts its references, to see it let go.
class CountedTransform final : public IDXTransform {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (iid != IID_IUnknown && iid != IID_IDXTransform) return E_NOINTERFACE;
    *object = this;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT Setup(ULONG, LONG, LONG) override { return S_OK; }
  HRESULT Execute(const DXFrame*, ULONG, DXFrame*) override { return S_OK; }
  HRESULT GetMiscFlags(DWORD*) override { return S_OK; }
  ULONG refs = 0;
};

// Each clip on a track of its own, as the editor lays out main clips: only
// the tracks near the time keep their frame buffers and transforms, so that
// memory does not grow with the number of clips.
TEST(RenderPlan, IdleLayersLetGoOfTheirBuffersAndTransforms) {
  const REFERENCE_TIME second = 10'000'000, ahead = 15'000'000;
  CountedTransform transforms[4];
  LayerPlan root;
  for (int i = 0; i < 4; ++i) {
    LayerPlan track;
    track.is_track = true;
    SourcePlan s;
    s.start = i * 3 * second;
    s.stop = s.start + 4 * second;
    track.sources.push_back(std::move(s));
    TransformPlan effect;
    effect.start = track.sources[0].start;
    effect.stop = track.sources[0].stop;
    effect.transform = ComPtr<IDXTransform>(&transforms[i]);
    effect.properties_set = true;
    track.effects.push_back(std::move(effect));
    track.content.Resize(64, 48);
    track.scratch.Resize(64, 48);
    track.twin.planes.resize(64 * 48 * 3 / 2);
    track.twin.base.Resize(64, 48);
    root.children.push_back(std::move(track));
  }
  root.content.Resize(64, 48);
  // 8.2 s: the first clip ended more than a second ago, the second ended 1.2 s
  // ago, the third shows, the fourth starts within the look-ahead.
  EXPECT_TRUE(ReleaseIdleLayers(root, 82 * second / 10, ahead));
  EXPECT_FALSE(ReleaseIdleLayers(root, 82 * second / 10, ahead)) << "nothing more to let go";
  const bool kept[] = {false, false, true, true};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("clip " + std::to_string(i));
    const LayerPlan& track = root.children[std::size_t(i)];
    EXPECT_EQ(track.content.Frame().data != nullptr, kept[i]);
    EXPECT_EQ(track.scratch.Frame().data != nullptr, kept[i]);
    EXPECT_EQ(track.twin.base.Frame().data != nullptr, kept[i]);
    EXPECT_EQ(track.twin.planes.empty(), !kept[i]);
    EXPECT_EQ(transforms[i].refs, kept[i] ? 1u : 0u);
    EXPECT_EQ(track.effects[0].properties_set, kept[i]) << "a transform made again gets its properties again";
  }
  EXPECT_NE(root.content.Frame().data, nullptr) << "the group's own layer makes every frame";
  // Before the first clip comes within the look-ahead, nothing of it is kept.
  LayerPlan early;
  LayerPlan later;
  later.is_track = true;
  SourcePlan s;
  s.start = 5 * second;
  s.stop = 6 * second;
  later.sources.push_back(std::move(s));
  later.content.Resize(8, 8);
  early.children.push_back(std::move(later));
  ReleaseIdleLayers(early, 3 * second, ahead);
  EXPECT_EQ(early.children[0].content.Frame().data, nullptr);
  ReleaseIdleLayers(early, 4 * second, ahead);
  early.children[0].content.Resize(8, 8);
  ReleaseIdleLayers(early, 4 * second, ahead);
  EXPECT_NE(early.children[0].content.Frame().data, nullptr);
  for (auto& track : root.children) track.effects.clear();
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
