// H.264 byte stream conversion, the SPS size reader and the avcC record.
#include <gtest/gtest.h>

#include <tuple>

#include "encoded_streams.h"
#include "memory_output.h"
#include "mp4mux/core/h264_sps_reader.h"
#include "mp4mux/core/mp4_file_writer.h"

namespace boxwright::test {
namespace {

// Collects single bits, highest first, and packs them into bytes only when the NAL unit is asked
// for, so fields may straddle byte borders freely.
class BitWriter {
 public:
  void Bits(std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) bits_.push_back((value >> i) & 1);
  }
  // Unsigned Exp-Golomb code: v + 1 in binary, preceded by one zero fewer than it has digits. For
  // v = 3, x is 4 (100), len is 2 and the bits are 00100; v = 0 gives the single bit 1.
  void Ue(std::uint32_t v) {
    std::uint64_t x = std::uint64_t(v) + 1;
    int len = 0;
    while ((x >> len) > 1) ++len;
    Bits(0, len);
    Bits(static_cast<std::uint32_t>(x), len + 1);
  }
  // Maps signed values onto the unsigned code, positives to odd numbers and the rest to even ones:
  // 1 becomes 1, -1 becomes 2, 2 becomes 3, -3 becomes 6, and 0 stays 0.
  void Se(std::int32_t v) { Ue(v > 0 ? 2 * v - 1 : -2 * v); }
  // RBSP bytes with trailing stop bit, then emulation prevention applied.
  std::vector<std::uint8_t> Nal() const {
    // Works on a copy, so the stop bit and padding do not end up in the writer's own bits.
    auto b = bits_;
    b.push_back(1);
    while (b.size() % 8) b.push_back(0);
    std::vector<std::uint8_t> raw;
    for (std::size_t i = 0; i < b.size(); i += 8) {
      std::uint8_t v = 0;
      for (int k = 0; k < 8; ++k) v = static_cast<std::uint8_t>(v << 1 | b[i + k]);
      raw.push_back(v);
    }
    std::vector<std::uint8_t> out;
    int zeros = 0;
    for (auto v : raw) {
      // After two zero bytes a value of 0 to 3 could be mistaken for a start code or an escape, so
      // a 3 goes in front of it: 00 00 01 becomes 00 00 03 01. The zero count restarts, since the
      // inserted byte breaks the run.
      if (zeros >= 2 && v <= 3) {
        out.push_back(3);
        zeros = 0;
      }
      out.push_back(v);
      zeros = v == 0 ? zeros + 1 : 0;
    }
    return out;
  }

 private:
  std::vector<int> bits_;
};

// One crafted SPS and what the reader should make of it. The constraint is the whole byte after
// the profile. Crops count in crop units, not pixels, and the height counts map units: 16 rows
// each for frame-only video, 32 otherwise.
struct SpsCase {
  const char* name;
  int profile;
  int constraint;
  int sps_id;
  int chroma_format;  // only for High profiles
  bool scaling_matrix;
  int poc_type;
  int width_mbs, height_units;
  bool frame_mbs_only;
  int crop_left, crop_right, crop_top, crop_bottom;
  int expect_result;
  std::uint32_t expect_width, expect_height;
};

// Writes the SPS fields in the order the H.264 syntax fixes. A reader finds each field only by
// having consumed the ones before it, so one missing or extra bit here shifts everything that
// follows.
std::vector<std::uint8_t> MakeSps(const SpsCase& c) {
  BitWriter w;
  w.Bits(0x67, 8);
  w.Bits(c.profile, 8);
  w.Bits(c.constraint, 8);
  // With profile 66 and constraint 0, id 63 leaves the bytes 00 00 here, and its code starts with
  // 00000010. That third byte is 2, so the packer has to insert an escape before it.
  w.Bits(c.sps_id == 63 ? 0 : 40, 8);  // level 0 and id 63 force an escape
  w.Ue(c.sps_id);
  // Holds for the profiles the cases use: 100, 122 and 244 carry the chroma and scaling fields, 66
  // and 77 do not.
  if (c.profile >= 100) {
    w.Ue(c.chroma_format);
    // The separate colour plane flag exists only for 4:4:4.
    if (c.chroma_format == 3) w.Bits(0, 1);
    w.Ue(0);
    w.Ue(0);
    w.Bits(0, 1);
    w.Bits(c.scaling_matrix, 1);
    if (c.scaling_matrix) {
      // There are 8 scaling lists, or 12 for 4:4:4. Every second one is marked absent, so a reader
      // has to handle both kinds in turn; the first six hold 16 entries and the rest 64.
      for (int i = 0; i < (c.chroma_format != 3 ? 8 : 12); ++i) {
        bool present = i % 2 == 0;
        w.Bits(present, 1);
        // The deltas 8, 0, 1, -1, 0, 1, -1 and so on take the running scale from its start of 8 to
        // 16 and then keep it at 16 or 17. A scale of 0 would end the coded deltas early, and the
        // rest would be read as other fields.
        if (present)
          for (int j = 0; j < (i < 6 ? 16 : 64); ++j) w.Se(j == 0 ? 8 : (j % 3) - 1);
      }
    }
  }
  w.Ue(0);
  w.Ue(c.poc_type);
  if (c.poc_type == 0) w.Ue(2);
  // Type 1 carries a flag, two signed offsets and a counted list; the count of 2 must match the
  // two values after it. Type 2 adds no fields at all.
  if (c.poc_type == 1) {
    w.Bits(0, 1);
    w.Se(-3);
    w.Se(2);
    w.Ue(2);
    w.Se(1);
    w.Se(-1);
  }
  w.Ue(1);
  w.Bits(0, 1);
  w.Ue(c.width_mbs - 1);
  w.Ue(c.height_units - 1);
  w.Bits(c.frame_mbs_only, 1);
  // Interlaced streams have one more flag here, so the reader must not look for it in frame-only
  // ones.
  if (!c.frame_mbs_only) w.Bits(0, 1);
  w.Bits(1, 1);
  // The four offsets are present only when the flag is set, so a case with all crops at 0 also
  // tests the path that skips them.
  bool crop = c.crop_left || c.crop_right || c.crop_top || c.crop_bottom;
  w.Bits(crop, 1);
  if (crop) {
    w.Ue(c.crop_left);
    w.Ue(c.crop_right);
    w.Ue(c.crop_top);
    w.Ue(c.crop_bottom);
  }
  w.Bits(0, 1);  // vui_parameters_present_flag
  return w.Nal();
}

TEST(SpsReader, SizesFromCraftedParameterSets) {
  // Sizes are macroblocks times 16 less the crop. 1080p is 68 * 16 = 1088 rows less 4 units of 2.
  // The interlaced case is 18 * 32 = 576 rows less 2 units of 4, giving 568. For 4:2:2 a vertical
  // unit is one row: 240 - 3 = 237. In the last case 16 units of 2 take all 32 rows, so no picture
  // is left and parsing must fail.
  const SpsCase cases[] = {
      {"baseline 1080p", 66, 0xC0, 0, 1, false, 0, 120, 68, true, 0, 0, 0, 4, 0, 1920, 1080},
      {"main poc type 1", 77, 0x40, 0, 1, false, 1, 40, 30, true, 0, 0, 0, 0, 0, 640, 480},
      {"high 1080p", 100, 0, 0, 1, false, 0, 120, 68, true, 0, 0, 0, 4, 0, 1920, 1080},
      {"high with scaling lists", 100, 0, 0, 1, true, 2, 40, 23, true, 0, 0, 0, 4, 0, 640, 360},
      {"high 4:4:4 crops whole pixels", 244, 0, 0, 3, true, 0, 20, 15, true, 1, 1, 0, 2, 0, 318, 238},
      {"high 4:2:2 crops rows singly", 122, 0, 0, 2, false, 0, 20, 15, true, 0, 0, 0, 3, 0, 320, 237},
      {"interlaced counts two fields", 100, 0, 0, 1, false, 0, 45, 18, false, 0, 0, 0, 2, 0, 720, 568},
      {"left and top crop applied", 77, 0, 0, 1, false, 0, 22, 18, true, 4, 0, 2, 0, 0, 344, 284},
      {"escaped bytes", 66, 0, 63, 1, false, 0, 11, 9, true, 0, 0, 0, 0, 0, 176, 144},
      {"constraint_set4 and 5 allowed", 100, 0x0C, 0, 1, false, 0, 80, 45, true, 0, 0, 0, 0, 0, 1280, 720},
      {"reserved bits refused", 66, 0x01, 0, 1, false, 0, 20, 15, true, 0, 0, 0, 0, -1, 0, 0},
      {"crop bigger than picture", 66, 0, 0, 1, false, 0, 2, 2, true, 0, 0, 0, 16, -1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto sps = MakeSps(c);
    CH264SpsReader reader;
    EXPECT_EQ(reader.Parse(sps.data(), sps.size()), c.expect_result);
    // The size is compared only after a successful parse; refused cases hold zeros as fillers.
    if (c.expect_result == 0) {
      EXPECT_EQ(reader.width(), c.expect_width);
      EXPECT_EQ(reader.height(), c.expect_height);
    }
  }
}

// Guards the "escaped bytes" case above: if the bit layout changed so that no escape arose, that
// case would still pass without testing the removal of escapes.
TEST(SpsReader, EscapedSpsNeedsTheEmulationPreventionByte) {
  auto sps = MakeSps({"", 66, 0, 63, 1, false, 0, 11, 9, true, 0, 0, 0, 0, 0, 0, 0});
  bool has_escape = false;
  for (std::size_t i = 2; i < sps.size(); ++i) has_escape |= sps[i - 2] == 0 && sps[i - 1] == 0 && sps[i] == 3;
  EXPECT_TRUE(has_escape) << "the case must exercise an emulation-prevention byte";
}

TEST(SpsReader, TruncatedParameterSetsFailWithoutReadingPastTheEnd) {
  auto sps = MakeSps({"", 100, 0, 0, 1, true, 0, 120, 68, true, 0, 0, 0, 4, 0, 0, 0});
  // The longest prefix lacks three bytes. The last byte may hold nothing but the stop bit and
  // padding, so a prefix cut closer to the end could still contain every field the reader needs.
  for (std::size_t n = 0; n + 2 < sps.size(); ++n) {
    // A heap copy of exactly n bytes, so a sanitizer build catches over-reads.
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[n ? n : 1]);
    std::copy(sps.begin(), sps.begin() + n, copy.get());
    CH264SpsReader reader;
    EXPECT_EQ(reader.Parse(copy.get(), n), -1) << n << " bytes";
  }
}

struct RealSpsCase {
  int width, height;
  const char* preset;
  int profile;
};

TEST(SpsReader, Libx264ParameterSetsGiveTheEncodedSize) {
  // Sizes that are not multiples of 16 make the encoder crop: 360x202 is coded as 368x208, and 360
  // rows as 368. The others fill whole macroblocks.
  const RealSpsCase cases[] = {
      {640, 360, "veryfast", 100}, {320, 240, "veryfast", 100}, {176, 144, "ultrafast", 66},
      {360, 202, "veryfast", 100}, {1280, 720, "ultrafast", 66},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.preset);
    EncodeOptions o;
    o.width = c.width;
    o.height = c.height;
    o.preset = c.preset;
    // A fraction of a second without audio is enough, since only the SPS is looked at.
    o.seconds = 0.1;
    o.audio = false;
    const auto& s = Encode(o);
    ASSERT_FALSE(s.sps.empty());
    // Byte 0 is the NAL header, so the profile is byte 1; the stored SPS has no start code.
    EXPECT_EQ(s.sps[1], c.profile);
    CH264SpsReader reader;
    ASSERT_EQ(reader.Parse(s.sps.data(), s.sps.size()), 0);
    EXPECT_EQ(reader.width(), static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(reader.height(), static_cast<std::uint32_t>(c.height));
  }
}

// The writer with an in-memory file, for looking at converted samples.
struct MemoryWriter {
  // Shared with the output file that the writer takes over, so a test can still look at the bytes
  // and the outcome flags.
  std::shared_ptr<MemoryFileState> state = std::make_shared<MemoryFileState>();
  CMp4FileWriter writer;
  // The default of 64x48 differs from the sizes in the crafted parameter sets, so a test can tell
  // whether a size came from here or from an SPS.
  explicit MemoryWriter(std::uint32_t width = 64, std::uint32_t height = 48) {
    Mp4TrackSetup setup;
    setup.video_width = width;
    setup.video_height = height;
    setup.video_frame_duration = 333333;
    // A fatal assertion cannot be used in a constructor, so a failed open is recorded and the test
    // goes on.
    EXPECT_EQ(writer.Open(std::make_unique<MemoryOutputFile>(state), setup), 0);
  }
  // Adds one Annex B sample; the first gets the time-base trailer.
  std::int64_t Add(std::vector<std::uint8_t> sample) {
    // The four bytes are 0x000493E0 in little-endian order, 300000, which is 30 fps times 10000.
    // The flag limits this to one trailer per helper, even if the sample is refused and the count
    // stays 0.
    if (writer.sample_count(0) == 0 && !trailer_added) {
      trailer_added = true;
      for (std::uint32_t b : {0xE0u, 0x93u, 0x04u, 0x00u}) sample.push_back(static_cast<std::uint8_t>(b));
    }
    return writer.AddSample(sample.data(), 0, sample.size());
  }
  // Record offsets count from the start of the appended media data, so this works only until the
  // file is committed, when the header is put in front and moves the bytes.
  std::vector<std::uint8_t> Written(std::size_t i) const {
    const auto& r = writer.record(0, i);
    return {state->bytes.begin() + r.offset, state->bytes.begin() + r.offset + r.size};
  }
  bool trailer_added = false;
};

std::vector<std::uint8_t> Cat(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// The four-byte form is the one the converter splits at; the tests below show that the three-byte
// form neither starts a sample nor divides a unit.
const std::vector<std::uint8_t> kStart = {0, 0, 0, 1};

TEST(AnnexBConversion, ParameterSetsAndIdrBecomeLengthPrefixedUnits) {
  MemoryWriter w;
  auto sps = MakeSps({"", 66, 0xC0, 0, 1, false, 0, 20, 15, true, 0, 0, 0, 0, 0, 0, 0});
  std::vector<std::uint8_t> pps = {0x68, 0xCE, 0x38, 0x80};
  std::vector<std::uint8_t> idr = {0x65, 0x88, 0x84, 0x00, 0x33, 0x10};
  // Each four-byte start code becomes a four-byte length, hence 12 for three units. The time-base
  // trailer is not part of the written size.
  ASSERT_EQ(w.Add(Cat({kStart, sps, kStart, pps, kStart, idr})), std::int64_t(12 + sps.size() + 4 + 6));
  EXPECT_EQ(w.writer.video_time_base(), 300000u);  // the trailer
  EXPECT_EQ(w.writer.record(0, 0).sync, 1);
  // Big-endian length prefix with the upper two bytes fixed at 0, enough for units below 65536
  // bytes.
  auto len = [](std::size_t n) {
    return std::vector<std::uint8_t>{0, 0, static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
  };
  EXPECT_EQ(w.Written(0), Cat({len(sps.size()), sps, len(4), pps, len(6), idr}));
  // The SPS replaced the media type's size.
  EXPECT_EQ(w.writer.video_width(), 320u);
  EXPECT_EQ(w.writer.video_height(), 240u);
}

TEST(AnnexBConversion, SyncSamplesAreThoseWithAnIdrSlice) {
  MemoryWriter w;
  w.Add(Cat({kStart, {0x65, 1, 2, 3}}));
  w.Add(Cat({kStart, {0x41, 1, 2, 3}}));
  // The unit type is the low five bits of the first byte: 0x65 is 5, an IDR slice, 0x41 is 1,
  // another slice, and 0x06 is 6, an SEI message. A leading SEI must not make the sample a sync
  // point.
  w.Add(Cat({kStart, {0x06, 5, 5}, kStart, {0x41, 9, 9}}));
  EXPECT_EQ(w.writer.record(0, 0).sync, 1);
  EXPECT_EQ(w.writer.record(0, 1).sync, 0);
  EXPECT_EQ(w.writer.record(0, 2).sync, 0);
}

TEST(AnnexBConversion, ThreeByteCodesInsideAUnitDoNotSplitIt) {
  MemoryWriter w;
  w.Add(Cat({kStart, {0x41, 0, 0, 1, 7, 7}}));
  EXPECT_EQ(w.Written(0), (std::vector<std::uint8_t>{0, 0, 0, 6, 0x41, 0, 0, 1, 7, 7}));
}

TEST(AnnexBConversion, SampleWithoutLeadingStartCodeIsNotWritten) {
  MemoryWriter w;
  // A valid first sample takes up the trailer, so the two below can be refused only for their
  // missing four-byte start code.
  w.Add(Cat({kStart, {0x65, 1}}));
  EXPECT_EQ(w.Add({0x41, 1, 2, 3, 4, 5}), 0);
  EXPECT_EQ(w.Add({0, 0, 1, 0x41, 1, 2}), 0);
  EXPECT_EQ(w.writer.sample_count(0), 1u);
}

TEST(AnnexBConversion, OnlyTheFirstSpsAndPpsAreKept) {
  MemoryWriter w;
  auto first = MakeSps({"", 66, 0, 0, 1, false, 0, 20, 15, true, 0, 0, 0, 0, 0, 0, 0});
  auto second = MakeSps({"", 66, 0, 0, 1, false, 0, 40, 30, true, 0, 0, 0, 0, 0, 0, 0});
  w.Add(Cat({kStart, first, kStart, {0x68, 0xAA}, kStart, {0x65, 1}}));
  w.Add(Cat({kStart, second, kStart, {0x68, 0xBB}, kStart, {0x65, 2}}));
  // 320 is the first SPS's width; the second would have given 640.
  EXPECT_EQ(w.writer.video_width(), 320u);
  auto header = w.writer.BuildHeader(666666, 0, false);
  std::string h(header.begin(), header.end());
  auto at = h.find("avcC");
  ASSERT_NE(at, std::string::npos);
  // The match is on the type field, so the box starts four bytes earlier. Its size is 15 fixed
  // bytes (8 of box header, 6 up to the SPS count, 1 for the PPS count), then the SPS and the
  // two-byte PPS, each behind a two-byte length.
  std::vector<std::uint8_t> avcc(header.begin() + at - 4, header.begin() + at - 4 + 15 + 2 + first.size() + 2 + 2);
  EXPECT_EQ(avcc[3], 15 + 2 + first.size() + 2 + 2);
  EXPECT_EQ(avcc[8], 1);   // version
  EXPECT_EQ(avcc[9], 66);  // profile
  // Six reserved one bits and the value 3, meaning NAL lengths of four bytes, which matches the
  // prefixes in the samples.
  EXPECT_EQ(avcc[12], 0xFF);
  // Three reserved one bits and an SPS count of 1. The two-byte SPS length follows, so the SPS
  // itself starts at byte 16.
  EXPECT_EQ(avcc[13], 0xE1);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), avcc.begin() + 16));
  std::size_t pps_at = 16 + first.size();
  EXPECT_EQ(avcc[pps_at], 1);
  EXPECT_EQ(avcc[pps_at + 3], 0x68);
  EXPECT_EQ(avcc[pps_at + 4], 0xAA);
}

TEST(AnnexBConversion, AvcCWithoutParameterSetsIsFifteenBytes) {
  MemoryWriter w;
  w.Add(Cat({kStart, {0x65, 1, 2}}));
  auto header = w.writer.BuildHeader(333333, 0, false);
  std::string h(header.begin(), header.end());
  auto at = h.find("avcC");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(header[at - 1], 15);
  // Counted from the type field, +9 is the SPS count and +10 the PPS count. 0xE0 is the reserved
  // bits with a count of 0.
  EXPECT_EQ(header[at + 9], 0xE0);
  EXPECT_EQ(header[at + 10], 0);
  // Width and height stay as the media type gave them.
  EXPECT_EQ(w.writer.video_width(), 64u);
}

// Start codes with nothing between them, or one at the very end, mark no NAL
// unit: the converted sample holds no unit of length 0.
TEST(AnnexBConversion, AdjacentAndTrailingStartCodesGiveNoEmptyUnit) {
  MemoryWriter w;
  auto sps = MakeSps({"", 66, 0xC0, 0, 1, false, 0, 20, 15, true, 0, 0, 0, 0, 0, 0, 0});
  std::vector<std::uint8_t> pps = {0x68, 0xCE, 0x38, 0x80};
  std::vector<std::uint8_t> idr = {0x65, 0x88, 0x84, 0x00, 0x33, 0x10};
  auto len = [](std::size_t n) {
    return std::vector<std::uint8_t>{0, 0, static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
  };
  const auto expected = Cat({len(sps.size()), sps, len(4), pps, len(6), idr});
  // The helper puts the time-base trailer behind the last start code. The writer has to take it
  // off before splitting, or those four bytes would count as one more unit.
  ASSERT_EQ(w.Add(Cat({kStart, kStart, sps, kStart, kStart, kStart, pps, kStart, idr, kStart})),
            std::int64_t(expected.size()));
  EXPECT_EQ(w.Written(0), expected);
  EXPECT_EQ(w.writer.record(0, 0).size, expected.size());
  EXPECT_EQ(w.writer.record(0, 0).sync, 1);
  EXPECT_EQ(w.writer.video_width(), 320u) << "the SPS was found behind the doubled start code";
  // A sample of start codes only holds no unit at all: not written.
  EXPECT_EQ(w.Add(Cat({kStart, kStart, kStart})), 0);
  EXPECT_EQ(w.writer.sample_count(0), 1u);
  // The next sample lands right behind the first.
  ASSERT_EQ(w.Add(Cat({kStart, {0x41, 7}, kStart})), 6);
  EXPECT_EQ(w.writer.record(0, 1).offset, expected.size());
  EXPECT_EQ(w.Written(1), (std::vector<std::uint8_t>{0, 0, 0, 2, 0x41, 7}));
}

// An SPS or PPS longer than the store is refused whole, never cut; one that
// fits later in the stream is kept.
TEST(AnnexBConversion, ParameterSetLongerThanTheStoreIsRefusedNotCut) {
  MemoryWriter w(200, 100);
  auto sps = MakeSps({"", 66, 0xC0, 0, 1, false, 0, 20, 15, true, 0, 0, 0, 0, 0, 0, 0});
  std::vector<std::uint8_t> long_sps = sps;
  // One byte over the limit, and beginning with a complete SPS for 320x240. Had it been cut to
  // fit, it would still parse and change the width, which is how the check for 200 tells refusal
  // from cutting.
  long_sps.resize(CMp4FileWriter::kMaxParameterSet + 1, 0x55);
  std::vector<std::uint8_t> long_pps(CMp4FileWriter::kMaxParameterSet + 1, 0x66);
  long_pps[0] = 0x68;
  w.Add(Cat({kStart, long_sps, kStart, long_pps, kStart, {0x65, 1}}));
  EXPECT_EQ(w.writer.video_width(), 200u) << "a refused SPS gives no size";
  // Builds the header anew on each call, since the stored parameter sets change between the two
  // calls. Returns the SPS count byte and the box size from the low two bytes of its big-endian
  // field.
  auto avcc_counts = [&] {
    auto header = w.writer.BuildHeader(666666, 0, false);
    std::string h(header.begin(), header.end());
    auto at = h.find("avcC");
    EXPECT_NE(at, std::string::npos);
    return std::make_pair(int(header[at + 9]), header[at - 1] + 256 * header[at - 2]);
  };
  auto [count, size] = avcc_counts();
  EXPECT_EQ(count, 0xE0) << "no SPS stored";
  EXPECT_EQ(size, 15);
  w.Add(Cat({kStart, sps, kStart, {0x68, 0xAA}, kStart, {0x65, 2}}));
  std::tie(count, size) = avcc_counts();
  EXPECT_EQ(count, 0xE1);
  EXPECT_EQ(size, int(15 + 2 + sps.size() + 2 + 2));
  EXPECT_EQ(w.writer.video_width(), 320u);
}

// Video that no decoder could read (no SPS, or no PPS) is not written as a
// finished file.
TEST(AnnexBConversion, VideoWithoutSpsOrPpsFailsTheFile) {
  auto sps = MakeSps({"", 66, 0xC0, 0, 1, false, 0, 20, 15, true, 0, 0, 0, 0, 0, 0, 0});
  const std::vector<std::uint8_t> pps = {0x68, 0xCE, 0x38, 0x80}, idr = {0x65, 0x88, 0x84, 0x00};
  struct Case {
    const char* name;
    std::vector<std::uint8_t> sample;
    int finish;
  } cases[] = {
      {"neither", Cat({kStart, idr}), -1},
      {"no PPS", Cat({kStart, sps, kStart, idr}), -1},
      {"no SPS", Cat({kStart, pps, kStart, idr}), -1},
      {"both", Cat({kStart, sps, kStart, pps, kStart, idr}), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh writer for each case, because parameter sets stay stored once they are found.
    MemoryWriter w;
    // The sample itself is accepted in every case; the missing set shows only when the file is
    // finished.
    ASSERT_GT(w.Add(c.sample), 0);
    EXPECT_EQ(w.writer.Finish(333333, 0), c.finish);
    EXPECT_EQ(w.state->committed, c.finish == 0);
    EXPECT_EQ(w.state->abandoned, c.finish != 0);
  }
}

TEST(AnnexBConversion, ParameterSetsFailingToParseAreStillStored) {
  MemoryWriter w(200, 100);
  // The low two constraint bits are reserved and must be 0, so the reader refuses this SPS. It is
  // stored all the same, and the picture size stays that of the media type.
  auto bad = MakeSps({"", 66, 0x03, 0, 1, false, 0, 20, 15, true, 0, 0, 0, 0, 0, 0, 0});
  w.Add(Cat({kStart, bad, kStart, {0x68, 0xAA}, kStart, {0x65, 1}}));
  EXPECT_EQ(w.writer.video_width(), 200u);
  EXPECT_EQ(w.writer.video_height(), 100u);
  auto header = w.writer.BuildHeader(333333, 0, false);
  std::string h(header.begin(), header.end());
  auto at = h.find("avcC");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(header[at + 9], 0xE1);
}

}  // namespace
}  // namespace boxwright::test

namespace boxwright::test {
namespace {

TEST(TimeBase, FromTheFirstSampleElseFromTheFrameDuration) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> trailer;
    std::int64_t frame_duration;
    std::uint32_t expect;
  };
  // The first trailer is 0x000492B4, 299700. The second reads as 50, so the rate comes from the
  // frame duration: 10000000 / 400000 = 25 fps, times 10000. With neither to go by, 30 fps is
  // taken.
  const Case cases[] = {
      {"trailer 29.97 fps", {0xB4, 0x92, 0x04, 0x00}, 400000, 299700},
      {"trailer too small: 25 fps from the media type", {50, 0, 0, 0}, 400000, 250000},
      {"no usable trailer, no frame duration: 30 fps", {0, 0, 0, 0}, 0, 300000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto state = std::make_shared<MemoryFileState>();
    CMp4FileWriter writer;
    Mp4TrackSetup setup;
    setup.video_width = 64;
    setup.video_height = 48;
    setup.video_frame_duration = c.frame_duration;
    ASSERT_EQ(writer.Open(std::make_unique<MemoryOutputFile>(state), setup), 0);
    std::vector<std::uint8_t> sample = {0, 0, 0, 1, 0x65, 1, 2};
    sample.insert(sample.end(), c.trailer.begin(), c.trailer.end());
    // Four length bytes and three of payload: the last four bytes are removed even when their
    // value is not used as the time base.
    EXPECT_EQ(writer.AddSample(sample.data(), 0, sample.size()), 7);
    EXPECT_EQ(writer.video_time_base(), c.expect);
  }
}

// A first sample without the trailer ends in its frame's last bytes, which
// read as an impossible rate: refused whole, and the next sample that
// carries the trailer is taken as the first.
TEST(TimeBase, FirstSampleWithoutTheTrailerIsRefused) {
  MemoryWriter w;  // frames of 333333 x 100 ns: 30 fps when no trailer says otherwise
  // The last four bytes, 84 21 43 80, read as 0x80432184, over two billion and far above the
  // limit. They are passed straight to the writer because the helper would add a valid trailer.
  std::vector<std::uint8_t> untimed = {0, 0, 0, 1, 0x65, 0x88, 0x84, 0x21, 0x43, 0x80};
  EXPECT_EQ(w.writer.AddSample(untimed.data(), 0, untimed.size()), 0);
  EXPECT_EQ(w.writer.sample_count(0), 0u);
  EXPECT_EQ(w.writer.video_time_base(), 300000u);
  std::vector<std::uint8_t> timed = {0, 0, 0, 1, 0x65, 0x88, 0x84, 0x21, 0x43, 0x80, 0xB4, 0x92, 0x04, 0x00};
  EXPECT_EQ(w.writer.AddSample(timed.data(), 0, timed.size()), 10);
  EXPECT_EQ(w.writer.video_time_base(), 299700u);
  // The highest believable rate is still a trailer.
  MemoryWriter fast;
  // 0x00989680 is 10000000, or 1000 fps times 10000, exactly the limit, so the limit itself is
  // still accepted.
  std::vector<std::uint8_t> thousand = {0, 0, 0, 1, 0x65, 1, 2, 0x80, 0x96, 0x98, 0x00};
  EXPECT_EQ(fast.writer.AddSample(thousand.data(), 0, thousand.size()), 7);
  EXPECT_EQ(fast.writer.video_time_base(), CMp4FileWriter::kMaxTimeBase);
}

TEST(TimeBase, FirstSampleNoLongerThanTheTrailerIsNotWritten) {
  auto state = std::make_shared<MemoryFileState>();
  CMp4FileWriter writer;
  Mp4TrackSetup setup;
  setup.video_width = 64;
  setup.video_height = 48;
  ASSERT_EQ(writer.Open(std::make_unique<MemoryOutputFile>(state), setup), 0);
  // Exactly as long as the trailer, so no frame data would remain once it is taken off.
  std::vector<std::uint8_t> tiny = {1, 2, 3, 4};
  EXPECT_EQ(writer.AddSample(tiny.data(), 0, tiny.size()), 0);
  EXPECT_EQ(writer.sample_count(0), 0u);
}

}  // namespace
}  // namespace boxwright::test
