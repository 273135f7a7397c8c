// The media analysis as the editor's client reaches it: created by ProgID
// from a registry filled by the registration tool, asked through its
// interface and by member name. Every property is checked against ffprobe's
// answer for files that ffmpeg makes here, one per container and codec mix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/paths.h"
#include "com/bstr.h"
#include "com/creation.h"
#include "dshow/tests/test_media.h"
#include "interfaces/all.h"
#include "late_bound.h"
#include "registered_engine.h"
#include "testing/graph_testing.h"

namespace {

using namespace vs::testing;

// What ffprobe says about a file: the first video and audio streams, the
// first of either kind (whose length the analysis reports), and the whole.
struct ProbeFacts {
  struct Stream {
    bool present = false;
    double width = 0, height = 0, fps = 0, sample_rate = 0, channels = 0, bits = 0, duration = -1;
  };
  Stream video, audio;
  double first_stream_duration = -1;
  double format_duration = -1, size = -1, bit_rate = -1;
};

double Number(const std::string& value) {
  if (value.empty() || value == "N/A") return -1;
  auto slash = value.find('/');
  if (slash != std::string::npos) {
    double den = std::stod(value.substr(slash + 1));
    return den > 0 ? std::stod(value.substr(0, slash)) / den : -1;
  }
  return std::stod(value);
}

ProbeFacts ProbeFile(const std::string& path) {
  std::string text = Probe(path,
                           "-show_entries stream=codec_type,width,height,avg_frame_rate,r_frame_rate,sample_rate,"
                           "channels,bits_per_sample,duration:stream_disposition=attached_pic"
                           ":format=duration,size,bit_rate");
  ProbeFacts facts;
  std::vector<std::map<std::string, std::string>> streams;
  std::map<std::string, std::string> format;
  std::istringstream lines(text);
  std::string line;
  bool in_format = false;
  while (std::getline(lines, line)) {
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "codec_type") {
      streams.emplace_back();
      in_format = false;
    }
    if (key == "size") in_format = true;  // format entries come after the streams
    if (key.rfind("TAG:", 0) == 0) continue;
    if (in_format || streams.empty())
      format[key] = value;
    else
      streams.back()[key] = value;
  }
  for (auto& s : streams) {
    const bool video = s["codec_type"] == "video" && s["DISPOSITION:attached_pic"] != "1";
    const bool audio = s["codec_type"] == "audio";
    if (!video && !audio) continue;
    ProbeFacts::Stream& target = video ? facts.video : facts.audio;
    if (facts.first_stream_duration < 0) facts.first_stream_duration = Number(s["duration"]);
    if (target.present) continue;
    target.present = true;
    target.width = Number(s["width"]);
    target.height = Number(s["height"]);
    target.fps = Number(s["avg_frame_rate"]) > 0 ? Number(s["avg_frame_rate"]) : Number(s["r_frame_rate"]);
    target.sample_rate = Number(s["sample_rate"]);
    target.channels = Number(s["channels"]);
    target.bits = Number(s["bits_per_sample"]);
  }
  facts.format_duration = Number(format["duration"]);
  facts.size = Number(format["size"]);
  facts.bit_rate = Number(format["bit_rate"]);
  if (facts.first_stream_duration < 0) facts.first_stream_duration = facts.format_duration;
  return facts;
}

// The properties by name, as the object answers them.
using Properties = std::map<std::string, double>;

struct LongProperty {
  const char* name;
  HRESULT (IMediaAnalysis::*get)(LONG*);
};
constexpr LongProperty kLongProperties[] = {
    {"FileSize", &IMediaAnalysis::get_FileSize},           {"MediaFormat", &IMediaAnalysis::get_MediaFormat},
    {"MediaType", &IMediaAnalysis::get_MediaType},         {"PlayTime", &IMediaAnalysis::get_PlayTime},
    {"VideoDecoder", &IMediaAnalysis::get_VideoDecoder},   {"AudioDecoder", &IMediaAnalysis::get_AudioDecoder},
    {"VideoWidth", &IMediaAnalysis::get_VideoWidth},       {"VideoHeight", &IMediaAnalysis::get_VideoHeight},
    {"SamplesPerSec", &IMediaAnalysis::get_SamplesPerSec}, {"Channels", &IMediaAnalysis::get_Channels},
    {"BitsPerSample", &IMediaAnalysis::get_BitsPerSample}, {"FileKBitrate", &IMediaAnalysis::get_FileKBitrate},
};

// Through the interface.
Properties ReadProperties(IMediaAnalysis* a) {
  Properties p;
  for (const LongProperty& property : kLongProperties) {
    LONG value = -1;
    EXPECT_EQ((a->*property.get)(&value), S_OK) << property.name;
    p[property.name] = value;
  }
  DOUBLE rate = -1;
  EXPECT_EQ(a->get_FrameRate(&rate), S_OK);
  p["FrameRate"] = rate;
  return p;
}

// By member name, spelt in upper case (names are matched without case).
Properties ReadByName(const LateBound& a) {
  auto upper = [](std::string name) {
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
  };
  Properties p;
  for (const LongProperty& property : kLongProperties) p[property.name] = a.Long(upper(property.name));
  p["FrameRate"] = a.Double(upper("FrameRate"));
  return p;
}

// One file per row: how ffmpeg makes it, and the codes the analysis gives
// for its container and codecs. Everything else is compared with ffprobe.
struct Row {
  const char* name;
  std::string ffmpeg;  // inputs and options
  LONG media_format, video_decoder, audio_decoder;
  // Applied to the made file before analysis (empty: none).
  void (*doctor)(const std::string& path) = nullptr;
};

// Test names and messages show a row by its file name.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

const std::string kVideo = TestVideo(2, 160, 120, 25);
const std::string kTone = TestTone(2);
const std::string kAv = kVideo + kTone;
const std::string kStill = "-f lavfi -i testsrc2=size=160x120 -frames:v 1 ";

// A QuickTime movie without its file-type box: the box is renamed "free",
// so only the atom names tell what the file is.
void DropFileTypeBox(const std::string& path) {
  auto bytes = ReadBytes(path);
  ASSERT_GT(bytes.size(), 8u);
  ASSERT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 8), "ftyp");
  std::copy_n("free", 4, bytes.begin() + 4);
  WriteBytes(path, bytes);
}

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      // FFmpeg's ASF writer names its video codec "wmv2" in the codec list,
      // which no Windows Media name matches; the audio is named "Windows
      // Media Audio V8".
      {"asf.wmv", kAv + "-c:v wmv2 -c:a wmav2 -b:a 64k", 3, 0, 11},
      {"audio.wma", kTone + "-c:a wmav2 -b:a 64k -ac 2", 3, 0, 11},
      {"mjpeg.avi", kAv + "-c:v mjpeg -c:a pcm_s16le", 1, 2, 1},
      {"xvid.avi", kAv + "-c:v mpeg4 -vtag XVID -c:a libmp3lame", 1, 1, 2},
      {"dx50.avi", kAv + "-c:v mpeg4 -vtag DX50 -c:a pcm_s16le -ac 2", 1, 17, 1},
      {"raw.avi", TestVideo(2, 80, 60, 25) + kTone + "-c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le", 1, 0, 1},
      {"audiofirst.avi", kAv + "-map 1:a -map 0:v -c:v mjpeg -c:a libmp3lame", 1, 2, 2},
      {"flash.flv", kAv + "-c:v flv -c:a libmp3lame -ar 44100", 11, 0, 2},
      {"h264.mkv", kAv + "-c:v libx264 -pix_fmt yuv420p -c:a ac3", 6, 34, 13},
      {"vorbis.mka", kTone + "-c:a libvorbis", 6, 0, 24},
      {"vp8.webm", kAv + "-c:v libvpx -b:v 200k -c:a libvorbis", 6, 0, 24},
      {"theora.ogg", kAv + "-c:v libtheora -c:a libvorbis", 13, 0, 24},
      {"real.rm", TestVideo(2, 160, 128, 25) + kTone + "-c:v rv10 -c:a ac3", 7, 35, 23},
      {"brand.mov", kAv + "-c:v libx264 -pix_fmt yuv420p -c:a aac", 17, 32, 25},
      // Only atoms: a QuickTime file, counted as MP4 for its AAC audio...
      {"atoms-aac.mov", kAv + "-c:v libx264 -pix_fmt yuv420p -c:a aac -f mov", 12, 32, 25, DropFileTypeBox},
      // ...and kept as QuickTime with Motion JPEG and big-endian PCM.
      {"atoms-pcm.mov", kAv + "-c:v mjpeg -c:a pcm_s16be -f mov", 5, 106, 51, DropFileTypeBox},
      {"h264.mp4", kAv + "-c:v libx264 -pix_fmt yuv420p -c:a aac", 12, 32, 25},
      {"mobile.3gp", TestVideo(2, 176, 144, 25) + kTone + "-c:v h263 -c:a aac -ar 8000 -ac 1", 10, 0, 25},
      {"music.m4a", kTone + "-c:a aac", 12, 0, 25},
      {"mpeg1.mpg", kAv + "-c:v mpeg1video -c:a mp2 -f mpeg", 4, 31, 21},
      {"mpeg2.vob", kAv + "-c:v mpeg2video -c:a mp2 -f vob", 4, 32, 21},
      // No signature the detection knows: what the media detector reads.
      {"transport.ts", kAv + "-c:v mpeg2video -c:a mp2", 0, 0, 0},
      // An MP3 with its ID3 tag: the MPEG family, whose audio table has no
      // entry for the MP3 tag.
      {"song.mp3", kTone + "-c:a libmp3lame", 33, 0, 0},
      {"tone.wav", kTone + "-c:a pcm_s16le -ac 2", 1, 0, 1},
      {"still.jpg", kStill, 0, 0, 0},
      {"still.png", kStill, 0, 0, 0},
      {"still.bmp", kStill, 0, 0, 0},
  };
  return rows;
}

class MediaAnalysisClient : public RegisteredEngine {
 protected:
  static void SetUpTestSuite() { folder_ = std::make_unique<TempFolder>(); }
  static void TearDownTestSuite() { folder_.reset(); }

  // The row's file, made on first use.
  static std::string Made(const Row& row) {
    std::string path = folder_->File(row.name);
    if (!vs::FileExists(path)) {
      EXPECT_TRUE(MakeMedia(path, row.ffmpeg)) << row.name;
      if (row.doctor) row.doctor(path);
    }
    return path;
  }

  // A new analysis object the way the editor makes one.
  static ComPtr<IMediaAnalysis> Create() {
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID(u"VIDRUNE.MediaAnalysis", &clsid), S_OK);
    ComPtr<IMediaAnalysis> analysis;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IMediaAnalysis, analysis.PutVoid()), S_OK);
    return analysis;
  }

  static std::unique_ptr<TempFolder> folder_;
};
std::unique_ptr<TempFolder> MediaAnalysisClient::folder_;

// One case per row, so that the rows run side by side.
class MediaAnalysisTable : public MediaAnalysisClient, public ::testing::WithParamInterface<Row> {};

TEST_P(MediaAnalysisTable, EveryPropertyAgreesWithFfprobe) {
  const Row& row = GetParam();
  const std::string path = Made(row);
  const ProbeFacts facts = ProbeFile(path);
  ComPtr<IMediaAnalysis> analysis = Create();
  ASSERT_TRUE(analysis);
  vs::Bstr bstr(path);
  LONG opened = -1;
  ASSERT_EQ(analysis->OpenFile(bstr.Get(), &opened), S_OK);
  ASSERT_EQ(opened, 1);
  const Properties p = ReadProperties(analysis.Get());

  EXPECT_EQ(p.at("MediaFormat"), row.media_format);
  EXPECT_EQ(p.at("VideoDecoder"), row.video_decoder);
  EXPECT_EQ(p.at("AudioDecoder"), row.audio_decoder);
  const LONG streams = facts.video.present ? (facts.audio.present ? 0 : 1) : 2;
  EXPECT_EQ(p.at("MediaType"), streams);

  EXPECT_EQ(p.at("VideoWidth"), facts.video.present ? facts.video.width : 0);
  EXPECT_EQ(p.at("VideoHeight"), facts.video.present ? facts.video.height : 0);
  if (facts.video.present)
    EXPECT_NEAR(p.at("FrameRate"), facts.video.fps, facts.video.fps * 0.01);
  else
    EXPECT_EQ(p.at("FrameRate"), 0.0);
  EXPECT_EQ(p.at("SamplesPerSec"), facts.audio.present ? facts.audio.sample_rate : 0);
  EXPECT_EQ(p.at("Channels"), facts.audio.present ? facts.audio.channels : 0);
  if (!facts.audio.present) {
    EXPECT_EQ(p.at("BitsPerSample"), 0);
  } else if (facts.audio.bits > 0) {
    EXPECT_EQ(p.at("BitsPerSample"), facts.audio.bits);
  }

  // Length within one frame (25 frames a second throughout); a still
  // without a length in ffprobe's eyes has none here either.
  EXPECT_NEAR(p.at("PlayTime"), std::max(facts.first_stream_duration, 0.0) * 1000, 40.0);
  EXPECT_EQ(p.at("FileSize"), facts.size);
  if (p.at("PlayTime") >= 1000) {
    EXPECT_NEAR(p.at("FileKBitrate"), facts.bit_rate / 1000, facts.bit_rate / 1000 * 0.05);
  } else {
    EXPECT_EQ(p.at("FileKBitrate"), 0) << "a still has no length to spread its bytes over";
  }

  // By name, on a second object that is also opened by name.
  ComPtr<IMediaAnalysis> other = Create();
  LateBound late(other.Get());
  EXPECT_EQ(late.CallLong("openfile", {vs::Variant::Utf8(path)}), 1);
  EXPECT_EQ(ReadByName(late), p);
}

INSTANTIATE_TEST_SUITE_P(Containers, MediaAnalysisTable, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

TEST_F(MediaAnalysisClient, AFailedAnalysisKeepsTheLastFile) {
  ASSERT_STREQ(Rows()[2].name, "mjpeg.avi");
  const std::string movie_path = Made(Rows()[2]);
  const std::string empty = folder_->File("empty.mp4");
  WriteBytes(empty, {});
  ComPtr<IMediaAnalysis> analysis = Create();
  const Properties fresh = ReadProperties(analysis.Get());
  LateBound late(analysis.Get());
  // Nothing analysed yet: every property is 0, and failures keep it so.
  for (const std::string& path : {empty, folder_->File("missing.avi"), folder_->Path()})
    EXPECT_EQ(late.CallLong("OpenFile", {vs::Variant::Utf8(path)}), 0) << path;
  EXPECT_EQ(ReadProperties(analysis.Get()), fresh);
  for (const auto& [name, value] : fresh) EXPECT_EQ(value, 0.0) << name;

  ASSERT_EQ(late.CallLong("OpenFile", {vs::Variant::Utf8(movie_path)}), 1);
  const Properties movie = ReadProperties(analysis.Get());
  EXPECT_EQ(movie.at("VideoWidth"), 160);
  EXPECT_EQ(late.CallLong("OpenFile", {vs::Variant::Utf8(empty)}), 0);
  EXPECT_EQ(ReadProperties(analysis.Get()), movie) << "after a failure";

  LONG ignored = 0;
  EXPECT_EQ(analysis->OpenFile(nullptr, &ignored), S_OK);
  EXPECT_EQ(ignored, 0);
  vs::Bstr path(movie_path);
  EXPECT_EQ(analysis->OpenFile(path.Get(), nullptr), E_POINTER);
  EXPECT_EQ(analysis->get_PlayTime(nullptr), E_POINTER);
}

}  // namespace
