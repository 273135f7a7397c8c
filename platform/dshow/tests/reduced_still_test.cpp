// Stills decoded at a fraction of their size for small pictures (thumbnails,
// scaled photo copies): the same picture as from the whole decode, in less
// memory, and whole again where a reduced decode cannot serve.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "com/bstr.h"
#include "com/ptr.h"
#include "dshow/builtin.h"
#include "dshow/guids.h"
#include "dshow/media_det.h"
#include "dshow/media_detector.h"
#include "dshow/picture.h"
#include "dshow/stream_decoder.h"
#include "dshow/tests/test_media.h"

using namespace vs::testing;
using vs::dshow::StillReduction;
using vs::dshow::StreamDecoder;

namespace {

TEST(StillReductionTest, HalvesWhileThePictureStaysAtLeastTheWantedSize) {
  struct Case {
    int max, width, height, wanted_width, wanted_height, reduction;
  } cases[] = {
      {3, 4000, 3000, 640, 480, 2},   // a camera photo's scaled copy: 1000 x 750
      {3, 4000, 3000, 105, 80, 3},    // its thumbnail: 500 x 375
      {3, 4000, 3000, 1001, 480, 1},  // a quarter would be 1000 wide: too narrow
      {3, 1001, 751, 501, 376, 1},    // sides round up: 501 x 376
      {3, 640, 480, 640, 480, 0},     // no larger than wanted
      {3, 480, 640, 640, 480, 0},     // smaller one way
      {0, 4000, 3000, 105, 80, 0},    // a decoder that cannot reduce
      {3, 4000, 3000, 0, 0, 0},       // no size asked: whole
      {3, 0, 0, 105, 80, 0},          // size unknown: whole
      {9, 1 << 14, 1 << 14, 1, 1, 8}, // never more than the decoders' limit
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.reduction, StillReduction(c.max, c.width, c.height, c.wanted_width, c.wanted_height))
        << c.width << " x " << c.height << " for " << c.wanted_width << " x " << c.wanted_height;
}

class ReducedStillTest : public ::testing::Test {
 protected:
  std::string Photo(const std::string& name, const std::string& codec = "-q:v 2") {
    const std::string file = dir_.File(name);
    EXPECT_TRUE(MakeMedia(file, "-f lavfi -i testsrc2=size=1600x1200:rate=1 -frames:v 1 " + codec));
    return file;
  }

  ComPtr<IMediaDet> Detector(const std::string& file) {
    ComPtr<IMediaDet> det;
    EXPECT_EQ(S_OK, vs::dshow::Create(CLSID_MediaDet, det.Put()));
    if (!det || FAILED(det->put_Filename(vs::Bstr(file).Get())) || FAILED(det->put_CurrentStream(0))) return nullptr;
    return det;
  }

  static std::vector<unsigned char> Grab(IMediaDet& det, int width, int height) {
    LONG size = vs::dshow::CMediaDetector::PackedDibSize(width, height);
    std::vector<unsigned char> bits(static_cast<size_t>(size));
    EXPECT_EQ(S_OK, det.GetBitmapBits(0.0, &size, reinterpret_cast<char*>(bits.data()), width, height));
    return bits;
  }

  // The picture as the whole decode scaled to the size gives it.
  static std::vector<unsigned char> Whole(const std::string& file, int width, int height) {
    StreamDecoder decoder;
    EXPECT_EQ(S_OK, decoder.Open(file, AVMEDIA_TYPE_VIDEO));
    vs::dshow::FramePtr frame(av_frame_alloc());
    REFERENCE_TIME start = 0;
    EXPECT_EQ(S_OK, decoder.NextFrame(frame.get(), &start));
    EXPECT_EQ(1600, frame->width);
    LONG size = vs::dshow::CMediaDetector::PackedDibSize(width, height);
    std::vector<unsigned char> bits(static_cast<size_t>(size));
    vs::dshow::PictureScaler scaler;
    EXPECT_TRUE(scaler.FrameToBuffer(frame.get(), MEDIASUBTYPE_RGB24, width, height, bits.data() + 40,
                                     bits.size() - 40));
    return bits;
  }

  // The pixel bytes after the header differ little on average, and much
  // only at a few sharp edges (the two ways of shrinking filter apart).
  static void ExpectAlike(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    ASSERT_EQ(a.size(), b.size());
    long total = 0, far = 0;
    for (size_t i = 40; i < a.size(); ++i) {
      const int d = std::abs(a[i] - b[i]);
      total += d;
      far += d > 24;
    }
    const double bytes = static_cast<double>(a.size() - 40);
    EXPECT_LT(static_cast<double>(total) / bytes, 2.5);
    EXPECT_LT(static_cast<double>(far) / bytes, 0.02);
  }

  TempFolder dir_;
};

TEST_F(ReducedStillTest, TheDecoderReducesAPhotoToTheSmallestFractionThatServes) {
  const std::string photo = Photo("photo.jpg");
  struct Case {
    int wanted_width, wanted_height, width, height;
  } cases[] = {{105, 80, 200, 150}, {640, 480, 800, 600}, {800, 601, 1600, 1200}, {0, 0, 1600, 1200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted_width);
    StreamDecoder decoder;
    decoder.ReduceStillTo(c.wanted_width, c.wanted_height);
    ASSERT_EQ(S_OK, decoder.Open(photo, AVMEDIA_TYPE_VIDEO));
    vs::dshow::FramePtr frame(av_frame_alloc());
    REFERENCE_TIME start = 0;
    ASSERT_EQ(S_OK, decoder.NextFrame(frame.get(), &start));
    EXPECT_EQ(c.width, frame->width);
    EXPECT_EQ(c.height, frame->height);
  }
}

TEST_F(ReducedStillTest, MoviesAndOtherStillsAreDecodedWhole) {
  StreamDecoder still;
  still.ReduceStillTo(105, 80);
  ASSERT_EQ(S_OK, still.Open(Photo("photo.jp2", "-c:v jpeg2000 -pix_fmt yuv420p"), AVMEDIA_TYPE_VIDEO));
  EXPECT_EQ(0, still.Reduction());

  // A movie of JPEG pictures: seeking and playing want its whole frames.
  const std::string movie = dir_.File("movie.avi");
  ASSERT_TRUE(MakeMedia(movie, TestVideo(1, 640, 480) + "-c:v mjpeg -q:v 3"));
  StreamDecoder decoder;
  decoder.ReduceStillTo(105, 80);
  ASSERT_EQ(S_OK, decoder.Open(movie, AVMEDIA_TYPE_VIDEO));
  vs::dshow::FramePtr frame(av_frame_alloc());
  REFERENCE_TIME start = 0;
  ASSERT_EQ(S_OK, decoder.NextFrame(frame.get(), &start));
  EXPECT_EQ(640, frame->width);
  EXPECT_EQ(0, decoder.Reduction());
}

// Thumbnail and scaled copy from one detector, the small one first: each is
// the picture the whole decode gives at its size. (JPEG 2000 is decoded
// whole: its reduced pictures are blurrier.)
TEST_F(ReducedStillTest, TheDetectorsGrabsShowTheWholePicture) {
  for (const std::string& photo : {Photo("photo.jpg"), Photo("photo.jp2", "-c:v jpeg2000 -pix_fmt yuv420p")}) {
    SCOPED_TRACE(photo);
    ComPtr<IMediaDet> det = Detector(photo);
    ASSERT_TRUE(det);
    for (auto [width, height] : {std::pair{104, 80}, std::pair{640, 480}, std::pair{1600, 1200}}) {
      SCOPED_TRACE(width);
      ExpectAlike(Grab(*det, width, height), Whole(photo, width, height));
    }
  }
}

// Lossless JPEG cannot be decoded reduced: it is decoded whole.
TEST_F(ReducedStillTest, APictureThatCannotBeReducedIsGrabbedWhole) {
  const std::string photo = Photo("lossless.jpg", "-c:v ljpeg -pix_fmt yuvj420p -strict -1");
  ComPtr<IMediaDet> det = Detector(photo);
  ASSERT_TRUE(det);
  ExpectAlike(Grab(*det, 104, 80), Whole(photo, 104, 80));
}

}  // namespace
