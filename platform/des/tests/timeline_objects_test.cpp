/*
 * Checks the rules that timeline nodes keep while a timeline is being edited, with no rendering
 * involved. Each test makes its own timeline, creates detached nodes from it and reaches their
 * abilities by asking for interfaces. Valid calls are paired with ones that must return
 * E_INVALIDARG, and several tests then read the state back to see what the calls left behind.
 * Times are in units of 100 nanoseconds, so 10'000'000 is one second.
 */
#include <memory>
#include <string_view>

#include <gtest/gtest.h>

#include "com/ptr.h"
#include "des/amtimeline.h"

namespace vs::des {
namespace {

// Uses EXPECT because a fatal assertion cannot be used in a function that returns a value; a
// failure here is recorded and the test goes on.
ComPtr<IAMTimeline> NewTimeline() {
  ComPtr<IAMTimeline> t;
  EXPECT_EQ(CAMTimeline::Create(t.Put()), S_OK);
  return t;
}

// The node belongs to no parent until a test inserts it somewhere.
ComPtr<IAMTimelineObj> Node(IAMTimeline* t, TIMELINE_MAJOR_TYPE type) {
  ComPtr<IAMTimelineObj> n;
  EXPECT_EQ(t->CreateEmptyNode(n.Put(), type), S_OK);
  return n;
}

TEST(TimelineObjects, NodesAnswerOnlyTheInterfacesOfTheirKind) {
  auto t = NewTimeline();
  // A group is also a composite, but a composite is not a group. Groups, composites and tracks are
  // the layers that take effects and transitions; sources, effects and transitions take neither.
  struct Case {
    TIMELINE_MAJOR_TYPE type;
    bool group, comp, track, src, effectable, transable;
  } cases[] = {
      {TIMELINE_MAJOR_TYPE_GROUP, true, true, false, false, true, true},
      {TIMELINE_MAJOR_TYPE_COMPOSITE, false, true, false, false, true, true},
      {TIMELINE_MAJOR_TYPE_TRACK, false, false, true, false, true, true},
      {TIMELINE_MAJOR_TYPE_SOURCE, false, false, false, true, false, false},
      {TIMELINE_MAJOR_TYPE_EFFECT, false, false, false, false, false, false},
      {TIMELINE_MAJOR_TYPE_TRANSITION, false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    auto n = Node(t.Get(), c.type);
    // As gives an empty pointer when the node refuses the interface, so the conversion to bool is
    // the answer being tested. The type is streamed to show which row failed.
    EXPECT_EQ(bool(n.As<IAMTimelineGroup>()), c.group) << c.type;
    EXPECT_EQ(bool(n.As<IAMTimelineComp>()), c.comp) << c.type;
    EXPECT_EQ(bool(n.As<IAMTimelineTrack>()), c.track) << c.type;
    EXPECT_EQ(bool(n.As<IAMTimelineSrc>()), c.src) << c.type;
    EXPECT_EQ(bool(n.As<IAMTimelineEffectable>()), c.effectable) << c.type;
    EXPECT_EQ(bool(n.As<IAMTimelineTransable>()), c.transable) << c.type;
    TIMELINE_MAJOR_TYPE type{};
    EXPECT_EQ(n->GetTimelineType(&type), S_OK);
    EXPECT_EQ(type, c.type);
  }
  ComPtr<IAMTimelineObj> none;
  // Kinds are single bits, with composite 1 and track 2, so 3 mixes two of them and names no kind.
  EXPECT_EQ(t->CreateEmptyNode(none.Put(), TIMELINE_MAJOR_TYPE(3)), E_INVALIDARG);
}

TEST(TimelineObjects, TracksLayerInPriorityOrderAndNodesHaveOneParent) {
  auto t = NewTimeline();
  auto group = Node(t.Get(), TIMELINE_MAJOR_TYPE_GROUP);
  auto comp = group.As<IAMTimelineComp>();
  auto a = Node(t.Get(), TIMELINE_MAJOR_TYPE_TRACK), b = Node(t.Get(), TIMELINE_MAJOR_TYPE_TRACK),
       c = Node(t.Get(), TIMELINE_MAJOR_TYPE_COMPOSITE);
  // The order grows from a, to a b, to c a b, because -1 appends and 0 inserts at the front. That
  // is why index 0 gives c and index 2 gives b further down.
  EXPECT_EQ(comp->VTrackInsBefore(a.Get(), -1), S_OK);
  EXPECT_EQ(comp->VTrackInsBefore(b.Get(), -1), S_OK);
  EXPECT_EQ(comp->VTrackInsBefore(c.Get(), 0), S_OK);  // below the others
  // The track already has a parent, so inserting it again is refused, even into the same
  // composite.
  EXPECT_EQ(comp->VTrackInsBefore(a.Get(), -1), E_INVALIDARG);
  auto src = Node(t.Get(), TIMELINE_MAJOR_TYPE_SOURCE);
  // A source belongs on a track and cannot be a layer itself.
  EXPECT_EQ(comp->VTrackInsBefore(src.Get(), -1), E_INVALIDARG);
  LONG count = 0;
  EXPECT_EQ(comp->VTrackGetCount(&count), S_OK);
  EXPECT_EQ(count, 3);
  ComPtr<IAMTimelineObj> at;
  EXPECT_EQ(comp->GetVTrack(at.Put(), 0), S_OK);
  EXPECT_EQ(at.Get(), c.Get());
  EXPECT_EQ(comp->GetVTrack(at.Put(), 2), S_OK);
  EXPECT_EQ(at.Get(), b.Get());
  // Indices run from 0 to count - 1, so 3 is the first one out of range.
  EXPECT_EQ(comp->GetVTrack(at.Put(), 3), E_INVALIDARG);
  EXPECT_EQ(t->AddGroup(group.Get()), S_OK);
  // A group can be added only once, and a track is not accepted as a group.
  EXPECT_EQ(t->AddGroup(group.Get()), E_INVALIDARG);
  EXPECT_EQ(t->AddGroup(a.Get()), E_INVALIDARG);
}

TEST(TimelineObjects, SourcesSortByStartAndDurationIsLatestStop) {
  auto t = NewTimeline();
  auto group = Node(t.Get(), TIMELINE_MAJOR_TYPE_GROUP);
  auto track = Node(t.Get(), TIMELINE_MAJOR_TYPE_TRACK);
  ASSERT_EQ(group.As<IAMTimelineComp>()->VTrackInsBefore(track.Get(), -1), S_OK);
  ASSERT_EQ(t->AddGroup(group.Get()), S_OK);
  auto late = Node(t.Get(), TIMELINE_MAJOR_TYPE_SOURCE), early = Node(t.Get(), TIMELINE_MAJOR_TYPE_SOURCE);
  // The later source is added first, so finding the early one at index 0 proves sorting by start
  // rather than by order of insertion. The two touch at 5 s without overlapping.
  ASSERT_EQ(late->SetStartStop(50'000'000, 70'000'000), S_OK);
  ASSERT_EQ(early->SetStartStop(0, 50'000'000), S_OK);
  EXPECT_EQ(early->SetStartStop(10, 5), E_INVALIDARG);
  auto tr = track.As<IAMTimelineTrack>();
  ASSERT_EQ(tr->SrcAdd(late.Get()), S_OK);
  ASSERT_EQ(tr->SrcAdd(early.Get()), S_OK);
  ComPtr<IAMTimelineObj> first;
  ASSERT_EQ(tr->GetSource(first.Put(), 0), S_OK);
  EXPECT_EQ(first.Get(), early.Get());
  auto effect = Node(t.Get(), TIMELINE_MAJOR_TYPE_EFFECT);
  // The effect ends at 9 s, after the last source at 7 s, so the expected duration shows that
  // effects count towards it as well as sources.
  ASSERT_EQ(effect->SetStartStop(0, 90'000'000), S_OK);
  ASSERT_EQ(track.As<IAMTimelineEffectable>()->EffectInsBefore(effect.Get(), -1), S_OK);
  REFERENCE_TIME duration = 0;
  ASSERT_EQ(t->GetDuration(&duration), S_OK);
  EXPECT_EQ(duration, 90'000'000);
}

TEST(TimelineObjects, OverlappingTransitionsOnOneLayerAreRefused) {
  auto t = NewTimeline();
  auto track = Node(t.Get(), TIMELINE_MAJOR_TYPE_TRACK);
  auto trans = track.As<IAMTimelineTransable>();
  auto a = Node(t.Get(), TIMELINE_MAJOR_TYPE_TRANSITION), b = Node(t.Get(), TIMELINE_MAJOR_TYPE_TRANSITION),
       c = Node(t.Get(), TIMELINE_MAJOR_TYPE_TRANSITION);
  // The second overlaps the first from 50 to 100 and is refused. The third starts exactly where
  // the first stops, which is allowed because the stop itself is not part of a span.
  a->SetStartStop(0, 100);
  b->SetStartStop(50, 150);
  c->SetStartStop(100, 200);
  EXPECT_EQ(trans->TransAdd(a.Get()), S_OK);
  EXPECT_EQ(trans->TransAdd(b.Get()), E_INVALIDARG);
  EXPECT_EQ(trans->TransAdd(c.Get()), S_OK);
  LONG count = 0;
  trans->TransGetCount(&count);
  // Only the two accepted transitions are counted; the refused one left nothing behind.
  EXPECT_EQ(count, 2);
}

TEST(TimelineObjects, SourceSettings) {
  auto t = NewTimeline();
  auto src = Node(t.Get(), TIMELINE_MAJOR_TYPE_SOURCE).As<IAMTimelineSrc>();
  EXPECT_EQ(src->SetMediaTimes(10, 20), S_OK);
  EXPECT_EQ(src->SetMediaTimes(20, 10), E_INVALIDARG);
  EXPECT_EQ(src->SetStretchMode(RESIZEF_PRESERVEASPECTRATIO), S_OK);
  // The stretch modes are numbered 0 to 3, so 4 is the first invalid value.
  EXPECT_EQ(src->SetStretchMode(4), E_INVALIDARG);
  Bstr name(u"/media/clip.mp4");
  EXPECT_EQ(src->SetMediaName(name.Get()), S_OK);
  Bstr back;
  EXPECT_EQ(src->GetMediaName(back.Put()), S_OK);
  EXPECT_EQ(back.Utf8(), "/media/clip.mp4");
  // Starting from -1 shows that the getter really wrote a value. Reading the earlier mode also
  // shows that the refused 4 did not replace it.
  int mode = -1;
  src->GetStretchMode(&mode);
  EXPECT_EQ(mode, RESIZEF_PRESERVEASPECTRATIO);
}

TEST(TimelineObjects, GroupFormatChecks) {
  auto t = NewTimeline();
  // The interface pointer holds its own reference, which keeps the node alive after the temporary
  // returned by Node is gone.
  auto fmt = Node(t.Get(), TIMELINE_MAJOR_TYPE_GROUP).As<IGroupFormat>();
  GroupFormat video;
  video.kind = GroupFormat::Kind::kVideo;
  video.width = 320;
  video.height = 240;
  EXPECT_EQ(fmt->SetFormat(video), S_OK);
  // Only one field changes from the accepted format, so the refusal can come only from the zero
  // width. The audio half does the same with 24 bits in place of 16.
  video.width = 0;
  EXPECT_EQ(fmt->SetFormat(video), E_INVALIDARG);
  GroupFormat audio;
  audio.kind = GroupFormat::Kind::kAudio;
  audio.samples_per_sec = 44100;
  audio.channels = 2;
  audio.bits_per_sample = 16;
  EXPECT_EQ(fmt->SetFormat(audio), S_OK);
  audio.bits_per_sample = 24;
  EXPECT_EQ(fmt->SetFormat(audio), E_INVALIDARG);
}

}  // namespace
}  // namespace vs::des
