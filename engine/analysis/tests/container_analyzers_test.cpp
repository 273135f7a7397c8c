// The container analyzers on files whose headers say what the test wants:
// ASF headers built here byte by byte, ffmpeg's AVI files with patched
// headers, and hostile files that must be refused quickly without a read
// outside the analyzers' buffers (this program also runs under
// AddressSanitizer).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <ios>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/avi_analyzer.h"
#include "analysis/codec_codes.h"
#include "analysis/file_reader.h"
#include "analysis/media_analysis.h"
#include "base/paths.h"
#include "dshow/tests/test_media.h"

namespace vidrune {
namespace {

using vs::testing::MakeMedia;
using vs::testing::ReadBytes;
using vs::testing::TempFolder;
using vs::testing::TestTone;
using vs::testing::TestVideo;
using vs::testing::U16;
using vs::testing::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

// Low byte first: 0x0161 is stored as 61 01. Put32 and Put64 are built from this, so the headers
// made here are little-endian whatever the host's byte order is.
void Put16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, static_cast<std::uint16_t>(v));
  Put16(b, static_cast<std::uint16_t>(v >> 16));
}
void Put64(Bytes& b, std::uint64_t v) {
  Put32(b, static_cast<std::uint32_t>(v));
  Put32(b, static_cast<std::uint32_t>(v >> 32));
}
// The first three fields are integers and go in little-endian, while the last eight bytes keep
// their order. A GUID written as 75B22630-668E-11CF-... therefore starts with the bytes 30 26 B2
// 75 8E 66 CF 11.
void PutGuid(Bytes& b, const char* text) {
  GUID g = *ParseGuid(text);
  Put32(b, g.Data1);
  Put16(b, g.Data2);
  Put16(b, g.Data3);
  b.insert(b.end(), g.Data4, g.Data4 + 8);
}
// Writes UTF-16 code units without a terminating zero, so the reader depends on the length stored
// in front of the text.
void PutText(Bytes& b, const std::u16string& text) {
  for (char16_t c : text) Put16(b, c);
}
// Overwrites four bytes in place, little-endian, so that a header field can be changed without
// moving what follows. The vector must already reach at + 4.
void Set32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Searches raw bytes, not chunk or object boundaries, and gives the offset of the first match or
// npos. To find the next match a caller passes a start beyond the previous one, as the loops over
// "strh" do with strh + 4.
std::size_t Find(const Bytes& b, const std::string& text, std::size_t from = 0) {
  auto it = std::search(b.begin() + static_cast<std::ptrdiff_t>(from), b.end(), text.begin(), text.end(),
                        [](std::uint8_t x, char y) { return x == static_cast<std::uint8_t>(y); });
  return it == b.end() ? std::string::npos : static_cast<std::size_t>(it - b.begin());
}

// An ASF header object assembled from its parts (no data follows it).
struct AsfHeader {
  // One codec list entry. The tests use type 1 for video and 2 for audio; information is a byte
  // count, and Build fills that many bytes with 0xAB.
  struct Codec {
    std::uint16_t type;
    std::u16string name, description;
    std::uint16_t information = 0;
  };
  // In 100-ns units: 25000000 is expected back as a play time of 2500 ms.
  std::uint64_t send_duration = 0;
  // An encoded_width of 0 means the same as video_width. Another value makes the two widths in the
  // video stream's data differ, which shows which one the analyzer reports.
  int video_width = 0, video_height = 0, encoded_width = 0;
  std::string compression;       // four characters; empty: no video stream
  std::uint16_t format_tag = 0;  // 0: no audio stream
  std::uint16_t channels = 2;
  std::uint32_t sample_rate = 44100;
  bool codec_list = false;
  std::vector<Codec> codecs;
  std::uint32_t codec_count = 0xFFFFFFFF;  // 0xFFFFFFFF: the number of codecs
  std::uint64_t claimed_header_size = 0;   // 0: the real size

  // A stream properties object: its 78-byte head, then the stream type's data.
  static Bytes StreamProperties(const char* type, std::uint16_t number, const Bytes& data) {
    Bytes sp;
    PutGuid(sp, "{B7DC0791-A9B7-11CF-8EE6-00C00C205365}");
    // The head is 16 (object id) + 8 (size) + 16 (stream type) + 24 (the zeroed part) + 4 + 4 + 2
    // + 4 = 78 bytes. The size field covers the whole object, its own head included.
    Put64(sp, 78 + data.size());
    PutGuid(sp, type);
    sp.resize(sp.size() + 16 + 8);  // error correction type, time offset
    Put32(sp, static_cast<std::uint32_t>(data.size()));
    Put32(sp, 0);
    Put16(sp, number);
    Put32(sp, 0);
    sp.insert(sp.end(), data.begin(), data.end());
    return sp;
  }

  // Gathers the objects first, because the header in front of them needs their total size and
  // their count. The file properties must stay the first object: the file size is patched in at a
  // fixed offset that relies on it.
  Bytes Build() const {
    Bytes objects;
    int count = 0;
    auto add = [&](const Bytes& object) {
      objects.insert(objects.end(), object.begin(), object.end());
      ++count;
    };
    Bytes fp;
    PutGuid(fp, "{8CABDCA1-A947-11CF-8EE4-00C00C205365}");
    // 16 (id) + 8 (size) + 16 (file id) + six 8-byte fields + four 4-byte fields = 104.
    Put64(fp, 104);
    fp.resize(fp.size() + 16);            // file id
    Put64(fp, 0);                         // file size: filled in below
    Put64(fp, 0);                         // creation date
    Put64(fp, 0);                         // data packets
    // Longer than the send duration by the 3 seconds of preroll. With a send duration of 25000000
    // an analyzer that took this field as it stands would report 5500 ms, not the expected 2500.
    Put64(fp, send_duration + 30000000);  // play duration
    Put64(fp, send_duration);
    Put64(fp, 30000000);  // preroll
    Put32(fp, 2);
    Put32(fp, 3200);
    Put32(fp, 3200);
    Put32(fp, 1000000);
    add(fp);
    if (!compression.empty()) {
      Bytes video;
      // Eleven bytes come before the bitmap header: the encoded size (4 + 4), a flags byte and the
      // 16-bit length of the header, 40. With the header the stream's data is 51 bytes long and
      // its object 129.
      Put32(video, static_cast<std::uint32_t>(encoded_width ? encoded_width : video_width));
      Put32(video, static_cast<std::uint32_t>(video_height));
      video.push_back(2);
      Put16(video, 40);
      Put32(video, 40);
      Put32(video, static_cast<std::uint32_t>(video_width));
      Put32(video, static_cast<std::uint32_t>(video_height));
      Put16(video, 1);
      Put16(video, 24);
      Put32(video, Fourcc4(compression));
      // Zeroes the last five 32-bit fields, which brings the bitmap header to the 40 bytes it
      // claims.
      video.resize(video.size() + 20);
      add(StreamProperties("{BC19EFC0-5B4D-11CF-A8FD-00805F5C442B}", 1, video));
    }
    if (format_tag) {
      Bytes audio;
      // An 18-byte wave format; its last field, the count of extra bytes, is 0, so nothing follows
      // it.
      Put16(audio, format_tag);
      Put16(audio, channels);
      Put32(audio, sample_rate);
      Put32(audio, 8000);
      Put16(audio, 4);
      Put16(audio, 16);
      Put16(audio, 0);
      add(StreamProperties("{F8699E40-5B4D-11CF-A8FD-00805F5C442B}", 2, audio));
    }
    if (codec_list) {
      Bytes entries;
      for (const Codec& c : codecs) {
        Put16(entries, c.type);
        // Both text lengths count 16-bit characters, not bytes: a name of 22 characters takes 44
        // bytes after its length field. The length of the information is in bytes.
        Put16(entries, static_cast<std::uint16_t>(c.name.size()));
        PutText(entries, c.name);
        Put16(entries, static_cast<std::uint16_t>(c.description.size()));
        PutText(entries, c.description);
        Put16(entries, c.information);
        entries.resize(entries.size() + c.information, 0xAB);
      }
      Bytes cl;
      PutGuid(cl, "{86D15240-311D-11D0-A3A4-00A0C90348F6}");
      // 16 (id) + 8 (size) + 16 (reserved, zero) + 4 (entry count) = 44 bytes before the first
      // entry.
      Put64(cl, 44 + entries.size());
      cl.resize(cl.size() + 16);
      // The count may be made to disagree with the entries that follow, while the object's size
      // stays true.
      Put32(cl, codec_count == 0xFFFFFFFF ? static_cast<std::uint32_t>(codecs.size()) : codec_count);
      cl.insert(cl.end(), entries.begin(), entries.end());
      add(cl);
    }
    Bytes file;
    PutGuid(file, "{75B22630-668E-11CF-A6D9-00AA0062CE6C}");
    // The header object's own head is 16 + 8 + 4 + 1 + 1 = 30 bytes, which is also where the first
    // object starts.
    Put64(file, claimed_header_size ? claimed_header_size : 30 + objects.size());
    Put32(file, static_cast<std::uint32_t>(count));
    file.push_back(1);
    file.push_back(2);
    file.insert(file.end(), objects.begin(), objects.end());
    // The recorded file size is the file's own.
    const std::size_t fp_at = 30;
    // The file size field lies 40 bytes into the file properties, after id (16), size (8) and file
    // id (16), so it takes bytes 70 to 77 of the file. It can be filled in here because the file
    // has its final length by now.
    for (int i = 0; i < 8; ++i) file[fp_at + 40 + i] = static_cast<std::uint8_t>(std::uint64_t(file.size()) >> (8 * i));
    return file;
  }
  // Puts the first character in the lowest byte, so Put32 and Set32 write the code in reading
  // order. The casts to unsigned bytes keep a character above 0x7F from spreading its sign over
  // the others. The text must have at least four characters.
  static std::uint32_t Fourcc4(const std::string& t) {
    return std::uint32_t(std::uint8_t(t[0])) | std::uint32_t(std::uint8_t(t[1])) << 8 |
           std::uint32_t(std::uint8_t(t[2])) << 16 | std::uint32_t(std::uint8_t(t[3])) << 24;
  }
};

class ContainerAnalyzers : public ::testing::Test {
 protected:
  // One folder serves the whole suite, so the generated AVI files are shared between tests. Tests
  // that need changes patch a copy in memory and write it under a name of their own.
  static void SetUpTestSuite() { folder_ = std::make_unique<TempFolder>(); }
  static void TearDownTestSuite() { folder_.reset(); }

  // Video and audio, the audio stream first, video alone and audio alone;
  // each made on first use.
  static std::string Avi(const std::string& name) {
    static const std::map<std::string, std::string> kMade = {
        {"av", TestVideo(2) + TestTone(2) + "-c:v mjpeg -c:a pcm_s16le"},
        {"audio-first", TestVideo(2) + TestTone(2) + "-map 1:a -map 0:v -c:v mjpeg -c:a pcm_s16le"},
        {"video", TestVideo(2) + "-c:v mjpeg"},

        {"audio", TestTone(2) + "-c:a pcm_s16le"},
    };
    std::string path = folder_->File(name + ".avi");
    // The file on disk is the cache: ffmpeg runs once for a name, and later calls return the same
    // path. A name missing from the table makes at() throw.
    if (!vs::FileExists(path)) {
      EXPECT_TRUE(MakeMedia(path, kMade.at(name))) << name;
    }
    return path;
  }
  static std::string File(const std::string& name) { return folder_->File(name); }

  static std::unique_ptr<TempFolder> folder_;
};
std::unique_ptr<TempFolder> ContainerAnalyzers::folder_;

// The lookup does not simply ignore case: DIVX and divx give 16, but the mixed DivX gives 0. Nor
// do both plain spellings work for each code: SMV1 gives 10 and smv1 gives 0, while SMV2 and smv2
// both give 10. A row shared by the two containers may also differ, as MP41 does.
TEST(CodecTables, FourCharacterCodesInUpperAndLowerCase) {
  struct Case {
    const char* code;
    std::int32_t avi, asf;
  } cases[] = {
      {"DIVX", 16, 16},         {"divx", 16, 16},         {"DivX", 0, 0},   {"DX50", 17, 0},  {"dx50", 17, 0},
      {"MP41", 0x20000008, 11}, {"mp41", 0x20000008, 11}, {"MPG4", 11, 11}, {"WMV2", 42, 42}, {"wmv2", 42, 42},
      {"WMV3", 43, 43},         {"SMV1", 10, 0},          {"smv1", 0, 0},   {"SMV2", 10, 0},  {"smv2", 10, 0},
      {"X264", 34, 0},          {"H264", 0, 0},           {"MSS1", 0, 51},  {"mss2", 0, 52},  {"VP62", 3, 0},
      {"3iv2", 7, 0},           {"DVSD", 19, 0},          {"MJPG", 2, 2},   {"TSCC", 9, 9},
  };
  for (const auto& c : cases) {
    std::uint32_t code = AsfHeader::Fourcc4(c.code);
    EXPECT_EQ(AviVideoCodec(code), c.avi) << c.code;
    EXPECT_EQ(AsfVideoCodec(code), c.asf) << c.code;
  }
  // For AVI the stream handler can decide alone: "WAVE" gives 1 although tag 0xFF is unknown, and
  // a handler holding 0x55 gives the same 2 as the tag 0x55.
  struct AudioCase {
    std::uint32_t handler;
    std::uint16_t tag;
    std::int32_t avi, asf;
  } audio[] = {
      {0, 1, 1, 1},
      {0, 0x55, 2, 2},
      {0, 2, 3, 3},
      {0, 0x31, 4, 4},
      {0, 6, 6, 0},
      {0, 7, 7, 0},
      {0, 0x160, 11, 11},
      {0, 0x163, 0, 11},
      {0, 0x2000, 13, 0},
      {0, 0x2001, 14, 0},
      {0, 0x62, 27, 0},
      {0, 0x69, 27, 0},
      {0, 0xFF, 0, 0},
      {Fourcc("WAVE"), 0xFF, 1, 0},
      {Fourcc("wave"), 0, 1, 0},
      {0x55, 0, 2, 0},
  };
  for (const auto& c : audio) {
    EXPECT_EQ(AviAudioCodec(c.handler, c.tag), c.avi) << std::hex << c.handler << " " << c.tag;
    // The ASF lookup takes no handler, so the rows with one have no ASF answer to check; their
    // last column is a filler.
    if (c.handler == 0) {
      EXPECT_EQ(AsfAudioCodec(c.tag), c.asf) << std::hex << c.tag;
    }
  }
}

TEST(CodecTables, BitRateIsTheFilesBitsOverItsLength) {
  // Bytes times 8 over milliseconds is kilobits per second: 4500000 * 8 / 180000 = 200. The result
  // is truncated, as 1000000 / 999 = 1001.001 shows in the next row.
  EXPECT_EQ(FileKBitrate(4500000, 180000), 200);
  EXPECT_EQ(FileKBitrate(125000, 999), 1001);          // short files are not cut to whole seconds
  EXPECT_EQ(FileKBitrate(5LL << 30, 2000), 21474836);  // sizes beyond 32 bits
  // A length of 0 must give 0 and not reach the division.
  EXPECT_EQ(FileKBitrate(1000, 0), 0);
  EXPECT_EQ(FileKBitrate(0, 1000), 0);
}

TEST_F(ContainerAnalyzers, AsfCodecsFromTheCodecListOrTheStreamFormats) {
  using Codec = AsfHeader::Codec;
  // Where a codec list exists it outranks the stream formats, even when its name is unknown: the
  // entry "wmv2" gives video 0 although the compression WMV2 alone would give 42. Likewise "DivX
  // ;-) Audio" gives 12 although tag 0x161 gives 11. The rows without a list show the fallback to
  // compression and tag.
  struct Case {
    const char* what;
    std::vector<Codec> codecs;  // empty: no codec list
    std::string compression;
    std::uint16_t format_tag;
    std::int32_t video, audio, media_format, media_type;
  } cases[] = {
      {"WMV 8 and WMA 2",
       {{1, u"Windows Media Video V8", u""}, {2, u"Windows Media Audio V2", u"64 kbps"}},
       "WMV2",
       0x161,
       42,
       11,
       2,
       kMediaTypeVideoAudio},
      {"MPEG-4 V3 is not Windows Media Video",
       {{1, u"Windows Media MPEG-4 Video V3", u""}, {2, u"Windows Media Audio", u""}},
       "MP43",
       0x161,
       13,
       11,
       3,
       kMediaTypeVideoAudio},
      {"screen 9 matches the general row first",
       {{1, u"Windows Media Video 9 Screen", u""}, {2, u"Windows Media Audio", u""}},
       "MSS2",
       0x161,
       44,
       11,
       2,
       kMediaTypeVideoAudio},
      {"a later entry overrides",
       {{1, u"Windows Media Video V7", u""}, {1, u"Windows Media Video V9", u""}},
       "WMV3",
       0,
       43,
       0,
       3,
       kMediaTypeVideoOnly},
      {"names the tables do not know",
       {{1, u"wmv2", u""}, {2, u"Windows Media Audio V8", u""}},
       "WMV2",
       0x161,
       0,
       11,
       3,
       kMediaTypeVideoAudio},
      {"no list: lower-case compression", {}, "wmv2", 0x161, 42, 11, 2, kMediaTypeVideoAudio},
      {"no list: DivX and MP3", {}, "DIVX", 0x55, 16, 2, 3, kMediaTypeVideoAudio},
      {"audio alone", {{2, u"DivX ;-) Audio", u""}}, "", 0x161, 0, 12, 3, kMediaTypeAudioOnly},
  };
  int n = 0;
  for (const auto& c : cases) {
    AsfHeader asf;
    asf.send_duration = 25000000;
    asf.compression = c.compression;
    asf.video_width = 320;
    asf.video_height = 240;
    asf.encoded_width = 352;  // the bitmap header's size is the one reported
    asf.format_tag = c.format_tag;
    // A row without codecs gets no codec list object at all, rather than an empty one, so the
    // analyzer has to turn to the stream formats.
    asf.codec_list = !c.codecs.empty();
    asf.codecs = c.codecs;
    std::string path = File("codecs" + std::to_string(n++) + ".asf");
    WriteBytes(path, asf.Build());
    std::optional<MediaAnalysis> a = AnalyseMediaFile(U16(path).c_str());
    // Stops the test here because the checks below dereference the result.
    ASSERT_TRUE(a) << c.what;
    EXPECT_EQ(a->video_decoder, c.video) << c.what;
    EXPECT_EQ(a->audio_decoder, c.audio) << c.what;
    EXPECT_EQ(a->media_format, c.media_format) << c.what;
    EXPECT_EQ(a->media_type, c.media_type) << c.what;
    EXPECT_EQ(a->play_time, 2500) << c.what;
    const bool video = !c.compression.empty();
    EXPECT_EQ(a->video_width, video ? 320 : 0) << c.what;
    EXPECT_EQ(a->video_height, video ? 240 : 0) << c.what;
    EXPECT_EQ(a->samples_per_sec, c.format_tag ? 44100 : 0) << c.what;
    EXPECT_EQ(a->file_size, static_cast<std::int64_t>(ReadBytes(path).size())) << c.what;
  }
}

// Long codec texts are read within their object and kept to their first
// characters; a text that runs past the object ends the list.
TEST_F(ContainerAnalyzers, AsfCodecTextsOfAnyLengthStayInsideTheirObject) {
  // The real name has 22 characters and the filler brings it to 65535, the largest length the
  // 16-bit field can state. The known name stands at the front, so it must still be recognised
  // from the part that is kept.
  const std::u16string longest = u"Windows Media Video V8" + std::u16string(65535 - 22, u'x');
  AsfHeader asf;
  asf.compression = "WMV2";
  asf.video_width = 64;
  asf.video_height = 48;
  asf.format_tag = 0x161;
  asf.codec_list = true;
  asf.codecs = {{1, longest, std::u16string(65535, u'd'), 65535}, {2, u"Windows Media Audio V2", longest, 65535}};
  // One below 0xFFFFFFFF, which Build would replace by the true count. A reader must stop at the
  // end of the object instead of trusting this number.
  asf.codec_count = 0xFFFFFFFE;  // far more than there are
  std::string path = File("long-texts.asf");
  WriteBytes(path, asf.Build());
  std::optional<MediaAnalysis> a = AnalyseMediaFile(U16(path).c_str());
  ASSERT_TRUE(a);
  EXPECT_EQ(a->video_decoder, 42);
  EXPECT_EQ(a->audio_decoder, 11);
  EXPECT_EQ(a->media_format, 2);

  // The second entry's description claims more than is left.
  Bytes cut = asf.Build();
  // The explicit length of 29 is needed because the text holds zero bytes: 14 characters of two
  // bytes and the low byte of the "A". That "A" tells the audio name from the long texts, which
  // begin with "Windows Media V".
  std::size_t audio_name = Find(cut, std::string("W\0i\0n\0d\0o\0w\0s\0 \0M\0e\0d\0i\0a\0 \0A", 29));
  ASSERT_NE(audio_name, std::string::npos);
  // Keeps the 44 bytes of the name "Windows Media Audio V2", the 2-byte description length and 98
  // bytes of the description, which claims 65535 characters, or 131070 bytes.
  cut.resize(audio_name + 44 + 100);
  std::size_t header_end = cut.size();
  // The sizes of the header (at offset 16) and of the codec list are brought in line with the cut.
  // Otherwise the file could be refused for those, and the overlong description would not be what
  // is tested.
  for (int i = 0; i < 8; ++i) cut[16 + i] = static_cast<std::uint8_t>(std::uint64_t(header_end) >> (8 * i));
  // These are the first four bytes of the codec list's id as PutGuid stores them, 86D15240 in
  // little-endian order.
  std::size_t list = Find(cut, std::string("\x40\x52\xD1\x86", 4));
  ASSERT_NE(list, std::string::npos);
  for (int i = 0; i < 8; ++i)
    cut[list + 16 + i] = static_cast<std::uint8_t>(std::uint64_t(header_end - list) >> (8 * i));
  WriteBytes(path, cut);
  a = AnalyseMediaFile(U16(path).c_str());
  ASSERT_TRUE(a);
  EXPECT_EQ(a->video_decoder, 42);
  EXPECT_EQ(a->audio_decoder, 0) << "the cut entry is not looked at";
}

// Each hostile file is refused, and the analysis reads little of it: a few
// times its size at most, so no search walks a claimed size byte by byte.
TEST_F(ContainerAnalyzers, HostileFilesAreRefusedAfterReadingLittle) {
  std::vector<std::pair<std::string, std::function<void(const std::string&)>>> cases;
  // Wraps ready bytes as a function that writes them. The bytes are captured by value because the
  // headers they come from are gone by the time the cases run.
  auto bytes = [](Bytes b) { return [b](const std::string& path) { WriteBytes(path, b); }; };
  {
    AsfHeader asf;
    asf.compression = "WMV2";
    asf.video_width = 64;
    asf.video_height = 48;
    asf.claimed_header_size = 0xFFFFFFFFull;
    cases.push_back({"asf header claiming 4 GiB", bytes(asf.Build())});
    // Cut to 32 bits this size would read as 200, which lies within the 263 bytes of the file (30
    // + 104 + 129) and would look plausible.
    asf.claimed_header_size = 0x100000000ull + 200;
    cases.push_back({"asf header claiming more than 4 GiB", bytes(asf.Build())});
    asf.claimed_header_size = 0;
    Bytes zero = asf.Build();
    // Bytes 46 to 53 are the size field of the first object. A walk that advanced by this size
    // would stay on the same object for good.
    std::fill(zero.begin() + 30 + 16, zero.begin() + 30 + 24, 0);  // file properties of size 0
    cases.push_back({"asf object of size 0", bytes(zero)});
    Bytes over = asf.Build();
    // Sets the fourth byte of the size field, so 104 becomes 0x7F000068.
    over[30 + 16 + 3] = 0x7F;  // file properties reaching past the header
    cases.push_back({"asf object past its header", bytes(over)});
    Bytes no_file_properties = asf.Build();
    // Changing one byte of the id makes the object unknown while its size stays right, so a walk
    // can still step over it to the video stream.
    no_file_properties[30] ^= 0xFF;
    cases.push_back({"asf header without file properties", bytes(no_file_properties)});
    Bytes whole = asf.Build();
    // The 30 bytes still claim two objects and a size of 263.
    cases.push_back({"asf header object alone", bytes(Bytes(whole.begin(), whole.begin() + 30))});
  }
  const Bytes avi = ReadBytes(Avi("av"));
  const std::size_t avih = Find(avi, "avih"), strf = Find(avi, "strf");
  ASSERT_NE(strf, std::string::npos);
  // The chunk's id and size take 8 bytes, so 32 bytes of the main header are left. The next case
  // leaves 12 bytes of the stream format in the same way.
  cases.push_back({"avi cut inside the main header", bytes(Bytes(avi.begin(), avi.begin() + avih + 40))});
  cases.push_back({"avi cut inside the first stream format", bytes(Bytes(avi.begin(), avi.begin() + strf + 20))});
  {
    Bytes huge = Bytes(avi.begin(), avi.begin() + strf + 20);
    // The first list starts at offset 12, so its end, 12 + 8 + 0xFFFFFFF0, would wrap around to 4
    // in 32-bit arithmetic.
    Set32(huge, Find(huge, "LIST") + 4, 0xFFFFFFF0);  // a header list of 4 GiB
    cases.push_back({"avi header list claiming 4 GiB", bytes(huge)});
  }
  // The RIFF size claims 260 bytes, but the file ends after the form type.
  cases.push_back({"riff without a header list", bytes(Bytes{'R', 'I', 'F', 'F', 4, 1, 0, 0, 'A', 'V', 'I', ' '})});
  cases.push_back({"zero-length file", bytes({})});
  cases.push_back({"one-byte file", bytes({0x30})});
  // Opening a pipe for reading normally waits for a writer, and none comes here: an analyzer that
  // did so would hang the test instead of failing it.
  cases.push_back({"named pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }});
  cases.push_back({"folder", [](const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0700), 0); }});

  int n = 0;
  for (auto& [what, make] : cases) {
    std::string path = File("hostile" + std::to_string(n++));
    make(path);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0) << what;
    // A pipe or folder counts as size 0, which leaves it the flat allowance of 1024 bytes. The
    // 263-byte ASF file may cost 4 * 263 + 1024 = 2076 bytes.
    const std::uint64_t size = S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
    // The counter runs on through the thread's life, so the cost of one analysis is the difference
    // of two readings.
    std::uint64_t before = CFileReader::BytesReadOnThisThread();
    EXPECT_FALSE(AnalyseMediaFile(U16(path).c_str())) << what;
    EXPECT_LE(CFileReader::BytesReadOnThisThread() - before, 4 * size + 1024) << what;
  }
}

TEST_F(ContainerAnalyzers, AviStreamsInEitherOrder) {
  struct Case {
    const char* name;
    bool video, audio;
  } cases[] = {{"av", true, true}, {"audio-first", true, true}, {"video", true, false}, {"audio", false, true}};
  for (const auto& c : cases) {
    CAviAnalyzer avi;
    ASSERT_TRUE(avi.Open(U16(Avi(c.name)).c_str())) << c.name;
    EXPECT_EQ(avi.HasVideo(), c.video) << c.name;
    EXPECT_EQ(avi.HasAudio(), c.audio) << c.name;
    EXPECT_EQ(avi.GetWidth(), c.video ? 160 : 0) << c.name;
    EXPECT_EQ(avi.GetVideoCodec(), c.video ? 2 : 0) << c.name;
    EXPECT_EQ(avi.GetAudioCodec(), c.audio ? 1 : 0) << c.name;
    EXPECT_EQ(avi.GetSamplesPerSec(), c.audio ? 44100 : 0) << c.name;
    // Two seconds are 20000000 units of 100 ns; the tolerance of 400000 is 40 ms, one frame at 25
    // frames per second.
    EXPECT_NEAR(avi.GetDuration(), 20000000, 400000) << c.name << ": within a frame";
  }
  CAviAnalyzer wave;
  ASSERT_TRUE(MakeMedia(File("tone.wav"), TestTone(1)));
  EXPECT_FALSE(wave.Open(U16(File("tone.wav")).c_str())) << "a RIFF WAVE file is no AVI";
}

TEST_F(ContainerAnalyzers, AviFrameRateAndCodecFromTheStreamHeader) {
  // A rate of 0, a scale of 0 and 240 frames per second all fall back to 30, while 100 is kept. A
  // known handler decides the codec before the compression does: MP41 wins over MJPG. With a zero
  // handler the compression is used, and the mixed-case DivX stays unknown there too.
  struct Case {
    std::uint32_t rate, scale;
    double fps;
    const char* handler;
    const char* compression;
    std::int32_t codec;
  } cases[] = {
      {30000, 1001, 30000.0 / 1001, "MJPG", "MJPG", 2},
      {0, 1, 30.0, "MP41", "MJPG", 0x20000008},
      {25, 0, 30.0, "\0\0\0\0", "divx", 16},
      {240, 1, 30.0, "\0\0\0\0", "DivX", 0},
      {100, 1, 100.0, "xvid", "MJPG", 1},
  };
  const Bytes avi = ReadBytes(Avi("video"));
  const std::size_t strh = Find(avi, "strh"), strf = Find(avi, "strf");
  int n = 0;
  for (const auto& c : cases) {
    Bytes patched = avi;
    // Offsets count from the chunk's id, with 8 bytes of id and size before the data: the handler
    // is at 4 in the stream header, scale at 20 and rate at 24. In the stream format the
    // compression is at 16. The explicit length of 4 keeps a handler made of zero bytes from
    // becoming an empty string.
    Set32(patched, strh + 12, AsfHeader::Fourcc4(std::string(c.handler, 4)));
    Set32(patched, strh + 28, c.scale);
    Set32(patched, strh + 32, c.rate);
    Set32(patched, strf + 8 + 16, AsfHeader::Fourcc4(c.compression));
    std::string path = File("rate" + std::to_string(n++) + ".avi");
    WriteBytes(path, patched);
    CAviAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Open(U16(path).c_str()));
    EXPECT_DOUBLE_EQ(analyzer.GetFrameRate(), c.fps) << c.rate << "/" << c.scale;
    EXPECT_EQ(analyzer.GetVideoCodec(), c.codec) << c.handler << " " << c.compression;
  }
}

// A bitmap header may store its picture top-down (a negative height) and a
// damaged or hostile one may give a negative width: both are reported by
// their magnitude, in AVI and ASF alike; the smallest value reads as 0.
TEST_F(ContainerAnalyzers, NegativeBitmapSizesAreReportedByTheirMagnitude) {
  // INT32_MIN has no positive counterpart in 32 bits, so negating it would overflow; that is why
  // it needs a result of its own.
  struct Case {
    std::int32_t width, height, expect_width, expect_height;
  } cases[] = {{-160, 120, 160, 120}, {160, -120, 160, 120}, {-160, -120, 160, 120}, {INT32_MIN, INT32_MIN, 0, 0}};
  const Bytes avi = ReadBytes(Avi("video"));
  const std::size_t strf = Find(avi, "strf");
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    Bytes patched = avi;
    // The bitmap header starts 8 bytes after the chunk's id, with its width at offset 4 and its
    // height at 8.
    Set32(patched, strf + 8 + 4, static_cast<std::uint32_t>(c.width));
    Set32(patched, strf + 8 + 8, static_cast<std::uint32_t>(c.height));
    const std::string avi_path = File("signed" + std::to_string(n) + ".avi");
    WriteBytes(avi_path, patched);
    CAviAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Open(U16(avi_path).c_str()));
    EXPECT_EQ(analyzer.GetWidth(), c.expect_width);
    EXPECT_EQ(analyzer.GetHeight(), c.expect_height);

    AsfHeader asf;
    asf.send_duration = 25000000;
    asf.compression = "WMV2";
    asf.video_width = c.width;
    asf.video_height = c.height;
    // The number advances here and not at the AVI path, so both files of a case carry the same
    // one.
    const std::string asf_path = File("signed" + std::to_string(n++) + ".asf");
    WriteBytes(asf_path, asf.Build());
    std::optional<MediaAnalysis> a = AnalyseMediaFile(U16(asf_path).c_str());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->video_width, c.expect_width);
    EXPECT_EQ(a->video_height, c.expect_height);
  }
}

// Without an index, the length is the count of video chunks times the frame
// time, whatever the headers claim.
TEST_F(ContainerAnalyzers, AviWithoutIndexCountsItsVideoChunks) {
  // Uncompressed frames stand in "00db" chunks instead of "00dc" ones: the
  // video file with its chunks renamed so.
  if (!vs::FileExists(File("uncompressed.avi"))) {
    Bytes avi = ReadBytes(Avi("video"));
    int renamed = 0;
    // Walks from chunk to chunk, starting right after the list type "movi", so that a "00dc" that
    // happens to occur inside picture data is not renamed.
    for (std::size_t at = Find(avi, "movi") + 4; at + 8 <= avi.size();) {
      if (std::equal(avi.begin() + at, avi.begin() + at + 4, "00dc")) avi[at + 3] = 'b', ++renamed;
      const std::uint32_t size = avi[at + 4] | avi[at + 5] << 8 | avi[at + 6] << 16 | std::uint32_t(avi[at + 7]) << 24;
      // The index ends the walk. Its entries keep naming "00dc", which does not matter to the
      // unindexed variant, since the index is cut off there.
      if (std::equal(avi.begin() + at, avi.begin() + at + 4, "idx1")) break;
      // Chunks are padded to an even length and the size leaves the padding out: a chunk of size 5
      // takes 8 + 5 + 1 = 14 bytes.
      at += 8 + size + (size & 1);
    }
    // Two seconds at 25 frames per second. Another number would mean that the walk lost its place,
    // or that the source changed and the expected lengths below no longer fit.
    ASSERT_EQ(renamed, 50);
    WriteBytes(File("uncompressed.avi"), avi);
  }
  for (const std::string name : {"av", "audio-first", "video", "uncompressed"}) {
    const std::string source = name == "uncompressed" ? File("uncompressed.avi") : Avi(name);
    Bytes avi = ReadBytes(source);
    const std::size_t idx1 = Find(avi, "idx1");
    ASSERT_NE(idx1, std::string::npos) << name;
    avi.resize(idx1);
    const std::size_t avih = Find(avi, "avih");
    // The total frame count is at offset 16 of the main header, and the stream length at offset 32
    // of a stream header; the 8 bytes of id and size come on top. With both set to 1, a correct
    // length can only come from counting chunks.
    Set32(avi, avih + 24, 1);  // one frame in the main header
    for (std::size_t strh = Find(avi, "strh"); strh != std::string::npos; strh = Find(avi, "strh", strh + 4))
      Set32(avi, strh + 40, 1);  // and one unit in each stream header
    std::string path = File(std::string("unindexed-") + name + ".avi");
    WriteBytes(path, avi);
    CAviAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Open(U16(path).c_str())) << name;
    EXPECT_EQ(analyzer.GetDuration(), 50 * 400000) << name << ": 50 chunks of 40 ms";

    // With its index, the same lying headers stand.
    avi = ReadBytes(source);
    // The offset found in the cut copy still holds, because cutting the tail moved nothing before
    // it.
    Set32(avi, avih + 24, 1);
    for (std::size_t strh = Find(avi, "strh"); strh != std::string::npos; strh = Find(avi, "strh", strh + 4))
      Set32(avi, strh + 40, 1);
    WriteBytes(path, avi);
    CAviAnalyzer indexed;
    ASSERT_TRUE(indexed.Open(U16(path).c_str())) << name;
    // Here the headers claim a single frame and are believed, so the length must fall below the
    // real two seconds. This shows that the count of chunks is kept for files without an index.
    EXPECT_LT(indexed.GetDuration(), 20000000) << name;
  }
}

// An AVI over 4 GiB (sparse: its tail is a hole) reports its real size, and
// the hole is not walked.
TEST_F(ContainerAnalyzers, SizesBeyondFourGigabytes) {
  const std::string path = File("huge.avi");
  WriteBytes(path, ReadBytes(Avi("av")));
  // Cut to 32 bits this would read as 1 GiB and 3 bytes, so a narrowed size cannot pass unnoticed.
  const std::int64_t size = (5LL << 30) + 3;
  // Growing the file by truncate adds zeros that take up no disk space, and the RIFF data in front
  // stays as it was.
  ASSERT_EQ(truncate(path.c_str(), size), 0);
  std::uint64_t before = CFileReader::BytesReadOnThisThread();
  std::optional<MediaAnalysis> a = AnalyseMediaFile(U16(path).c_str());
  ASSERT_TRUE(a);
  EXPECT_EQ(a->file_size, size);
  EXPECT_EQ(a->play_time, 2000);
  EXPECT_EQ(a->file_kbitrate, FileKBitrate(size, 2000));
  // At most 1 MiB may be read of more than 5 GiB.
  EXPECT_LT(CFileReader::BytesReadOnThisThread() - before, 1u << 20);
}

// Zeros after the last chunk of an unindexed file end the walk for the
// index soon; its chunks are still counted.
TEST_F(ContainerAnalyzers, AviWalkStopsAtBytesThatAreNoChunks) {
  Bytes avi = ReadBytes(Avi("av"));
  avi.resize(Find(avi, "idx1"));
  // Read as chunks, zeros would be empty ones of 8 bytes, and the 4 MiB would make 524288 of them.
  // The limit of 1 MiB below fails a walk that goes through them.
  avi.resize(avi.size() + (4u << 20), 0);
  const std::string path = File("zero-tail.avi");
  WriteBytes(path, avi);
  std::uint64_t before = CFileReader::BytesReadOnThisThread();
  CAviAnalyzer analyzer;
  ASSERT_TRUE(analyzer.Open(U16(path).c_str()));
  EXPECT_EQ(analyzer.GetDuration(), 20000000);
  EXPECT_LT(CFileReader::BytesReadOnThisThread() - before, 1u << 20);
}

// Lengths the MPEG family gives under a second are not believed; other
// containers keep them.
TEST_F(ContainerAnalyzers, ShortMpegFilesHaveNoLength) {
  // At 0.8 seconds the clip is below CMpegAnalyzer::kShortestLength. The file is still analysed,
  // with its format and codec reported; just its play time becomes 0, whereas the Matroska file of
  // the same length keeps its 800 ms.
  ASSERT_TRUE(MakeMedia(File("short.mpg"), TestVideo(0.8) + "-c:v mpeg1video -f mpeg"));
  ASSERT_TRUE(MakeMedia(File("short.mkv"), TestVideo(0.8) + "-c:v mjpeg"));
  std::optional<MediaAnalysis> mpeg = AnalyseMediaFile(U16(File("short.mpg")).c_str());
  std::optional<MediaAnalysis> mkv = AnalyseMediaFile(U16(File("short.mkv")).c_str());
  ASSERT_TRUE(mpeg && mkv);
  EXPECT_EQ(mpeg->play_time, 0);
  EXPECT_EQ(mpeg->media_format, 4);
  EXPECT_EQ(mpeg->video_decoder, 31);
  EXPECT_EQ(mkv->play_time, 800);
  // A file-type box alone: the QuickTime family refuses what the detector
  // cannot read.
  WriteBytes(File("box.mp4"), {0, 0, 0, 16, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm', 0, 0, 0, 1});
  EXPECT_FALSE(AnalyseMediaFile(U16(File("box.mp4")).c_str()));
}

}  // namespace
}  // namespace vidrune
