// Photos (still pictures larger than the frame) in a video group: each is
// scaled into the frame once per clip, however many frames it shows and
// whatever the frame is made of, for an output that takes planes and for
// one that takes RGB; and a cross-fade between a photo and a movie mixes
// the chroma at the same progress as the luma, as the transition's weight
// says, within the rounding of one conversion.
#include <cmath>
#include <functional>
#include <vector>

#include "des/frame_timing.h"
#include "des/group_frame_writer.h"
#include "des/render_plan.h"
#include "des/tests/render_fixture.h"
#include "des/video_group_renderer.h"
#include "dshow/picture.h"
#include "dxt/builtin/builtin_clsids.h"

namespace vs::des::test {
namespace {

constexpr LONG kWidth = 160, kHeight = 90;  // 16:9; a 4:3 photo gets bars at the sides
constexpr double kFps = 25;

class StillPictures : public RenderFixture {
 public:
  using RenderFixture::AddEffect;
  using RenderFixture::AddFileSource;
  using RenderFixture::AddTrack;
  using RenderFixture::AddTransition;

  // A 4:3 JPEG photo larger than the frame, as a camera writes it (4:2:0,
  // full range): a pattern, or one colour.
  std::string Photo(const std::string& name, const std::string& picture = "testsrc2=s=400x300") {
    return MakeMedia(name, "-f lavfi -i " + picture + ":d=1 -frames:v 1 -pix_fmt yuvj420p -q:v 2");
  }
  // A movie of the frame's size, so that it is never scaled.
  std::string Movie(const std::string& name, double seconds) {
    return MakeMedia(name, "-f lavfi -i testsrc=s=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                               ":r=25:d=" + std::to_string(seconds) + " -c:v ffv1 -pix_fmt yuv420p");
  }

  // Every frame of the timeline's video group as an output of `delivery`
  // gets it; each frame's planes (or RGB) in `frames` when given.
  void RenderAll(Delivery delivery, std::vector<std::vector<std::uint8_t>>* frames = nullptr) {
    std::vector<GroupPlan> plans;
    ASSERT_EQ(MakeGroupPlans(timeline_.Get(), &plans), S_OK);
    ASSERT_FALSE(plans.empty());
    GroupPlan& plan = plans[0];
    VideoGroupRenderer renderer(plan);
    GroupFrameWriter writer(plan.format.width, plan.format.height, delivery);
    std::vector<std::uint8_t> out(writer.FrameBytes());
    const LONGLONG count = FrameCountIn(0, plan.duration, plan.rate);
    for (LONGLONG n = 0; n < count; ++n) {
      WriteGroupFrame(renderer, writer, MomentOfFrame(n, plan.rate, plan.duration), out.data());
      if (frames) frames->push_back(out);
    }
    ASSERT_TRUE(plan.unreadable_sources.empty()) << plan.unreadable_sources[0];
  }
};

struct ScalingCase {
  const char* name;
  int photos;  // clips of photos on the timeline
  std::function<void(StillPictures&, IAMTimelineObj* group)> build;
};

TEST_F(StillPictures, AreScaledOncePerClipNotPerFrame) {
  const ScalingCase cases[] = {
      {"a photo alone", 1,
       [](StillPictures& f, IAMTimelineObj* g) {
         f.AddFileSource(f.AddTrack(g).Get(), f.Photo("alone.jpg"), 0, 2, 0, 2, RESIZEF_PRESERVEASPECTRATIO);
       }},
      {"a photo cross-fading into a movie", 1,
       [](StillPictures& f, IAMTimelineObj* g) {
         f.AddFileSource(f.AddTrack(g).Get(), f.Photo("into.jpg"), 0, 1.5, 0, 1.5, RESIZEF_PRESERVEASPECTRATIO);
         auto t1 = f.AddTrack(g);
         f.AddFileSource(t1.Get(), f.Movie("into.nut", 1), 1.0, 2.0, 0, 1, RESIZEF_STRETCH);
         f.AddTransition(t1.Get(), CLSID_DxtFade, 1.0, 1.5);
       }},
      {"a movie cross-fading into a photo that fills the frame", 1,
       [](StillPictures& f, IAMTimelineObj* g) {
         f.AddFileSource(f.AddTrack(g).Get(), f.Movie("out.nut", 1.5), 0, 1.5, 0, 1.5, RESIZEF_STRETCH);
         auto t1 = f.AddTrack(g);
         f.AddFileSource(t1.Get(), f.Photo("out.jpg"), 1.0, 2.0, 0, 1, RESIZEF_PRESERVEASPECTRATIO_NOLETTERBOX);
         f.AddTransition(t1.Get(), CLSID_DxtFade, 1.0, 1.5);
       }},
      {"a photo under an effect (composed in RGB)", 1,
       [](StillPictures& f, IAMTimelineObj* g) {
         auto t = f.AddTrack(g);
         f.AddFileSource(t.Get(), f.Photo("under.jpg"), 0, 2, 0, 2, RESIZEF_STRETCH);
         f.AddEffect(t.Get(), CLSID_BrightnessEffect, 0.4, 1.6);
       }},
      {"two photos in turn on one track", 2,
       [](StillPictures& f, IAMTimelineObj* g) {
         auto t = f.AddTrack(g);
         f.AddFileSource(t.Get(), f.Photo("first.jpg"), 0, 1, 0, 1, RESIZEF_PRESERVEASPECTRATIO);
         f.AddFileSource(t.Get(), f.Photo("second.jpg", "smptebars=s=300x400"), 1, 2, 0, 1,
                         RESIZEF_PRESERVEASPECTRATIO);
       }},
  };
  for (const Delivery delivery : {Delivery::kI420, Delivery::kRgb24})
    for (const ScalingCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (delivery == Delivery::kI420 ? ", into planes" : ", into RGB"));
      ASSERT_EQ(timeline_->ClearAllGroups(), S_OK);
      auto group = AddVideoGroup(kWidth, kHeight, kFps);
      c.build(*this, group.Get());
      const std::uint64_t before = dshow::PictureScaler::Resizings();
      RenderAll(delivery);
      // 50 frames, of which every one shows a photo.
      EXPECT_EQ(dshow::PictureScaler::Resizings() - before, std::uint64_t(c.photos));
    }
}

// The mean of a block of one plane of an I420 frame.
double BlockMean(const std::vector<std::uint8_t>& frame, int plane, int left, int top, int right, int bottom) {
  const std::size_t luma = std::size_t(kWidth) * kHeight, chroma = luma / 4;
  const std::uint8_t* base = frame.data() + (plane == 0 ? 0 : luma + chroma * std::size_t(plane - 1));
  const int stride = plane == 0 ? kWidth : kWidth / 2, shift = plane == 0 ? 0 : 1;
  double sum = 0;
  int count = 0;
  for (int y = top >> shift; y < bottom >> shift; ++y)
    for (int x = left >> shift; x < right >> shift; ++x, ++count) sum += base[y * stride + x];
  return sum / count;
}

// A photo of one colour with bars at the sides fades into a movie of
// another colour over 1 s (25 frames), a colour as cameras record them
// that RGB cannot hold (its blue would be below 0); the movie is of the
// frame's size, or larger and scaled into it. Over the bar (black into the
// movie) and over the photo (its colour into the movie's), each plane's
// block mean lies where the fade's weight puts it between the two
// pictures' own: the mix loses none of the movie's colour.
TEST_F(StillPictures, CrossFadeIntoAMovieMixesChromaAtTheLumasProgress) {
  const struct {
    const char* name;
    LONG w, h;
  } movies[] = {{"a movie of the frame's size", kWidth, kHeight}, {"a larger movie scaled", 2 * kWidth, 2 * kHeight}};
  for (const auto& movie : movies) {
    SCOPED_TRACE(movie.name);
    ASSERT_EQ(timeline_->ClearAllGroups(), S_OK);
    auto group = AddVideoGroup(kWidth, kHeight, kFps);
    AddFileSource(AddTrack(group.Get()).Get(), Photo("cyan.jpg", "color=c=0x60C0E0:s=400x300"), 0, 2, 0, 2,
                  RESIZEF_PRESERVEASPECTRATIO);
    auto top = AddTrack(group.Get());
    const std::string size = std::to_string(movie.w) + "x" + std::to_string(movie.h);
    const std::string vivid =
        MakeMedia("vivid" + size + ".nut", "-f lavfi -i nullsrc=s=" + size +
                                               ":r=25:d=1.4,format=yuv420p,geq=lum=70:cb=60:cr=210 "
                                               "-c:v ffv1");
    AddFileSource(top.Get(), vivid, 1.0, 2.4, 0, 1.4, RESIZEF_STRETCH);
    AddTransition(top.Get(), CLSID_DxtFade, 1.0, 2.0);
    std::vector<std::vector<std::uint8_t>> frames;
    RenderAll(Delivery::kI420, &frames);
    ASSERT_EQ(frames.size(), 60u);
    // The bar is 20 columns wide (the photo fits as 120 x 90).
    const struct {
      const char* name;
      int left, right;
    } blocks[] = {{"the bar", 0, 16}, {"the photo", 64, 96}};
    const std::vector<std::uint8_t>&before = frames[24], &after = frames[55];
    const char* planes[] = {"Y", "U", "V"};
    for (const auto& block : blocks)
      for (const int n : {28, 31, 35, 40, 44, 48}) {
        // The weight the transition mixes with at the frame's start.
        const double progress = (n / kFps - 1.0) / 1.0, weight = std::floor(progress * 256 + 0.5) / 256;
        for (int plane = 0; plane < 3; ++plane) {
          SCOPED_TRACE(std::string(block.name) + ", frame " + std::to_string(n) + ", plane " + planes[plane]);
          const double a = BlockMean(before, plane, block.left, 16, block.right, 64);
          const double b = BlockMean(after, plane, block.left, 16, block.right, 64);
          const double mixed = BlockMean(frames[std::size_t(n)], plane, block.left, 16, block.right, 64);
          ASSERT_GT(std::abs(b - a), 30) << "the pictures differ too little in this plane to tell";
          // One conversion's rounding: a level, on a level's worth of each picture.
          EXPECT_NEAR(mixed, a + weight * (b - a), 1.5) << "progress " << (mixed - a) / (b - a) << " for " << weight;
        }
      }
  }
}

}  // namespace
}  // namespace vs::des::test
