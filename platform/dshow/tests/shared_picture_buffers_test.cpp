// Video decoders take their pictures from blocks shared by the whole
// process: pictures must come out as with FFmpeg's own buffers, a later
// decoder must reuse what an earlier one gave back, and nothing may stay
// once the last decoder and the last frame are gone.
#include "dshow/shared_picture_buffers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dshow/alpha_over_black.h"
#include "dshow/stream_decoder.h"
#include "dshow/tests/test_media.h"

extern "C" {
#include <libavutil/imgutils.h>
}

using namespace vs::dshow;
using namespace vs::testing;

namespace {

using Picture = std::vector<std::uint8_t>;

// A frame's visible planes (and palette), packed without padding.
Picture Packed(const AVFrame* frame) {
  const auto format = static_cast<AVPixelFormat>(frame->format);
  const int size = av_image_get_buffer_size(format, frame->width, frame->height, 1);
  if (size <= 0) return {};
  Picture out(static_cast<std::size_t>(size));
  av_image_copy_to_buffer(out.data(), size, frame->data, frame->linesize, format, frame->width, frame->height, 1);
  return out;
}

// Every picture of the file's video as FFmpeg decodes it into its own
// buffers, shown over black as the program shows every picture.
std::vector<Picture> DecodedByFFmpegAlone(const std::string& path) {
  std::vector<Picture> pictures;
  FormatPtr format;
  if (FAILED(OpenMediaFile(path, &format))) return pictures;
  const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0) return pictures;
  const AVCodecParameters* parameters = format->streams[index]->codecpar;
  const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
  CodecPtr codec(avcodec_alloc_context3(decoder));
  avcodec_parameters_to_context(codec.get(), parameters);
  codec->thread_count = 1;
  if (avcodec_open2(codec.get(), decoder, nullptr) < 0) return pictures;
  PacketPtr packet(av_packet_alloc());
  FramePtr frame(av_frame_alloc());
  auto drain = [&] {
    while (avcodec_receive_frame(codec.get(), frame.get()) == 0) {
      CompositeOverBlack(frame.get());
      pictures.push_back(Packed(frame.get()));
      av_frame_unref(frame.get());
    }
  };
  while (av_read_frame(format.get(), packet.get()) >= 0) {
    if (packet->stream_index == index) avcodec_send_packet(codec.get(), packet.get());
    av_packet_unref(packet.get());
    drain();
  }
  avcodec_send_packet(codec.get(), nullptr);
  drain();
  return pictures;
}

// threads: FFmpeg's frame threads by default; one thread (pictures up to
// full HD beside other work) where a test counts blocks, since how many
// pictures frame threads hold at once depends on their timing.
std::vector<Picture> DecodedByStreamDecoder(const std::string& path, DecodeThreads threads = DecodeThreads::kAuto) {
  std::vector<Picture> pictures;
  StreamDecoder decoder;
  if (FAILED(decoder.Open(path, AVMEDIA_TYPE_VIDEO, -1, false, threads))) return pictures;
  FramePtr frame(av_frame_alloc());
  REFERENCE_TIME start = 0;
  while (decoder.NextFrame(frame.get(), &start) == S_OK) pictures.push_back(Packed(frame.get()));
  return pictures;
}

struct Source {
  const char* name;
  std::string arguments;  // ffmpeg's input and output options
  const char* extension;
  bool shared;  // whether its pictures can come from the shared blocks
};
void PrintTo(const Source& source, std::ostream* out) { *out << source.name; }

class SharedPictureBuffersTest : public ::testing::TestWithParam<Source> {
 protected:
  TempFolder folder_;
};

TEST_P(SharedPictureBuffersTest, PicturesComeOutAsFromFFmpegsOwnBuffers) {
  const Source& source = GetParam();
  const std::string path = folder_.File(std::string("clip.") + source.extension);
  ASSERT_TRUE(MakeMedia(path, source.arguments));
  const std::vector<Picture> expected = DecodedByFFmpegAlone(path);
  ASSERT_FALSE(expected.empty());

  const std::size_t made_before = SharedPictureBlocksMade();
  EXPECT_EQ(DecodedByStreamDecoder(path), expected);
  EXPECT_EQ(SharedPictureBlocksMade() > made_before, source.shared);
  EXPECT_EQ(SharedPictureBlocksAlive(), 0u) << "the last decoder is gone";
}

INSTANTIATE_TEST_SUITE_P(
    Sources, SharedPictureBuffersTest,
    ::testing::Values(
        Source{"H264_420", TestVideo(0.5, 320, 240) + "-c:v libx264 -preset ultrafast -pix_fmt yuv420p", "mp4", true},
        Source{"H264_420_OddWidth", TestVideo(0.5, 318, 178) + "-c:v libx264 -preset ultrafast -pix_fmt yuv420p", "mp4",
               true},
        Source{"H264_444_OddSize", TestVideo(0.5, 161, 121) + "-c:v libx264 -preset ultrafast -pix_fmt yuv444p", "mkv",
               true},
        Source{"Mpeg4", TestVideo(0.5, 176, 144) + "-c:v mpeg4 -q:v 3", "avi", true},
        Source{"Mjpeg_422", TestVideo(0.3, 200, 150) + "-c:v mjpeg -pix_fmt yuvj422p", "avi", true},
        Source{"Ffv1_10bit", TestVideo(0.3, 96, 80) + "-c:v ffv1 -pix_fmt yuv420p10le", "mkv", true},
        Source{"Png_Palette", TestVideo(0.04, 64, 48) + "-frames:v 1 -c:v png -pix_fmt pal8", "png", false}),
    [](const ::testing::TestParamInfo<Source>& info) { return std::string(info.param.name); });

// A decoder opened and read to its end, left open (as a clip's decoder is
// while the next clip starts).
class OpenDecoder {
 public:
  explicit OpenDecoder(const std::string& path) {
    if (FAILED(decoder_.Open(path, AVMEDIA_TYPE_VIDEO))) return;
    FramePtr frame(av_frame_alloc());
    REFERENCE_TIME start = 0;
    while (decoder_.NextFrame(frame.get(), &start) == S_OK) ++frames_;
  }
  int Frames() const { return frames_; }

 private:
  StreamDecoder decoder_;
  int frames_ = 0;
};

class SharedBlocksReuse : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MakeMedia(large_, TestVideo(1, 320, 240) + "-c:v libx264 -preset ultrafast -pix_fmt yuv420p"));
    ASSERT_TRUE(MakeMedia(small_, TestVideo(1, 160, 120) + "-c:v libx264 -preset ultrafast -pix_fmt yuv420p"));
  }
  TempFolder folder_;
  const std::string large_ = folder_.File("large.mp4");
  const std::string small_ = folder_.File("small.mp4");
};

TEST_F(SharedBlocksReuse, ALaterDecoderTakesTheBlocksAnEarlierOneGaveBack) {
  {
    OpenDecoder still_open(large_);  // keeps the size in use
    ASSERT_GT(still_open.Frames(), 0);
    const std::vector<Picture> first = DecodedByStreamDecoder(large_, DecodeThreads::kBesideOtherWork);
    ASSERT_FALSE(first.empty());
    const std::size_t made = SharedPictureBlocksMade();
    EXPECT_EQ(DecodedByStreamDecoder(large_, DecodeThreads::kBesideOtherWork), first);
    EXPECT_EQ(SharedPictureBlocksMade(), made) << "the third decoder made new blocks";
  }
  EXPECT_EQ(SharedPictureBlocksAlive(), 0u);
}

TEST_F(SharedBlocksReuse, ASizeNoOpenDecoderUsesIsLetGo) {
  OpenDecoder still_open(large_);
  ASSERT_GT(still_open.Frames(), 0);
  const std::size_t alive = SharedPictureBlocksAlive();
  ASSERT_GT(alive, 0u) << "the open decoder's size is kept";
  ASSERT_FALSE(DecodedByStreamDecoder(small_).empty());
  EXPECT_EQ(SharedPictureBlocksAlive(), alive) << "the closed decoder's size stayed";
}

TEST(SharedPictureBuffers, AFrameOutlivesItsDecoderAndTheBlocksGoWithIt) {
  TempFolder folder;
  const std::string path = folder.File("clip.mp4");
  ASSERT_TRUE(MakeMedia(path, TestVideo(0.5, 160, 120) + "-c:v libx264 -preset ultrafast -pix_fmt yuv420p"));
  FramePtr kept(av_frame_alloc());
  Picture expected;
  {
    StreamDecoder decoder;
    ASSERT_EQ(decoder.Open(path, AVMEDIA_TYPE_VIDEO), S_OK);
    FramePtr frame(av_frame_alloc());
    REFERENCE_TIME start = 0;
    ASSERT_EQ(decoder.NextFrame(frame.get(), &start), S_OK);
    ASSERT_EQ(av_frame_ref(kept.get(), frame.get()), 0);
    expected = Packed(kept.get());
  }
  // The decoder and the last use are gone; the frame still holds its planes.
  EXPECT_GT(SharedPictureBlocksAlive(), 0u);
  EXPECT_EQ(Packed(kept.get()), expected);
  av_frame_unref(kept.get());
  EXPECT_EQ(SharedPictureBlocksAlive(), 0u);
}

}  // namespace
