// The boxes of the file header, appended to the header buffer in file order.
// All values are big-endian.
#include <cstring>

#include "mp4_file_writer.h"

namespace boxwright {
namespace {
// Serialises the index that describes the recorded samples into header_, after BuildHeader has
// worked out durations, time scales, bit rates and the offset width. The Put helpers append bytes,
// while BeginBox and EndBox bracket each box so that its size can be filled in once its content is
// known. WriteMoov nests the track boxes, whose sample tables come from records_. Chunk offsets
// depend on the finished header's length, so WriteStco leaves zeros and notes their position in
// chunk_offsets_at_ for BuildHeader to patch.
constexpr std::uint32_t kMatrix[9] = {0x00010000, 0, 0, 0, 0x00010000, 0, 0, 0, 0x40000000};
// This text and the next must be exactly 24 characters long, because WriteUdta writes that fixed
// length for both.
constexpr char kRequirement[] = "QuickTime 6.0 or greater";
constexpr char kEncoderName[] = "Varnoth X264,FAAC MP4MUX";
}  // namespace

// Grows by at least 1 MiB at a time, so byte-wise appends rarely reallocate. Reserving from the
// capacity, not the size, always leaves room for more bytes.
void CMp4FileWriter::GrowHeaderBuffer(std::size_t more) {
  if (header_.capacity() - header_.size() < more) header_.reserve(header_.capacity() + std::max<std::size_t>(more, 0x100000));
}

// Keeps only the low byte of v; the wider writers rely on this and shift without masking.
void CMp4FileWriter::PutU8(std::uint32_t v) {
  GrowHeaderBuffer(1);
  header_.push_back(static_cast<std::uint8_t>(v));
}
void CMp4FileWriter::PutU16(std::uint32_t v) {
  PutU8(v >> 8);
  PutU8(v);
}
void CMp4FileWriter::PutU24(std::uint32_t v) {
  PutU8(v >> 16);
  PutU16(v);
}
void CMp4FileWriter::PutU32(std::uint32_t v) {
  PutU16(v >> 16);
  PutU16(v);
}
void CMp4FileWriter::PutU64(std::uint64_t v) {
  PutU32(static_cast<std::uint32_t>(v >> 32));
  PutU32(static_cast<std::uint32_t>(v));
}
void CMp4FileWriter::PutBytes(const void* data, std::size_t length) {
  GrowHeaderBuffer(length);
  const auto* p = static_cast<const std::uint8_t*>(data);
  header_.insert(header_.end(), p, p + length);
}
void CMp4FileWriter::PutType(const char* type) { PutBytes(type, 4); }

// Returns an offset rather than a pointer, since later appends may move the buffer. Pass it to
// EndBox once the content is written.
std::size_t CMp4FileWriter::BeginBox(const char* type) {
  std::size_t start = header_.size();
  PutU32(0);  // patched by EndBox
  PutType(type);
  return start;
}

// The size runs from the box's start to the buffer's current end and includes the 8 header bytes,
// so nested boxes must be closed innermost first. ftyp, with 12 bytes of content, gets 20.
std::uint32_t CMp4FileWriter::EndBox(std::size_t start) {
  auto size = static_cast<std::uint32_t>(header_.size() - start);
  PatchU32(start, size);
  return size;
}

// Overwrites bytes already in the buffer and never extends it; position + 4 must not pass the end.
void CMp4FileWriter::PatchU32(std::size_t position, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) header_[position + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}
void CMp4FileWriter::PatchU64(std::size_t position, std::uint64_t value) {
  PatchU32(position, static_cast<std::uint32_t>(value >> 32));
  PatchU32(position + 4, static_cast<std::uint32_t>(value));
}

std::uint32_t CMp4FileWriter::WriteFtyp() {
  auto start = BeginBox("ftyp");
  PutType("isom");
  PutU32(512);
  PutType("mp41");
  return EndBox(start);
}

// Audio goes first, matching the track IDs: audio is 1, and video is 2 or, without audio, 1.
std::uint32_t CMp4FileWriter::WriteMoov() {
  auto start = BeginBox("moov");
  WriteMvhd();
  if (has_audio_) WriteAudioTrak();
  if (has_video_) WriteVideoTrak();
  WriteUdta();
  return EndBox(start);
}

std::uint32_t CMp4FileWriter::WriteMvhd() {
  auto start = BeginBox("mvhd");
  std::uint32_t now = Mp4Time();
  PutU32(0);
  PutU32(now);
  PutU32(now);
  // The movie time scale is 1000, which is why the durations here, in tkhd and in the edit list
  // are milliseconds.
  PutU32(1000);
  PutU32(std::max(video_duration_ms_, audio_duration_ms_));
  PutU32(0x00010000);
  PutU16(0x0100);
  PutU16(0);
  PutU32(0);
  PutU32(0);
  for (auto m : kMatrix) PutU32(m);
  for (int i = 0; i < 6; ++i) PutU32(0);
  // The next free track ID: with two tracks, IDs 1 and 2 are taken and this is 3.
  PutU32(track_count_ + 1);
  return EndBox(start);
}

std::uint32_t CMp4FileWriter::WriteAudioTrak() {
  auto trak = BeginBox("trak");
  WriteTkhd(1, audio_duration_ms_, false);
  WriteEdts(audio_duration_ms_, audio_lead_);
  auto mdia = BeginBox("mdia");
  // Media time counts in audio samples here, unlike the milliseconds in tkhd and the edit.
  WriteMdhd(sample_rate_, audio_media_duration_);
  WriteHdlr(false);
  auto minf = BeginBox("minf");
  WriteSmhd();
  WriteDinf();
  WriteStbl(kAudioTrack);
  EndBox(minf);
  EndBox(mdia);
  return EndBox(trak);
}

std::uint32_t CMp4FileWriter::WriteVideoTrak() {
  auto trak = BeginBox("trak");
  WriteTkhd(has_audio_ ? 2 : 1, video_duration_ms_, true);
  WriteEdts(video_duration_ms_);
  auto mdia = BeginBox("mdia");
  WriteMdhd(video_media_scale_, video_media_duration_);
  WriteHdlr(true);
  auto minf = BeginBox("minf");
  WriteVmhd();
  WriteDinf();
  WriteStbl(kVideoTrack);
  EndBox(minf);
  EndBox(mdia);
  return EndBox(trak);
}

std::uint32_t CMp4FileWriter::WriteTkhd(std::uint32_t track_id, std::uint32_t duration_ms, bool video) {
  auto start = BeginBox("tkhd");
  std::uint32_t now = Mp4Time();
  PutU32(15);  // enabled, in movie, in preview, in poster
  PutU32(now);
  PutU32(now);
  PutU32(track_id);
  PutU32(0);
  PutU32(duration_ms);
  PutU32(0);
  PutU32(0);
  PutU16(0);
  PutU16(0);
  PutU16(video ? 0 : 0x0100);
  PutU16(0);
  for (auto m : kMatrix) PutU32(m);
  // Sizes are 16.16 fixed point: a width of 1920 becomes 0x07800000.
  PutU32(video ? video_width_ << 16 : 0);
  PutU32(video ? video_height_ << 16 : 0);
  return EndBox(start);
}

// Writes a single edit mixing two clocks: duration_ms uses the movie scale, media_time the track's
// own. An audio lead of 1024 at 48000 Hz therefore skips about 21.3 ms of media.
std::uint32_t CMp4FileWriter::WriteEdts(std::uint32_t duration_ms, std::uint32_t media_time) {
  auto edts = BeginBox("edts");
  auto elst = BeginBox("elst");
  PutU32(0);
  PutU32(1);
  PutU32(duration_ms);
  PutU32(media_time);
  PutU16(1);
  PutU16(0);
  EndBox(elst);
  return EndBox(edts);
}

std::uint32_t CMp4FileWriter::WriteMdhd(std::uint32_t time_scale, std::uint32_t duration) {
  auto start = BeginBox("mdhd");
  std::uint32_t now = Mp4Time();
  PutU32(0);
  PutU32(now);
  PutU32(now);
  PutU32(time_scale);
  PutU32(duration);
  PutU16(0);
  PutU16(0);
  return EndBox(start);
}

std::uint32_t CMp4FileWriter::WriteHdlr(bool video) {
  auto start = BeginBox("hdlr");
  PutU32(0);
  PutU32(0);
  PutType(video ? "vide" : "soun");
  PutU32(0);
  PutU32(0);
  PutU32(0);
  // The name is a counted string; both names are 12 characters long, so one length serves either.
  PutU8(12);
  PutBytes(video ? "VideoHandler" : "SoundHandler", 12);
  return EndBox(start);
}

std::uint32_t CMp4FileWriter::WriteVmhd() {
  auto start = BeginBox("vmhd");
  PutU32(1);
  PutU16(0);
  PutU16(0);
  PutU16(0);
  PutU16(0);
  return EndBox(start);
}

std::uint32_t CMp4FileWriter::WriteSmhd() {
  auto start = BeginBox("smhd");
  PutU32(0);
  PutU16(0);
  PutU16(0);
  return EndBox(start);
}

std::uint32_t CMp4FileWriter::WriteDinf() {
  auto start = BeginBox("dinf");
  WriteDref();
  return EndBox(start);
}

std::uint32_t CMp4FileWriter::WriteDref() {
  auto start = BeginBox("dref");
  PutU32(0);
  PutU32(1);
  WriteUrl();
  return EndBox(start);
}

std::uint32_t CMp4FileWriter::WriteUrl() {
  auto start = BeginBox("url ");
  PutU32(1);  // the data is in this file
  return EndBox(start);
}

std::uint32_t CMp4FileWriter::WriteStbl(int track) {
  auto start = BeginBox("stbl");
  WriteStsd(track);
  WriteStts(track);
  // Without an stss box every sample counts as a sync sample, which is right for audio but not for
  // video.
  if (track == kVideoTrack) WriteStss();
  WriteStsc(track);
  WriteStsz(track);
  WriteStco(track);
  return EndBox(start);
}

std::uint32_t CMp4FileWriter::WriteStsd(int track) {
  auto start = BeginBox("stsd");
  PutU32(0);
  PutU32(1);
  if (track == kVideoTrack)
    WriteAvc1();
  else
    WriteMp4a();
  return EndBox(start);
}

std::uint32_t CMp4FileWriter::WriteAvc1() {
  auto start = BeginBox("avc1");
  for (int i = 0; i < 6; ++i) PutU8(0);
  // Data reference index 1 points at the only dref entry, the one from WriteUrl.
  PutU16(1);
  PutU16(0);
  PutU16(0);
  PutU32(0);
  PutU32(0);
  PutU32(0);
  PutU16(video_width_);
  PutU16(video_height_);
  PutU32(0x00480000);
  PutU32(0x00480000);
  PutU32(0);
  PutU16(1);
  // A fixed 32-byte field: a length byte, five characters, and zeros supplied by the initialiser.
  std::uint8_t compressor[32] = {5, 'H', '.', '2', '6', '4'};
  PutBytes(compressor, sizeof compressor);
  PutU16(0x0018);
  PutU16(0xFFFF);
  WriteAvcC();
  return EndBox(start);
}

std::uint32_t CMp4FileWriter::WriteMp4a() {
  auto start = BeginBox("mp4a");
  for (int i = 0; i < 6; ++i) PutU8(0);
  PutU16(1);
  for (int i = 0; i < 8; ++i) PutU8(0);
  PutU16(channels_);
  PutU16(bytes_per_sample_ * 8);
  PutU16(0xFFFE);
  PutU16(0);
  // The integer half of a 16.16 rate, which cannot hold more than 65535. A 96000 Hz track gets 0
  // here and keeps its rate in the mdhd time scale.
  PutU16(sample_rate_ > 0xFFFF ? 0 : sample_rate_);
  PutU16(0);
  WriteEsds();
  return EndBox(start);
}

std::uint32_t CMp4FileWriter::WriteEsds() {
  auto start = BeginBox("esds");
  PutU32(0);
  PutU8(0x03);
  // Descriptor lengths are fixed by hand: 25 is 3 bytes of ID and flags, 19 for the decoder config
  // with its tag and length, and 3 for the last descriptor. Adding a byte inside means raising
  // each enclosing length.
  PutU8(25);
  PutU16(1);
  PutU8(0x1F);
  PutU8(0x04);
  // 13 bytes of fields plus the 4-byte nested descriptor holding the audio config.
  PutU8(17);
  PutU8(0x40);
  PutU8(0x15);
  PutU24(0x100000);
  PutU32(max_bit_rate_);
  PutU32(avg_bit_rate_);
  PutU8(0x05);
  PutU8(2);
  // Packs five bits of object type, four of rate index and four of channels. Type 2 at 48000 Hz
  // (index 3) in stereo gives 0x1000 + 0x180 + 0x10 = 0x1190.
  PutU16((audio_object_type_ << 11) | (AacSampleRateIndex(sample_rate_) << 7) | (channels_ << 3));
  PutU8(0x06);
  PutU8(1);
  PutU8(0x02);
  return EndBox(start);
}

std::uint32_t CMp4FileWriter::WriteStts(int track) {
  auto start = BeginBox("stts");
  // BuildHeader sums these same runs to check the media duration, so both must use the same
  // inputs. 1000 audio samples at 48000 Hz give four runs: 1, 624, 1 and 374 samples.
  auto runs = SttsRuns(static_cast<std::uint32_t>(records_[track].size()), track == kVideoTrack, sample_rate_,
                       video_sample_delta_);
  PutU32(0);
  PutU32(static_cast<std::uint32_t>(runs.size()));
  for (auto [count, delta] : runs) {
    PutU32(count);
    PutU32(delta);
  }
  return EndBox(start);
}

std::uint32_t CMp4FileWriter::WriteStss() {
  auto start = BeginBox("stss");
  const auto& records = records_[kVideoTrack];
  std::uint32_t count = 0;
  // Counted in a first pass because the count precedes the entries.
  for (const auto& r : records) count += r.sync ? 1 : 0;
  PutU32(0);
  PutU32(count);
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].sync) PutU32(static_cast<std::uint32_t>(i + 1));
  return EndBox(start);
}

std::uint32_t CMp4FileWriter::WriteStsc(int track) {
  auto start = BeginBox("stsc");
  PutU32(0);
  // An audio track may have received no samples; its table then has no entries. Otherwise one
  // entry covers all chunks.
  if (records_[track].empty()) {
    PutU32(0);
  } else {
    PutU32(1);
    PutU32(1);  // every sample is its own chunk
    PutU32(1);
    PutU32(1);
  }
  return EndBox(start);
}

std::uint32_t CMp4FileWriter::WriteStsz(int track) {
  auto start = BeginBox("stsz");
  PutU32(0);
  // A common size of 0 means that individual sizes follow.
  PutU32(0);
  PutU32(static_cast<std::uint32_t>(records_[track].size()));
  for (const auto& r : records_[track]) PutU32(r.size);
  return EndBox(start);
}

std::uint32_t CMp4FileWriter::WriteStco(int track) {
  auto start = BeginBox(large_offsets_ ? "co64" : "stco");
  PutU32(0);
  PutU32(static_cast<std::uint32_t>(records_[track].size()));
  // Must be taken before the placeholders are added, as BuildHeader patches from here, one entry
  // per sample in record order.
  chunk_offsets_at_[track] = header_.size();
  // Placeholders: the real offsets are known once the header is complete.
  GrowHeaderBuffer(records_[track].size() * (large_offsets_ ? 8 : 4));
  // Reserves the entries at full width, so patching leaves the header length, on which every
  // offset is based, unchanged.
  header_.resize(header_.size() + records_[track].size() * (large_offsets_ ? 8 : 4), 0);
  return EndBox(start);
}

std::uint32_t CMp4FileWriter::WriteUdta() {
  auto udta = BeginBox("udta");
  for (auto [type, text] : {std::pair{"req ", kRequirement}, std::pair{"enc ", kEncoderName}}) {
    auto box = BeginBox(type);
    // The text length and a language code precede the text, which carries no terminator.
    PutU16(24);
    PutU16(0);
    PutBytes(text, 24);
    EndBox(box);
  }
  return EndBox(udta);
}

// An empty 8-byte box directly before the mdat header. It stays in place for large files too,
// where BuildHeader writes a 16-byte mdat header after it.
std::uint32_t CMp4FileWriter::WriteWide() {
  auto start = BeginBox("wide");
  return EndBox(start);
}

}  // namespace boxwright
