// The MP4 file writer: box layout, sample tables, the index in front, and
// files made from real libx264 and AAC output checked with FFmpeg's tools.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "encoded_streams.h"
#include "memory_output.h"
#include "mp4_box_dump.h"
#include "mp4mux/core/mp4_file_writer.h"
#include "mp4mux/core/mp4_output_file.h"
#include "mux_file_helpers.h"
#include "test_support.h"

namespace boxwright::test {
namespace {

using Runs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

TEST(Mp4Tables, TimeToSampleRuns) {
  struct Case {
    const char* name;
    std::uint32_t samples;
    bool video;
    std::uint32_t rate;
    Runs expect;
  };
  const Case cases[] = {
      {"audio 44100, 1000 frames", 1000, false, 44100,
       {{1, 1023}, {414, 1024}, {1, 1023}, {414, 1024}, {1, 1023}, {169, 1024}}},
      {"video 10001 samples: every frame lasts one frame time", 10001, true, 0, {{10001, 100}}},
      {"video single sample", 1, true, 0, {{1, 100}}},
      {"video none", 0, true, 0, {}},
      {"audio 48000", 700, false, 48000, {{1, 1023}, {624, 1024}, {1, 1023}, {74, 1024}}},
      {"audio 32000", 5, false, 32000, {{1, 1023}, {4, 1024}}},
      {"audio 22050 ends on a short sample", 4879, false, 22050, {{1, 1023}, {4877, 1024}, {1, 1023}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CMp4FileWriter::SttsRuns(c.samples, c.video, c.rate), c.expect);
  }
}

// The time base (frames per second x 10000) becomes the video track's time
// scale and frame length: the exact fraction of the rate, the NTSC rates
// (given as 23.976, 29.97, 59.94) as whole rates x 1000/1001.
TEST(Mp4Tables, VideoTimingIsTheRatesFraction) {
  const struct {
    std::uint32_t time_base, scale, delta;
  } cases[] = {
      {300000, 3000, 100},   {250000, 2500, 100},  {150000, 1500, 100},     {125000, 1250, 100},
      {299700, 30000, 1001}, {239760, 24000, 1001}, {599400, 60000, 1001}, {333330, 333330, 10000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CMp4FileWriter::VideoTiming(c.time_base), std::make_pair(c.scale, c.delta)) << c.time_base;
}

TEST(Mp4Tables, AacSampleRateIndex) {
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {{96000, 0}, {88200, 1}, {64000, 2}, {48000, 3},
                                                           {44100, 4}, {32000, 5}, {24000, 6}, {22050, 7},
                                                           {16000, 8}, {12000, 9}, {11025, 10}, {8000, 11}};
  for (auto [rate, index] : cases) EXPECT_EQ(CMp4FileWriter::AacSampleRateIndex(rate), index) << rate;
}

TEST(Mp4Tables, MoveBlockSizeNeverBelowTheHeader) {
  constexpr std::uint64_t MiB = 0x100000;
  EXPECT_EQ(Mp4StdioOutputFile::MoveBlockSize(3 * MiB), 4 * MiB);
  EXPECT_EQ(Mp4StdioOutputFile::MoveBlockSize(4 * MiB), 4 * MiB);
  EXPECT_EQ(Mp4StdioOutputFile::MoveBlockSize(5 * MiB + 17), 6 * MiB);
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The header goes in front of the media on disk, whatever their sizes: the
// media moves back in blocks, so every byte must land once, in order.
TEST(Mp4StdioFile, TheHeaderGoesInFrontOfMediaOfEverySize) {
  constexpr std::size_t MiB = 0x100000;
  const struct {
    std::size_t media, header;
  } cases[] = {{0, 100}, {1, 100}, {1000, 3 * MiB}, {4 * MiB, 100}, {4 * MiB + 1, 100},
               {9 * MiB + 123, 100}, {9 * MiB + 123, 5 * MiB + 17}, {3 * MiB, 5 * MiB + 17}};
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE("media " + std::to_string(c.media) + ", header " + std::to_string(c.header));
    std::vector<std::uint8_t> media(c.media), header(c.header);
    for (std::size_t i = 0; i < media.size(); ++i) media[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    for (std::size_t i = 0; i < header.size(); ++i) header[i] = static_cast<std::uint8_t>(0xA5 ^ (i * 13));
    const std::string path = dir.File("moved.mp4");
    auto file = Mp4StdioOutputFile::Create(path);
    ASSERT_NE(file, nullptr);
    // Appended in uneven pieces, as samples arrive.
    for (std::size_t at = 0; at < media.size();) {
      const std::size_t piece = std::min<std::size_t>(media.size() - at, 65536 + at % 977);
      ASSERT_TRUE(file->Append(media.data() + at, piece));
      at += piece;
    }
    ASSERT_TRUE(file->PrependAndCommit(header.data(), header.size()));
    file.reset();
    std::vector<std::uint8_t> expected = header;
    expected.insert(expected.end(), media.begin(), media.end());
    EXPECT_TRUE(ReadWholeFile(path) == expected) << "the file is not header then media";
  }
}

// One audio-only file in memory with n frames of the given sizes.
struct AudioOnly {
  std::shared_ptr<MemoryFileState> state = std::make_shared<MemoryFileState>();
  CMp4FileWriter writer;
  AudioOnly(std::uint32_t rate = 44100, std::uint32_t channels = 2) {
    Mp4TrackSetup setup;
    setup.audio_object_type = 2;
    setup.audio_sample_rate = rate;
    setup.audio_channels = channels;
    setup.audio_bytes_per_sample = 2;
    EXPECT_EQ(writer.Open(std::make_unique<MemoryOutputFile>(state), setup), 0);
  }
  void Frames(std::size_t n, std::size_t size) {
    std::vector<std::uint8_t> frame(size, 0x21);
    for (std::size_t i = 0; i < n; ++i) writer.AddSample(frame.data(), 1, frame.size());
  }
  // avg and max bit rate from the esds box of a header built for end time.
  std::pair<std::uint32_t, std::uint32_t> BitRates(std::int64_t audio_end) {
    auto h = writer.BuildHeader(0, audio_end, false);
    std::string s(h.begin(), h.end());
    auto at = s.find("esds");
    EXPECT_NE(at, std::string::npos);
    auto u32 = [&](std::size_t p) { return std::uint32_t(h[p]) << 24 | h[p + 1] << 16 | h[p + 2] << 8 | h[p + 3]; };
    // esds: type, version+flags, 03 len id(2) flags, 04 len oti stream buffer(3) max avg
    std::size_t dcd = at + 4 + 4 + 5;
    return {u32(dcd + 11), u32(dcd + 7)};
  }
};

TEST(Mp4Header, AudioBitRateNeitherOverflowsNorDividesByZero) {
  AudioOnly a;
  a.Frames(1000, 400);  // 400000 bytes: bytes x 8000 overflows 32 bits
  auto [avg, max] = a.BitRates(23219954);  // 2321 ms
  EXPECT_EQ(avg, 400000ull * 8000 / (2321 - 150));
  EXPECT_EQ(max, avg + avg / 2);
  // 150 ms or less of audio: the whole length is the divisor.
  EXPECT_EQ(a.BitRates(1500000).first, std::min<std::uint64_t>(400000ull * 8000 / 150, 0xFFFFFFFFu));
  AudioOnly tiny;
  tiny.Frames(2, 300);
  EXPECT_EQ(tiny.BitRates(1000000).first, 600u * 8000 / 100);
  EXPECT_EQ(tiny.BitRates(0).first, 600u * 8000);  // no time at all counts as 1 ms
  // Rates beyond 32 bits are clamped, not wrapped.
  AudioOnly huge;
  huge.Frames(10, 60000);
  auto [havg, hmax] = huge.BitRates(10000);
  EXPECT_EQ(havg, 0xFFFFFFFFu);
  EXPECT_EQ(hmax, 0xFFFFFFFFu);
}

TEST(Mp4Header, AudioConfigurationAndBoxSizes) {
  AudioOnly a;
  a.Frames(10, 100);
  auto h = a.writer.BuildHeader(0, 2321995, false);
  Mp4Dump dump;
  std::string err;
  ASSERT_TRUE(dump.Load([&](std::uint64_t o, std::uint8_t* out, std::size_t n) {
    if (o + n > h.size()) return false;
    std::memcpy(out, h.data() + o, n);
    return true;
  }, h.size() - 8, &err)) << err;  // without the mdat header
  EXPECT_EQ(dump.TopLevelTypes(), (std::vector<std::string>{"ftyp", "moov", "wide"}));
  const std::pair<const char*, std::uint64_t> sizes[] = {
      {"ftyp", 20}, {"moov/mvhd", 108}, {"moov/trak/tkhd", 92}, {"moov/trak/edts", 36},
      {"moov/trak/mdia/mdhd", 32}, {"moov/trak/mdia/hdlr", 45}, {"moov/trak/mdia/minf/smhd", 16},
      {"moov/trak/mdia/minf/dinf", 36}, {"moov/udta", 80}, {"wide", 8}};
  for (auto [path, size] : sizes) {
    const Box* b = dump.Find(path);
    ASSERT_NE(b, nullptr) << path;
    EXPECT_EQ(b->size, size) << path;
  }
  ASSERT_EQ(dump.tracks().size(), 1u);
  const auto& entry = dump.tracks()[0].sample_entry;
  ASSERT_EQ(entry.size(), 36u + 39u);
  EXPECT_EQ(std::string(entry.begin() + 4, entry.begin() + 8), "mp4a");
  // Decoder-specific information: AAC LC, 44100 Hz, 2 channels.
  std::string e(entry.begin(), entry.end());
  auto dsi = e.find(std::string("\x05\x02", 2));
  ASSERT_NE(dsi, std::string::npos);
  EXPECT_EQ((entry[dsi + 2] << 8) | entry[dsi + 3], 0x1210);
  EXPECT_EQ(dump.next_track_id(), 2u);
  // Full volume for the movie and the audio track (8.8 fixed point).
  auto u16_at = [&](const char* box, std::size_t at) {
    auto bytes = dump.Read(dump.Find(box)->offset + at, 2);
    return bytes[0] << 8 | bytes[1];
  };
  EXPECT_EQ(u16_at("moov/mvhd", 32), 0x0100) << "movie volume";
  EXPECT_EQ(u16_at("moov/trak/tkhd", 44), 0x0100) << "audio track volume";
}

// Real encoder output written through the session into a real file.
class RealStreams : public ::testing::Test {
 protected:
  static EncodeOptions Options() {
    EncodeOptions o;
    o.width = 640;
    o.height = 360;  // High profile with cropping, like libx264's default
    o.seconds = 3.0;
    return o;
  }
  TempDir dir_;
};

TEST_F(RealStreams, AudioAndVideoFileReadsCleanlyWithIndexInFront) {
  const auto& s = Encode(Options());
  ASSERT_EQ(s.sps[1], 100) << "libx264 should give High profile";
  std::string path = dir_.File("both.mp4");
  Mp4MuxSession session;
  // The media type says 320x240; the SPS gives the true size.
  auto setup = SetupFor(s);
  setup.video_width = 320;
  setup.video_height = 240;
  ASSERT_EQ(session.Open(path, setup), 0);
  ASSERT_EQ(WriteInTimeOrder(session, s, true, true), 0);
  EXPECT_EQ(ListFolder(dir_.path()), std::vector<std::string>{"both.mp4"}) << "no temporary file may remain";

  Mp4Dump dump;
  std::string err;
  ASSERT_TRUE(dump.LoadFile(path, &err)) << err;
  EXPECT_EQ(dump.TopLevelTypes(), (std::vector<std::string>{"ftyp", "moov", "wide", "mdat"})) << dump.Describe();
  EXPECT_EQ(dump.CheckChunkOffsets(), "") << dump.Describe();
  ASSERT_EQ(dump.tracks().size(), 2u);
  EXPECT_EQ(dump.tracks()[0].handler, "soun");
  EXPECT_EQ(dump.tracks()[0].track_id, 1u);
  EXPECT_EQ(dump.tracks()[1].track_id, 2u);
  EXPECT_EQ(dump.next_track_id(), 3u);

  const TrackTables* v = dump.Track("vide");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->sizes.size(), s.video.size());
  EXPECT_EQ(v->SttsSampleCount(), s.video.size());
  EXPECT_EQ(v->time_scale, 3000u);
  EXPECT_EQ(v->width, 640u);
  EXPECT_EQ(v->height, 360u);
  EXPECT_EQ(v->tkhd_duration_ms, static_cast<std::uint32_t>(s.video_end() / 10000));
  std::vector<std::uint32_t> keys;
  for (std::size_t i = 0; i < s.video_key.size(); ++i) {
    if (s.video_key[i]) keys.push_back(static_cast<std::uint32_t>(i + 1));
    EXPECT_EQ(v->sizes[i], s.video_frames[i].size()) << "sample " << i;
  }
  EXPECT_EQ(v->stss, keys);
  EXPECT_GE(keys.size(), 3u);

  const TrackTables* a = dump.Track("soun");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->sizes.size(), s.aac_frames.size());
  EXPECT_EQ(a->SttsSampleCount(), s.aac_frames.size());
  EXPECT_EQ(a->time_scale, 44100u);
  EXPECT_EQ(a->media_duration, static_cast<std::uint32_t>(44100 * s.audio_end() / 10000000));
  // The audio bytes at each chunk offset are the encoder's frames.
  for (std::size_t i = 0; i < s.aac_frames.size(); ++i)
    ASSERT_EQ(dump.Read(a->offsets[i], a->sizes[i]), s.aac_frames[i]) << "audio frame " << i;
  // Interleaved by time: the samples alternate between the tracks in the file.
  EXPECT_LT(a->offsets[5], v->offsets.back());
  EXPECT_LT(v->offsets[5], a->offsets.back());

  auto [moov, mdat] = ProbeAtomOrder(path);
  EXPECT_GE(moov, 0);
  EXPECT_LT(moov, mdat);
  auto streams = ProbeStreams(path, &err);
  ASSERT_EQ(streams.size(), 2u) << err;
  auto& sa = streams[0];
  auto& sv = streams[1];
  EXPECT_EQ(sv["codec_name"], "h264");
  EXPECT_EQ(sv["profile"], "High");
  EXPECT_EQ(sv["width"], "640");
  EXPECT_EQ(sv["height"], "360");
  EXPECT_EQ(sv["nb_frames"], std::to_string(s.video.size()));
  EXPECT_EQ(sv["time_base"], "1/3000");
  EXPECT_EQ(sa["codec_name"], "aac");
  EXPECT_EQ(sa["sample_rate"], "44100");
  EXPECT_EQ(sa["channels"], "2");
  EXPECT_EQ(sa["nb_frames"], std::to_string(s.aac_frames.size()));
  double vd = std::atof(sv["duration"].c_str()), ad = std::atof(sa["duration"].c_str());
  EXPECT_NEAR(vd, s.video_end() / 1e7, 0.04);
  // The sound's edit skips the encoder's priming (one frame) and ends with
  // the picture where only the last frame's padding runs past it.
  const double heard = s.audio_end() / 1e7 - 1024.0 / 44100;
  EXPECT_NEAR(ad, std::min(heard, s.video_end() / 1e7), 0.03);
  EXPECT_NEAR(vd, ad, 0.1) << "audio out of step with video";
  EXPECT_EQ(DecodeErrors(path), "");
}

TEST_F(RealStreams, VideoOnlyFileHasOneTrack) {
  auto o = Options();
  o.audio = false;
  o.seconds = 1.0;
  const auto& s = Encode(o);
  std::string path = dir_.File("video.mp4");
  Mp4MuxSession session;
  ASSERT_EQ(session.Open(path, SetupFor(s, true, false)), 0);
  ASSERT_EQ(WriteInTimeOrder(session, s, true, false), 0);
  Mp4Dump dump;
  std::string err;
  ASSERT_TRUE(dump.LoadFile(path, &err)) << err;
  EXPECT_EQ(dump.next_track_id(), 2u);
  ASSERT_EQ(dump.tracks().size(), 1u);
  EXPECT_EQ(dump.tracks()[0].track_id, 1u);
  EXPECT_EQ(dump.Find("moov/trak/mdia/minf/smhd"), nullptr);
  EXPECT_NE(dump.Find("moov/trak/mdia/minf/vmhd"), nullptr);
  auto volume = dump.Read(dump.Find("moov/trak/tkhd")->offset + 44, 2);
  EXPECT_EQ(volume, (std::vector<std::uint8_t>{0, 0})) << "a video track has no volume";
  // The compressor name field: length 5, "H.264", 26 zero bytes.
  const auto& entry = dump.tracks()[0].sample_entry;
  ASSERT_GT(entry.size(), 82u);
  std::vector<std::uint8_t> name(entry.begin() + 8 + 42, entry.begin() + 8 + 74);
  std::vector<std::uint8_t> expect = {5, 'H', '.', '2', '6', '4'};
  expect.resize(32, 0);
  EXPECT_EQ(name, expect);
  EXPECT_EQ(dump.CheckChunkOffsets(), "");
  EXPECT_EQ(DecodeErrors(path), "");
}

TEST_F(RealStreams, FailedFileLeavesNothingAndTheNextFileIsWhole) {
  auto o = Options();
  o.seconds = 1.0;
  const auto& s = Encode(o);
  Mp4MuxSession session;
  // A folder that does not exist: the output cannot be created.
  EXPECT_EQ(session.Open(dir_.File("missing/out.mp4"), SetupFor(s)), -1);
  EXPECT_EQ(session.Finish(), -1);
  // A file that is opened but gets no sample: nothing to complete, no file.
  std::string empty = dir_.File("empty.mp4");
  ASSERT_EQ(session.Open(empty, SetupFor(s)), 0);
  EXPECT_EQ(session.Finish(), -1);
  EXPECT_FALSE(FileExists(empty));
  // A write error part-way: the earlier good file under that name survives.
  std::string path = dir_.File("out.mp4");
  ASSERT_EQ(session.Open(path, SetupFor(s)), 0);
  ASSERT_EQ(WriteInTimeOrder(session, s, true, true), 0);
  struct stat before;
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  auto state = std::make_shared<MemoryFileState>();
  ASSERT_EQ(session.Open(std::make_unique<MemoryOutputFile>(state), SetupFor(s)), 0);
  state->fail_appends = true;
  std::vector<std::uint8_t> first = s.video[0].data;
  EXPECT_FALSE(session.Write(0, 0, 1, first.data(), first.size()));
  EXPECT_EQ(session.Finish(), -1);
  EXPECT_FALSE(state->committed);
  EXPECT_TRUE(state->abandoned);
  // And the same session writes the next file correctly.
  std::string again = dir_.File("again.mp4");
  ASSERT_EQ(session.Open(again, SetupFor(s)), 0);
  ASSERT_EQ(WriteInTimeOrder(session, s, true, true), 0);
  Mp4Dump dump;
  std::string err;
  ASSERT_TRUE(dump.LoadFile(again, &err)) << err;
  EXPECT_EQ(dump.tracks().size(), 2u);
  EXPECT_EQ(dump.CheckChunkOffsets(), "");
  EXPECT_EQ(DecodeErrors(again), "");
  struct stat after;
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_size, before.st_size);
}

// Samples the writer cannot place in time are dropped, so that the header's
// duration and the sample table tell the same length: a sample without its
// start code, one that ends when its predecessor ended, one that ends before.
TEST_F(RealStreams, BadSamplesAreDroppedAndTheHeaderAgreesWithTheSampleTable) {
  auto o = Options();
  o.audio = false;
  o.seconds = 2.0;
  o.gop = 1;  // every frame an IDR frame: dropping one leaves the others decodable
  const auto& s = Encode(o);
  std::string path = dir_.File("mended.mp4");
  Mp4MuxSession session;
  ASSERT_EQ(session.Open(path, SetupFor(s, true, false)), 0);
  std::size_t good = 0;
  for (std::size_t i = 0; i < s.video.size(); ++i) {
    const auto& sample = s.video[i];
    auto data = sample.data;
    ASSERT_TRUE(session.Write(Mp4MuxSession::kVideo, sample.start, sample.end, data.data(), data.size()));
    ++good;
    if (i == 10 || i == 40) {  // the next sample without its start code
      auto next = s.video[i + 1].data;
      std::vector<std::uint8_t> stripped(next.begin() + 4, next.end());
      ASSERT_TRUE(session.Write(Mp4MuxSession::kVideo, s.video[i + 1].start, s.video[i + 1].end, stripped.data(),
                                stripped.size()));
      ++i;
    } else if (i == 20 || i == 30) {  // this sample again: the same end time, then an earlier one
      auto again = sample.data;
      std::int64_t end = i == 20 ? sample.end : sample.end - 1;
      ASSERT_TRUE(session.Write(Mp4MuxSession::kVideo, sample.start, end, again.data(), again.size()));
    }
  }
  EXPECT_EQ(session.frames_written(Mp4MuxSession::kVideo), good);
  ASSERT_EQ(session.Finish(), 0);

  Mp4Dump dump;
  std::string err;
  ASSERT_TRUE(dump.LoadFile(path, &err)) << err;
  EXPECT_EQ(dump.CheckChunkOffsets(), "");
  const TrackTables* v = dump.Track("vide");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->SttsSampleCount(), good);
  // Within one frame (a frame is 100 units); the movie and track durations
  // in milliseconds say the same length.
  EXPECT_NEAR(double(v->media_duration), double(v->SttsDuration()), 100.0)
      << "header " << v->media_duration << ", sample table " << v->SttsDuration();
  EXPECT_NEAR(v->tkhd_duration_ms, v->SttsDuration() * 1000.0 / v->time_scale, 34.0);
  EXPECT_NEAR(dump.movie_duration(), v->SttsDuration() * 1000.0 / v->time_scale, 34.0);
  auto streams = ProbeStreams(path, &err);
  ASSERT_EQ(streams.size(), 1u) << err;
  EXPECT_EQ(streams[0]["nb_frames"], std::to_string(good));
  EXPECT_EQ(DecodeErrors(path), "");
}

// An encoder that leaves the time-base trailer off its first frame: that
// frame is refused (never cut by four bytes and timed by them), and so is
// every frame after it, so no file is claimed; audio alone does not make
// the video file whole either.
TEST_F(RealStreams, VideoWhoseFirstSampleLacksTheTrailerMakesNoFile) {
  auto o = Options();
  o.seconds = 1.0;
  const auto& s = Encode(o);
  for (bool audio : {false, true}) {
    SCOPED_TRACE(audio ? "with audio" : "video alone");
    const std::string path = dir_.File(audio ? "untimed-av.mp4" : "untimed.mp4");
    Mp4MuxSession session;
    ASSERT_EQ(session.Open(path, SetupFor(s, true, audio)), 0);
    for (std::size_t i = 0; i < s.video.size(); ++i) {
      auto data = s.video[i].data;
      if (i == 0) data.resize(data.size() - 4);
      ASSERT_TRUE(session.Write(Mp4MuxSession::kVideo, s.video[i].start, s.video[i].end, data.data(), data.size()));
    }
    EXPECT_EQ(session.frames_written(Mp4MuxSession::kVideo), 0u);
    if (audio)
      for (const auto& sample : s.audio) {
        auto data = sample.data;
        session.Write(Mp4MuxSession::kAudio, sample.start, sample.end, data.data(), data.size());
      }
    EXPECT_EQ(session.Finish(), -1);
    EXPECT_FALSE(FileExists(path));
  }
}

TEST_F(RealStreams, NameAsLongAsTheFileSystemAllowsIsWritten) {
  auto o = Options();
  o.audio = false;
  o.seconds = 1.0;
  const auto& s = Encode(o);
  std::string name = std::string(251, 'n') + ".mp4";  // 255 bytes, the longest name
  Mp4MuxSession session;
  ASSERT_EQ(session.Open(dir_.File(name), SetupFor(s, true, false)), 0);
  ASSERT_EQ(WriteInTimeOrder(session, s, true, false), 0);
  EXPECT_EQ(ListFolder(dir_.path()), std::vector<std::string>{name});
}

TEST(Mp4Session, AudioFrameTableIsReadSafely) {
  auto state = std::make_shared<MemoryFileState>();
  Mp4MuxSession session;
  Mp4TrackSetup setup;
  setup.audio_object_type = 2;
  setup.audio_sample_rate = 48000;
  setup.audio_channels = 1;
  setup.audio_bytes_per_sample = 2;
  ASSERT_EQ(session.Open(std::make_unique<MemoryOutputFile>(state), setup), 0);
  auto sample = [](std::vector<std::pair<int, int>> entries, std::size_t payload) {
    std::vector<std::uint8_t> s(256 + payload, 0x5A);
    std::fill(s.begin(), s.begin() + 256, 0);
    for (std::size_t i = 0; i < entries.size() && 4 + 4 * i + 3 < s.size(); ++i) {
      s[4 + 4 * i] = static_cast<std::uint8_t>(entries[i].first);
      s[4 + 4 * i + 2] = static_cast<std::uint8_t>(entries[i].second);
      s[4 + 4 * i + 3] = static_cast<std::uint8_t>(entries[i].second >> 8);
    }
    return s;
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> data;
    std::uint64_t frames;
  };
  std::vector<std::pair<int, int>> full(63, {1, 2});
  Case cases[] = {
      {"header only", sample({{1, 1}}, 0), 0},
      {"one byte frame", sample({{1, 1}}, 1), 1},
      {"stops at absent entry", sample({{1, 3}, {0, 3}, {1, 3}}, 9), 1},
      {"frame past the end is cut", sample({{1, 3}, {1, 10}}, 8), 1},
      {"all 63 entries, never a 64th", sample(full, 63 * 2 + 50), 63},
  };
  std::int64_t t = 0;
  std::uint64_t before = 0;
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    t += 1000;
    ASSERT_TRUE(session.Write(1, t - 1000, t, c.data.data(), c.data.size()));
    EXPECT_EQ(session.frames_written(1) - before, c.frames);
    before = session.frames_written(1);
  }
  // Out of order: dropped whole.
  auto late = sample({{1, 1}}, 1);
  ASSERT_TRUE(session.Write(1, 0, 10, late.data(), late.size()));
  EXPECT_EQ(session.frames_written(1), before);
}

}  // namespace
}  // namespace boxwright::test
