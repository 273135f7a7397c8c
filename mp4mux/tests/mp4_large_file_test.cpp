// Files beyond 4 GiB: 64-bit chunk offsets and mdat size. The media data goes
// to a synthetic output that remembers where each sample went instead of
// storing 4 GiB, and regenerates the bytes when the box reader asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "encoded_streams.h"
#include "mp4_box_dump.h"
#include "mp4mux/core/mp4_file_writer.h"

namespace boxwright::test {
namespace {

constexpr std::size_t kFillerSize = 65535;  // largest frame the encoder layout can describe

// What the synthetic output holds; it outlives the writer, which drops its
// output when the file is finished.
class SyntheticOutput {
 public:
  struct Extent {
    std::uint64_t length;
    std::vector<std::uint8_t> bytes;  // empty: a filler frame, byte value fill
    std::uint8_t fill;
  };
  bool Append(const std::uint8_t* data, std::size_t length) {
    Extent e{length, {}, data[0]};
    if (length != kFillerSize) e.bytes.assign(data, data + length);
    extents_.emplace(media_, std::move(e));
    media_ += length;
    return true;
  }
  bool PrependAndCommit(const std::uint8_t* header, std::size_t length) {
    header_.assign(header, header + length);
    return true;
  }

  std::uint64_t size() const { return header_.size() + media_; }
  bool Read(std::uint64_t offset, std::uint8_t* out, std::size_t length) const {
    while (length > 0) {
      if (offset < header_.size()) {
        std::size_t n = std::min<std::uint64_t>(length, header_.size() - offset);
        std::memcpy(out, header_.data() + offset, n);
        offset += n, out += n, length -= n;
        continue;
      }
      std::uint64_t media = offset - header_.size();
      auto it = extents_.upper_bound(media);
      if (it == extents_.begin()) return false;
      --it;
      std::uint64_t within = media - it->first;
      if (within >= it->second.length) return false;
      std::size_t n = std::min<std::uint64_t>(length, it->second.length - within);
      if (it->second.bytes.empty())
        std::memset(out, it->second.fill, n);
      else
        std::memcpy(out, it->second.bytes.data() + within, n);
      offset += n, out += n, length -= n;
    }
    return true;
  }

 private:
  std::vector<std::uint8_t> header_;
  std::map<std::uint64_t, Extent> extents_;
  std::uint64_t media_ = 0;
};

class SyntheticOutputFile final : public Mp4OutputFile {
 public:
  explicit SyntheticOutputFile(std::shared_ptr<SyntheticOutput> out) : out_(std::move(out)) {}
  bool Append(const std::uint8_t* data, std::size_t length) override { return out_->Append(data, length); }
  bool PrependAndCommit(const std::uint8_t* header, std::size_t length) override {
    return out_->PrependAndCommit(header, length);
  }
  void Abandon() override {}

 private:
  std::shared_ptr<SyntheticOutput> out_;
};

void LoadSynthetic(Mp4Dump& dump, const std::shared_ptr<SyntheticOutput>& out) {
  std::string err;
  ASSERT_TRUE(dump.Load([&](std::uint64_t offset, std::uint8_t* buf, std::size_t n) { return out->Read(offset, buf, n); },
                        out->size(), &err))
      << err;
}

const EncodedStreams& SmallVideo() {
  EncodeOptions o;
  o.seconds = 0.5;
  o.audio = false;
  return Encode(o);
}

// A writer for 320x240 video (and 48 kHz stereo audio) into a synthetic output.
std::shared_ptr<SyntheticOutput> OpenSynthetic(CMp4FileWriter& writer, bool audio) {
  auto out = std::make_shared<SyntheticOutput>();
  Mp4TrackSetup setup;
  setup.video_width = 320;
  setup.video_height = 240;
  if (audio) {
    setup.audio_object_type = 2;
    setup.audio_sample_rate = 48000;
    setup.audio_channels = 2;
    setup.audio_bytes_per_sample = 2;
  }
  EXPECT_EQ(writer.Open(std::make_unique<SyntheticOutputFile>(out), setup), 0);
  return out;
}

TEST(Mp4LargeFile, BeyondFourGibUsesSixtyFourBitOffsets) {
  const auto& s = SmallVideo();
  CMp4FileWriter writer;
  auto out = OpenSynthetic(writer, true);

  // Half the video, 4.3 GB of audio filler, then the rest of the video: the
  // later video samples lie beyond 4 GiB.
  auto add_video = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      auto data = s.video[i].data;
      ASSERT_GT(writer.AddSample(data.data(), 0, data.size()), 0);
    }
  };
  add_video(0, s.video.size() / 2);
  std::vector<std::uint8_t> filler(kFillerSize);
  const std::size_t filler_frames = 0x100000000ull / kFillerSize + 1000;
  for (std::size_t i = 0; i < filler_frames; ++i) {
    std::fill(filler.begin(), filler.end(), static_cast<std::uint8_t>(i));
    ASSERT_EQ(writer.AddSample(filler.data(), 1, filler.size()), std::int64_t(kFillerSize));
  }
  add_video(s.video.size() / 2, s.video.size());
  const std::uint64_t media = writer.media_length();
  ASSERT_GT(media, 0x100000000ull);
  ASSERT_EQ(writer.Finish(s.video_end(), static_cast<std::int64_t>(filler_frames) * 1024 * 10000000 / 48000), 0);

  Mp4Dump dump;
  LoadSynthetic(dump, out);
  if (HasFatalFailure()) return;
  EXPECT_EQ(dump.TopLevelTypes(), (std::vector<std::string>{"ftyp", "moov", "wide", "mdat"}));
  const Box* mdat = dump.mdat();
  ASSERT_NE(mdat, nullptr);
  EXPECT_EQ(mdat->header_size, 16u);
  EXPECT_EQ(mdat->size, media + 16);
  EXPECT_EQ(mdat->offset + mdat->size, out->size());
  for (const auto& t : dump.tracks()) {
    EXPECT_TRUE(t.large_offsets) << t.handler;
    EXPECT_EQ(dump.Find("moov/trak/mdia/minf/stbl/stco"), nullptr);
  }
  const TrackTables* a = dump.Track("soun");
  const TrackTables* v = dump.Track("vide");
  ASSERT_TRUE(a && v);
  ASSERT_EQ(a->offsets.size(), filler_frames);
  EXPECT_GT(v->offsets.back(), 0x100000000ull);
  // Every offset points at its sample: the filler frames by their fill byte,
  // the video samples by whole NAL units (checked by the box reader).
  for (std::size_t i = 0; i < filler_frames; i += 997) {
    auto bytes = dump.Read(a->offsets[i], 2);
    ASSERT_EQ(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], static_cast<std::uint8_t>(i)) << "audio frame " << i;
  }
  EXPECT_EQ(dump.CheckChunkOffsets(), "");
}

TEST(Mp4LargeFile, BelowFourGibKeepsThirtyTwoBitOffsets) {
  const auto& s = SmallVideo();
  CMp4FileWriter writer;
  auto out = OpenSynthetic(writer, false);
  for (const auto& sample : s.video) {
    auto data = sample.data;
    writer.AddSample(data.data(), 0, data.size());
  }
  ASSERT_EQ(writer.Finish(s.video_end(), 0), 0);
  Mp4Dump dump;
  LoadSynthetic(dump, out);
  if (HasFatalFailure()) return;
  EXPECT_NE(dump.Find("moov/trak/mdia/minf/stbl/stco"), nullptr);
  EXPECT_EQ(dump.mdat()->header_size, 8u);
  EXPECT_EQ(dump.CheckChunkOffsets(), "");
}

}  // namespace
}  // namespace boxwright::test
