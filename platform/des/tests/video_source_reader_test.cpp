#include "des/video_source_reader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/row_bands.h"
#include "render_fixture.h"

namespace vs::des::test {
namespace {

TEST(ThreadsBesideOtherWork, OneUpToFullHdHalfTheCoresAbove) {
  struct Case {
    int width, height, cores, threads;
  } const cases[] = {
      {640, 360, 8, 1},    {1280, 720, 4, 1},   {1920, 1080, 8, 1}, {1920, 1088, 8, 1},  // one thread keeps ahead
      {2560, 1440, 4, 2},  {3840, 2160, 8, 4},  {3840, 2160, 1, 1}, {3840, 2160, 3, 1},  // half the cores, at least one
      {0, 0, 8, 1},        {-5, 1080, 8, 1},                                               // no size yet
  };
  for (const Case& c : cases)
    EXPECT_EQ(dshow::ThreadsBesideOtherWork(c.width, c.height, c.cores), c.threads)
        << c.width << "x" << c.height << " on " << c.cores << " cores";
}

class VideoSourceReaderTest : public RenderFixture {
 protected:
  std::string H264Clip(const std::string& name, int w, int h, int frames) {
    return MakeMedia(name, "-f lavfi -i testsrc2=s=" + std::to_string(w) + "x" + std::to_string(h) +
                               ":r=25 -frames:v " + std::to_string(frames) + " -c:v libx264 -preset veryfast -pix_fmt yuv420p");
  }
};

// A timeline's reader decodes beside the composition and the encoder: one
// thread for pictures up to full HD, where a plain decoder takes frame
// threads on every core.
TEST_F(VideoSourceReaderTest, DecodesFullHdAndSmallerOnOneThread) {
  const std::string small = H264Clip("small.mp4", 640, 360, 5), large = H264Clip("large.mp4", 2560, 1440, 2);
  VideoSourceReader reader;
  ASSERT_TRUE(reader.Open(small));
  EXPECT_EQ(reader.DecodingThreads(), 1);
  VideoSourceReader large_reader;
  ASSERT_TRUE(large_reader.Open(large));
  EXPECT_EQ(large_reader.DecodingThreads(), dshow::ThreadsBesideOtherWork(2560, 1440, UsableCores()));
  if (UsableCores() > 1) {
    dshow::StreamDecoder plain;
    ASSERT_EQ(plain.Open(small, AVMEDIA_TYPE_VIDEO), S_OK);
    EXPECT_GT(plain.Codec()->thread_count, 1) << "a plain decoder keeps FFmpeg's frame threads";
  }
}

// Fewer threads change nothing in what is decoded: every frame, its time
// and its bytes, as the decoder with FFmpeg's threads gives them.
TEST_F(VideoSourceReaderTest, FramesEqualThoseOfTheThreadedDecoder) {
  const std::string clip = H264Clip("clip.mp4", 320, 240, 20);
  dshow::StreamDecoder plain;
  ASSERT_EQ(plain.Open(clip, AVMEDIA_TYPE_VIDEO), S_OK);
  VideoSourceReader reader;
  ASSERT_TRUE(reader.Open(clip));
  dshow::FramePtr frame(av_frame_alloc());
  REFERENCE_TIME start = 0;
  int frames = 0;
  while (plain.NextFrame(frame.get(), &start) == S_OK) {
    Picture picture;
    ASSERT_TRUE(reader.PictureAt(start + 1, &picture)) << "frame " << frames;
    ASSERT_EQ(picture.width, frame->width);
    ASSERT_EQ(picture.height, frame->height);
    for (int plane = 0; plane < 3; ++plane) {
      const int rows = plane == 0 ? frame->height : (frame->height + 1) / 2;
      const int bytes = plane == 0 ? frame->width : (frame->width + 1) / 2;
      for (int y = 0; y < rows; ++y)
        ASSERT_EQ(std::memcmp(picture.data[plane] + std::ptrdiff_t(y) * picture.linesize[plane],
                              frame->data[plane] + std::ptrdiff_t(y) * frame->linesize[plane], std::size_t(bytes)),
                  0)
            << "frame " << frames << " plane " << plane << " row " << y;
    }
    av_frame_unref(frame.get());
    ++frames;
  }
  EXPECT_EQ(frames, 20);
}

}  // namespace
}  // namespace vs::des::test
