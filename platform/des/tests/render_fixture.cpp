/*
 * Builds a small timeline in a fresh temporary folder, renders it to raw files there and lets a
 * test read back pixels, frame counts and start times. SetUp must have made the timeline and
 * engine before a helper adds a group, then tracks, then sources, effects or transitions on them.
 * Times come in as seconds and are turned into 100-nanosecond units here. Render hands the
 * finished timeline to the engine, and PixelAt reads what Render wrote into the folder, so it
 * belongs after it.
 */
#include "des/tests/render_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <system_error>

#include "des/amtimeline.h"
#include "des/property_setter.h"
#include "des/registration.h"
#include "des/testing/raw_render.h"
#include "dshow/media_type.h"

namespace vs::des::test {

// Returns the largest difference in a single channel, not a sum. For 0x102030 and 0x132630 the
// channels differ by 3, 6 and 0, so the result is 6. Bits above the low 24 are ignored.
int ColourDistance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  // Both channels become int before the subtraction, because an unsigned difference would wrap
  // when b is the larger.
  for (int shift : {0, 8, 16}) d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return d;
}

void RenderFixture::SetUp() {
  char pattern[] = "/tmp/vs-des-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir_ = pattern;
  // The variable is set before the classes are registered, so a lookup made during registration
  // already finds this test's own folder.
  setenv("VISTREL_REGISTRY", (dir_ / "registry").c_str(), 1);
  RegisterEditingServicesClasses();
  ASSERT_EQ(CAMTimeline::Create(timeline_.Put()), S_OK);
  ASSERT_EQ(CRenderEngine::Create(engine_.Put()), S_OK);
}

// Runs even when an assertion stopped SetUp half way, hence the null check on the engine. The
// engine is scrapped and released before the timeline it was given.
void RenderFixture::TearDown() {
  if (engine_) engine_->ScrapIt();
  engine_ = nullptr;
  timeline_ = nullptr;
  // With an error code remove_all reports a failed deletion instead of throwing, so leftovers do
  // not fail the test.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

// The shell splits args into words, while the path is quoted as one. A failed command is recorded
// but the path is still returned, so later failures may follow from this one.
std::string RenderFixture::MakeMedia(const std::string& name, const std::string& args) {
  const std::string path = (dir_ / name).string();
  const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y " + args + " '" + path + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return path;
}

std::string RenderFixture::SolidClip(const std::string& name, const std::string& colour, int w, int h,
                                     double seconds, double level) {
  char args[512];
  // FFV1 is lossless and bgr0 stores RGB, so the colour avoids the loss of a YUV conversion. A
  // level of 0 still gives the clip an audio stream, a silent one.
  std::snprintf(args, sizeof args,
                "-f lavfi -i color=c=%s:s=%dx%d:r=25:d=%g -f lavfi -i aevalsrc=%g:s=44100:c=stereo:d=%g "
                "-c:v ffv1 -pix_fmt bgr0 -c:a pcm_s16le -shortest",
                colour.c_str(), w, h, seconds, level, seconds);
  return MakeMedia(name, args);
}

// The helpers that return a node use EXPECT, since the fatal ASSERT macros need a function that
// returns void.
ComPtr<IAMTimelineObj> RenderFixture::AddVideoGroup(LONG w, LONG h, double fps, BOOL preview) {
  ComPtr<IAMTimelineObj> node;
  EXPECT_EQ(timeline_->CreateEmptyNode(node.Put(), TIMELINE_MAJOR_TYPE_GROUP), S_OK);
  auto group = node.As<IAMTimelineGroup>();
  // The frame duration is 1e7 / fps cut to whole units: 25 fps gives 400000. An fps of 0 or less
  // takes 15 for this duration only, giving 666666, and SetOutputFPS still gets the value as
  // passed.
  CMediaType mt = MakeVideoType(MEDIASUBTYPE_RGB24, w, h, REFERENCE_TIME(1e7 / (fps > 0 ? fps : 15)));
  EXPECT_EQ(group->SetMediaType(&mt), S_OK);
  group->SetOutputFPS(fps);
  group->SetPreviewMode(preview);
  EXPECT_EQ(timeline_->AddGroup(node.Get()), S_OK);
  return node;
}

ComPtr<IAMTimelineObj> RenderFixture::AddAudioGroup(LONG rate, LONG channels) {
  ComPtr<IAMTimelineObj> node;
  EXPECT_EQ(timeline_->CreateEmptyNode(node.Put(), TIMELINE_MAJOR_TYPE_GROUP), S_OK);
  CMediaType mt = MakePcmType(DWORD(rate), WORD(channels), 16);
  EXPECT_EQ(node.As<IAMTimelineGroup>()->SetMediaType(&mt), S_OK);
  EXPECT_EQ(timeline_->AddGroup(node.Get()), S_OK);
  return node;
}

ComPtr<IAMTimelineObj> RenderFixture::AddTrack(IAMTimelineObj* parent) {
  ComPtr<IAMTimelineObj> node;
  EXPECT_EQ(timeline_->CreateEmptyNode(node.Put(), TIMELINE_MAJOR_TYPE_TRACK), S_OK);
  // The temporary ComPtr takes its own reference, so the caller's pointer stays valid. The parent
  // must be a group or composite, as a track does not answer IAMTimelineComp. Position -1 appends,
  // putting the track above the earlier ones.
  EXPECT_EQ(ComPtr<IAMTimelineObj>(parent).As<IAMTimelineComp>()->VTrackInsBefore(node.Get(), -1), S_OK);
  return node;
}

// Rounds to the nearest unit, because a product that lands just under a whole number would lose a
// unit by truncation. 1.4 s becomes 14000000.
static REFERENCE_TIME Units(double seconds) { return REFERENCE_TIME(std::llround(seconds * 1e7)); }

ComPtr<IAMTimelineObj> RenderFixture::AddFileSource(IAMTimelineObj* track, const std::string& path, double start,
                                                    double stop, double media_start, double media_stop,
                                                    int stretch) {
  ComPtr<IAMTimelineObj> node;
  EXPECT_EQ(timeline_->CreateEmptyNode(node.Put(), TIMELINE_MAJOR_TYPE_SOURCE), S_OK);
  // The first span is the place on the timeline, the second the part of the file shown there;
  // different lengths change the speed. The span is set before SrcAdd because a track keeps its
  // sources in order of start.
  EXPECT_EQ(node->SetStartStop(Units(start), Units(stop)), S_OK);
  auto src = node.As<IAMTimelineSrc>();
  EXPECT_EQ(src->SetMediaTimes(Units(media_start), Units(media_stop)), S_OK);
  EXPECT_EQ(src->SetStretchMode(stretch), S_OK);
  Bstr name(path);
  EXPECT_EQ(src->SetMediaName(name.Get()), S_OK);
  EXPECT_EQ(ComPtr<IAMTimelineObj>(track).As<IAMTimelineTrack>()->SrcAdd(node.Get()), S_OK);
  return node;
}

ComPtr<IAMTimelineObj> RenderFixture::AddColorSource(IAMTimelineObj* track, double start, double stop,
                                                     std::uint32_t rgb) {
  ComPtr<IAMTimelineObj> node;
  EXPECT_EQ(timeline_->CreateEmptyNode(node.Put(), TIMELINE_MAJOR_TYPE_SOURCE), S_OK);
  EXPECT_EQ(node->SetStartStop(Units(start), Units(stop)), S_OK);
  EXPECT_EQ(node->SetSubObjectGUID(CLSID_ColorSource), S_OK);
  EXPECT_EQ(ComPtr<IAMTimelineObj>(track).As<IAMTimelineTrack>()->SrcAdd(node.Get()), S_OK);
  // The default time and flag of SetProperty suit this single value, which applies from time 0.
  SetProperty(node.Get(), "Color", {Variant::I4(LONG(rgb))});
  return node;
}

// The node is not attached to anything yet; AddEffect and AddTransition insert it, with its times
// already set.
ComPtr<IAMTimelineObj> RenderFixture::TimedNode(TIMELINE_MAJOR_TYPE type, const CLSID& clsid, double start,
                                                double stop) {
  ComPtr<IAMTimelineObj> node;
  EXPECT_EQ(timeline_->CreateEmptyNode(node.Put(), type), S_OK);
  EXPECT_EQ(node->SetSubObjectGUID(clsid), S_OK);
  EXPECT_EQ(node->SetStartStop(Units(start), Units(stop)), S_OK);
  return node;
}

ComPtr<IAMTimelineObj> RenderFixture::AddEffect(IAMTimelineObj* layer, const CLSID& clsid, double start,
                                                double stop) {
  auto node = TimedNode(TIMELINE_MAJOR_TYPE_EFFECT, clsid, start, stop);
  EXPECT_EQ(ComPtr<IAMTimelineObj>(layer).As<IAMTimelineEffectable>()->EffectInsBefore(node.Get(), -1), S_OK);
  return node;
}

ComPtr<IAMTimelineObj> RenderFixture::AddTransition(IAMTimelineObj* layer, const CLSID& clsid, double start,
                                                    double stop) {
  auto node = TimedNode(TIMELINE_MAJOR_TYPE_TRANSITION, clsid, start, stop);
  // The times must be in place by now, since a layer refuses a transition that overlaps one it
  // already has.
  EXPECT_EQ(ComPtr<IAMTimelineObj>(layer).As<IAMTimelineTransable>()->TransAdd(node.Get()), S_OK);
  return node;
}

void RenderFixture::SetProperty(IAMTimelineObj* node, const char* name, const std::vector<VARIANT>& values,
                                const std::vector<double>& times, const std::vector<DWORD>& interp) {
  ComPtr<IPropertySetter> setter;
  // A setter already on the node is reused, so a second property joins the first instead of
  // replacing it.
  if (node->GetPropertySetter(setter.Put()) != S_OK) {
    ASSERT_EQ(CPropertySetter::Create(setter.Put()), S_OK);
    ASSERT_EQ(node->SetPropertySetter(setter.Get()), S_OK);
  }
  std::vector<DEXTER_VALUE> v(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    // times and interp need at least one entry per value; at() throws if either is shorter, and
    // extra entries are ignored.
    v[i] = {values[i], Units(times.at(i)), interp.at(i)};
  }
  Bstr n(name);
  ASSERT_EQ(setter->AddProp({n.Get(), 0, LONG(v.size())}, v.data()), S_OK);
}

void RenderFixture::Render(double range_start, double range_stop) {
  ASSERT_EQ(engine_->SetTimelineObject(timeline_.Get()), S_OK);
  // With both ends 0 no range is set. A range from 0 to 2 still counts, because its stop is above
  // 0.
  if (range_start > 0 || range_stop > 0) {
    ASSERT_EQ(engine_->SetRenderRange2(range_start, range_stop), S_OK);
  }
  engine_->ConnectFrontEnd();  // no filter graph is needed for pins driven directly
  testing::RawRenderResult result;
  ASSERT_EQ(testing::RenderToRawFiles(engine_.Get(), dir_.string(), &result), S_OK);
  // An incomplete run is a failure but not a fatal one, so the counts and start times are still
  // stored for the test's own checks.
  EXPECT_TRUE(result.completed);
  units_ = result.units;
  starts_ = result.starts;
}

std::uint32_t RenderFixture::PixelAt(std::size_t group, LONGLONG frame, int x, int y) const {
  std::uint32_t p = testing::RawPixel(dir_.string(), group, frame, x, y);
  // The marker has a non-zero top byte, so no 0xRRGGBB colour can be mistaken for it.
  if (p == 0xDEADBEEF) ADD_FAILURE() << "no frame " << frame;
  return p;
}

std::string RenderFixture::WavPath(std::size_t group) const { return testing::RawWavPath(dir_.string(), group); }

}  // namespace vs::des::test
