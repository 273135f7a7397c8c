// The media detector: stream descriptions from the codec table, lengths,
// and frame grabs with their failures.
#include <gtest/gtest.h>

#include "com/bstr.h"
#include "com/ptr.h"
#include "dshow/builtin.h"
#include "dshow/guids.h"
#include "dshow/media_det.h"
#include "dshow/stream_decoder.h"
#include "dshow/tests/test_media.h"

using namespace vs::testing;

namespace {

class MediaDetectorTest : public ::testing::Test {
 protected:
  // Gives a detector with the file loaded, or null when the file was refused, so callers assert on
  // the pointer before using it.
  ComPtr<IMediaDet> Open(const std::string& file) {
    ComPtr<IMediaDet> det;
    EXPECT_EQ(S_OK, vs::dshow::Create(CLSID_MediaDet, det.Put()));
    vs::Bstr name(file);
    HRESULT hr = det->put_Filename(name.Get());
    return SUCCEEDED(hr) ? det : nullptr;
  }
  TempFolder dir_;
};

struct StreamCase {
  const char* file;
  const char* arguments;
  GUID video;
  GUID audio;
};

TEST_F(MediaDetectorTest, SubtypesFollowThePlatformsNaming) {
  const std::string v = TestVideo(1, 176, 144, 10), a = TestTone(1);
  // The container matters as well as the codec: the same H.264 encoder is expected as AVC1 from an
  // MP4 file but as H264 from a Matroska one.
  const StreamCase cases[] = {
      {"h264.mp4", "-c:v libx264 -pix_fmt yuv420p -c:a aac -shortest", MEDIASUBTYPE_AVC1, MEDIASUBTYPE_AAC},
      {"h264.mkv", "-c:v libx264 -pix_fmt yuv420p -c:a ac3 -shortest", MEDIASUBTYPE_H264, MEDIASUBTYPE_DOLBY_AC3},
      {"wmv.wmv", "-c:v wmv2 -c:a wmav2 -shortest", FourccSubtype("WMV2"), FourccSubtype(0x161)},
      {"flv.flv", "-c:v flv -c:a mp3 -ar 44100 -shortest", FourccSubtype("FLV1"), MEDIASUBTYPE_MP3},
      {"vorbis.mkv", "-c:v libx264 -pix_fmt yuv420p -c:a libvorbis -shortest", MEDIASUBTYPE_H264, MEDIASUBTYPE_Vorbis},
      {"mpeg.mpg", "-c:v mpeg2video -c:a mp2 -f vob -shortest", MEDIASUBTYPE_MPEG2_VIDEO, MEDIASUBTYPE_MPEG1Payload},
      {"pcm.avi", "-c:v mpeg4 -vtag XVID -c:a pcm_s16le -shortest", FourccSubtype("XVID"), MEDIASUBTYPE_PCM},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.file);
    std::string file = dir_.File(c.file);
    ASSERT_TRUE(MakeMedia(file, v + a + c.arguments));
    ComPtr<IMediaDet> det = Open(file);
    ASSERT_TRUE(det);
    LONG streams = 0;
    ASSERT_EQ(S_OK, det->get_OutputStreams(&streams));
    ASSERT_EQ(2, streams);
    for (LONG i = 0; i < streams; ++i) {
      // The getters below take no stream number. They answer for the stream selected here, so this
      // has to come first in each round.
      ASSERT_EQ(S_OK, det->put_CurrentStream(i));
      AM_MEDIA_TYPE mt{};
      ASSERT_EQ(S_OK, det->get_StreamMediaType(&mt));
      // The order of the streams is not assumed; each is checked by the kind it reports.
      if (mt.majortype == MEDIATYPE_Video) {
        EXPECT_EQ(GuidToString(c.video), GuidToString(mt.subtype));
        // The format type tells which structure pbFormat points to, so it is asserted before the
        // cast. The audio branch does the same.
        ASSERT_EQ(FORMAT_VideoInfo, mt.formattype);
        auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt.pbFormat);
        EXPECT_EQ(176, vih->bmiHeader.biWidth);
        EXPECT_EQ(144, vih->bmiHeader.biHeight);
        double fps = 0;
        EXPECT_EQ(S_OK, det->get_FrameRate(&fps));
        EXPECT_NEAR(10.0, fps, 0.01);
      } else {
        EXPECT_EQ(MEDIATYPE_Audio, mt.majortype);
        EXPECT_EQ(GuidToString(c.audio), GuidToString(mt.subtype));
        ASSERT_EQ(FORMAT_WaveFormatEx, mt.formattype);
        auto* wf = reinterpret_cast<WAVEFORMATEX*>(mt.pbFormat);
        EXPECT_GT(wf->nSamplesPerSec, 0u);
        EXPECT_GT(wf->nChannels, 0);
      }
      double length = 0;
      EXPECT_EQ(S_OK, det->get_StreamLength(&length));
      EXPECT_NEAR(1.0, length, 0.15);
      // Frees the format block, so vih and wf must not be used beyond this point.
      FreeMediaType(mt);
    }
  }
}

TEST_F(MediaDetectorTest, BitmapBitsSizesTimesAndFailures) {
  std::string file = dir_.File("clip.mp4");
  ASSERT_TRUE(MakeMedia(file, TestVideo(2, 160, 120, 10) + TestTone(2) + "-c:v libx264 -pix_fmt yuv420p -c:a aac -shortest"));
  ComPtr<IMediaDet> det = Open(file);
  ASSERT_TRUE(det);
  ASSERT_EQ(S_OK, det->put_CurrentStream(0));
  GUID major{};
  ASSERT_EQ(S_OK, det->get_StreamType(&major));
  ASSERT_EQ(MEDIATYPE_Video, major);
  LONG size = 0;
  // Without a buffer the call only reports the size needed, which the caller then allocates for
  // the second call.
  ASSERT_EQ(S_OK, det->GetBitmapBits(1.0, &size, nullptr, 105, 80));
  // A 40-byte header, then 24-bit rows padded to a multiple of four bytes: 105 * 3 = 315 becomes
  // 316, and 80 rows give 25280, so 25320 in all.
  EXPECT_EQ(40 + 316 * 80, size);
  std::vector<char> buffer(static_cast<size_t>(size));
  EXPECT_EQ(S_OK, det->GetBitmapBits(1.0, &size, buffer.data(), 105, 80));
  // The clip covers times from 0 up to but not including 2.0 s, so asking for exactly 2.0 fails
  // like any time outside it.
  EXPECT_TRUE(FAILED(det->GetBitmapBits(2.0, &size, buffer.data(), 105, 80))) << "the end has no frame";
  EXPECT_TRUE(FAILED(det->GetBitmapBits(-1.0, &size, buffer.data(), 105, 80)));
  // A width of zero or below is refused even when only the size is asked for.
  EXPECT_TRUE(FAILED(det->GetBitmapBits(0.0, &size, nullptr, 0, 80)));
  EXPECT_TRUE(FAILED(det->GetBitmapBits(0.0, &size, nullptr, -4, 80)));
  ASSERT_EQ(S_OK, det->put_CurrentStream(1));
  EXPECT_TRUE(FAILED(det->GetBitmapBits(0.0, &size, nullptr, 105, 80))) << "audio has no pictures";
  // The file has two streams, numbered 0 and 1, so 2 is the first number out of range.
  EXPECT_EQ(E_INVALIDARG, det->put_CurrentStream(2));
  // Wrote a BMP file of its own.
  ASSERT_EQ(S_OK, det->put_CurrentStream(0));
  vs::Bstr bmp(dir_.File("frame.bmp"));
  EXPECT_EQ(S_OK, det->WriteBitmapBits(0.5, 64, 48, bmp.Get()));
  // A 14-byte file header and the 40-byte bitmap header come first. Rows of 64 * 3 = 192 bytes
  // need no padding, so 48 of them make 9216 and the file 9270 bytes.
  EXPECT_EQ(14u + 40u + 192u * 48u, ReadBytes(dir_.File("frame.bmp")).size());
}

TEST_F(MediaDetectorTest, FilesWithoutMediaAreRefused) {
  WriteBytes(dir_.File("empty.mp4"), {});
  std::string text(3000, 't');
  WriteBytes(dir_.File("text.avi"), std::vector<unsigned char>(text.begin(), text.end()));
  for (const char* name : {"empty.mp4", "text.avi", "missing.avi"}) {
    SCOPED_TRACE(name);
    ComPtr<IMediaDet> det;
    ASSERT_EQ(S_OK, vs::dshow::Create(CLSID_MediaDet, det.Put()));
    vs::Bstr path(dir_.File(name));
    EXPECT_TRUE(FAILED(det->put_Filename(path.Get())));
    LONG streams = 0;
    // After a refused file the detector has nothing loaded, so it must fail here too and not
    // report zero streams as a success.
    EXPECT_TRUE(FAILED(det->get_OutputStreams(&streams)));
  }
}

// A picture with transparency shows over black wherever it is decoded (the
// lists' thumbnails, the preview and exports): a transparent pixel is black
// whatever colour it stores, a half-transparent one half as bright, an
// opaque one as it is.
TEST_F(MediaDetectorTest, TransparentPicturesShowOverBlack) {
  std::string file = dir_.File("window.png");
  // Red everywhere; transparent on the left, half so in the middle.
  ASSERT_TRUE(MakeMedia(file, "-f lavfi -i color=c=0xFF0000:s=64x48 -frames:v 1 "
                              "-vf \"format=rgba,geq=r=255:g=0:b=0:a='if(lt(X\\,32)\\,0\\,if(lt(X\\,48)\\,128\\,255))'\""));
  // One sample from inside each band of the picture: columns 0 to 31 are transparent, 32 to 47
  // half so, 48 to 63 opaque. Over black, red becomes 255 * alpha / 255, so 0, 128 and 255.
  struct Column {
    int x;
    int red;  // after the decoder
  } columns[] = {{8, 0}, {40, 128}, {56, 255}};
  vs::dshow::StreamDecoder decoder;
  ASSERT_EQ(S_OK, decoder.Open(file, AVMEDIA_TYPE_VIDEO));
  vs::dshow::FramePtr frame(av_frame_alloc());
  REFERENCE_TIME start = 0;
  ASSERT_EQ(S_OK, decoder.NextFrame(frame.get(), &start));
  // The byte offsets below hold only for this format, which stores blue, green, red and alpha in
  // that order.
  ASSERT_EQ(frame->format, AV_PIX_FMT_BGRA);
  for (const Column& c : columns) {
    // Row 20 is found through linesize, since rows may be padded beyond 64 * 4 bytes.
    const std::uint8_t* p = frame->data[0] + 20 * frame->linesize[0] + 4 * c.x;
    EXPECT_NEAR(p[2], c.red, 1) << c.x;
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[3], 255);
  }
  // A grab at the picture's size: bottom-up 24-bit rows after the header.
  ComPtr<IMediaDet> det = Open(file);
  ASSERT_TRUE(det);
  ASSERT_EQ(S_OK, det->put_CurrentStream(0));
  LONG size = 0;
  ASSERT_EQ(S_OK, det->GetBitmapBits(0.0, &size, nullptr, 64, 48));
  std::vector<unsigned char> bits(static_cast<size_t>(size));
  ASSERT_EQ(S_OK, det->GetBitmapBits(0.0, &size, reinterpret_cast<char*>(bits.data()), 64, 48));
  // Skips the 40-byte header and 20 rows of 192 bytes; red is the third byte of a pixel. For
  // column 40 that is 40 + 3840 + 120 + 2 = 4002. Rows run bottom-up, but the bands are vertical,
  // so any row gives the same values.
  for (const Column& c : columns) EXPECT_NEAR(bits[40 + 20 * 192 + 3 * c.x + 2], c.red, 2) << c.x;
}

}  // namespace
