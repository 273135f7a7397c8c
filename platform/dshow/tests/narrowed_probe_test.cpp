// A decoder opened by path probes only the streams of its own kind. What it
// then knows and decodes must be what a probe of the whole file gives, in
// every container the editor takes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "dshow/av_common.h"
#include "dshow/stream_decoder.h"
#include "test_media.h"

namespace vs::dshow {
namespace {

using vs::testing::MakeMedia;
using vs::testing::TempFolder;
using vs::testing::TestTone;
using vs::testing::TestVideo;

struct Container {
  const char* name;
  std::string codecs;  // ffmpeg's output options
};
void PrintTo(const Container& c, std::ostream* out) { *out << c.name; }

// What a caller learns of one stream and every frame it decodes.
struct Reading {
  REFERENCE_TIME duration = 0, frame_duration = 0;
  int format = -1, width = 0, height = 0, sample_rate = 0, channels = 0;
  std::vector<REFERENCE_TIME> starts;
  long long samples = 0;
  friend bool operator==(const Reading&, const Reading&) = default;
};
void PrintTo(const Reading& r, std::ostream* out) {
  *out << "duration " << r.duration << ", frame " << r.frame_duration << ", format " << r.format << " " << r.width
       << "x" << r.height << ", " << r.sample_rate << " Hz x" << r.channels << ", " << r.starts.size()
       << " frames, " << r.samples << " samples";
}

Reading Read(StreamDecoder& decoder) {
  Reading r;
  r.duration = decoder.Duration();
  r.frame_duration = decoder.FrameDuration();
  FramePtr owned(av_frame_alloc());
  AVFrame* frame = owned.get();
  if (!frame) return r;
  REFERENCE_TIME start = 0;
  while (decoder.NextFrame(frame, &start) == S_OK) {
    r.format = frame->format;
    r.width = frame->width;
    r.height = frame->height;
    r.sample_rate = frame->sample_rate;
    r.channels = frame->ch_layout.nb_channels;
    r.starts.push_back(start);
    r.samples += frame->nb_samples;
    av_frame_unref(frame);
  }
  return r;
}

class NarrowedProbeTest : public ::testing::TestWithParam<Container> {
 protected:
  TempFolder folder_;
};

TEST_P(NarrowedProbeTest, EachKindReadsAsAfterAProbeOfTheWholeFile) {
  const std::string path = folder_.File(std::string("clip.") + GetParam().name);
  ASSERT_TRUE(MakeMedia(path, TestVideo(1.0) + TestTone(1.0) + GetParam().codecs));
  for (const AVMediaType type : {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO}) {
    SCOPED_TRACE(type == AVMEDIA_TYPE_VIDEO ? "video" : "audio");
    FormatPtr whole;
    ASSERT_EQ(OpenMediaFile(path, &whole), S_OK);
    StreamDecoder after_whole_probe, by_path;
    ASSERT_EQ(after_whole_probe.Open(std::move(whole), type), S_OK);
    ASSERT_EQ(by_path.Open(path, type), S_OK);
    const Reading expected = Read(after_whole_probe);
    ASSERT_FALSE(expected.starts.empty());
    EXPECT_EQ(Read(by_path), expected);
  }
}

// Asked for a kind the file lacks, the decoder refuses it, as after a probe
// of the whole file (which is what it then makes).
TEST_P(NarrowedProbeTest, AKindTheFileLacksIsRefused) {
  const std::string sound = folder_.File(std::string("sound.") + GetParam().name);
  const std::string picture = folder_.File(std::string("picture.") + GetParam().name);
  ASSERT_TRUE(MakeMedia(sound, TestTone(1.0) + GetParam().codecs));
  ASSERT_TRUE(MakeMedia(picture, TestVideo(1.0) + GetParam().codecs));
  StreamDecoder video_of_sound, sound_of_picture;
  EXPECT_EQ(video_of_sound.Open(sound, AVMEDIA_TYPE_VIDEO), VFW_E_INVALID_FILE_FORMAT);
  EXPECT_EQ(sound_of_picture.Open(picture, AVMEDIA_TYPE_AUDIO), VFW_E_INVALID_FILE_FORMAT);
}

INSTANTIATE_TEST_SUITE_P(
    Containers, NarrowedProbeTest,
    ::testing::Values(Container{"mp4", "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac"},
                      Container{"mkv", "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a libvorbis"},
                      Container{"avi", "-c:v mpeg4 -c:a pcm_s16le"},
                      Container{"wmv", "-c:v wmv2 -c:a wmav2"},
                      Container{"flv", "-c:v flv -c:a libmp3lame -ar 44100"},
                      Container{"mpg", "-c:v mpeg2video -c:a mp2"}, Container{"ts", "-c:v mpeg2video -c:a mp2"}),
    [](const ::testing::TestParamInfo<Container>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vs::dshow
