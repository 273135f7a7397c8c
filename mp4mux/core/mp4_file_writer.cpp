#include "mp4_file_writer.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <limits>
#include <tuple>

#include "contract/video_rate.h"

namespace boxwright {
namespace {

constexpr std::int64_t kUnitsPerSecond = 10000000;  // 100-ns units

std::uint32_t ClampU32(std::uint64_t v) {
  return v > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                       : static_cast<std::uint32_t>(v);
}

std::uint64_t NonNegative(std::int64_t v) { return v < 0 ? 0 : static_cast<std::uint64_t>(v); }

// The track's media duration from its end time, unless the sample table
// (what a player actually plays) says a length more than one sample away:
// samples were dropped or their times were wrong, and the table wins.
std::uint64_t AgreeWithTable(std::uint64_t from_end, std::uint32_t samples, bool video, std::uint32_t sample_rate,
                             std::uint32_t video_delta = 0) {
  std::uint64_t table = 0;
  for (auto [count, delta] : CMp4FileWriter::SttsRuns(samples, video, sample_rate, video_delta))
    table += std::uint64_t(count) * delta;
  const std::uint64_t one_sample = video ? video_delta : 1024;
  const std::uint64_t apart = from_end > table ? from_end - table : table - from_end;
  return apart > one_sample ? table : from_end;
}

// Milliseconds of a media duration; the end time's own when it was kept.
std::uint32_t DurationMs(std::uint64_t media, std::uint64_t from_end, std::uint32_t scale, std::int64_t end) {
  if (media == from_end || scale == 0) return ClampU32(NonNegative(end) / 10000);
  return ClampU32(media * 1000 / scale);
}

}  // namespace

void CMp4FileWriter::Reset() {
  if (output_) output_->Abandon();  // no-op once the file was committed
  output_.reset();
  failed_ = false;
  header_.clear();
  header_.shrink_to_fit();
  media_length_ = 0;
  track_count_ = 0;
  has_video_ = has_audio_ = false;
  video_width_ = video_height_ = time_base_ = 0;
  frame_duration_ = 0;
  trailer_taken_ = false;
  sps_.clear();
  pps_.clear();
  audio_object_type_ = sample_rate_ = channels_ = bytes_per_sample_ = 0;
  audio_bytes_ = 0;
  avg_bit_rate_ = max_bit_rate_ = 0;
  for (auto& r : records_) {
    r.clear();
    r.shrink_to_fit();
  }
  large_offsets_ = false;
  video_duration_ms_ = audio_duration_ms_ = 0;
  video_media_scale_ = video_sample_delta_ = video_media_duration_ = audio_media_duration_ = 0;
  chunk_offsets_at_[0] = chunk_offsets_at_[1] = 0;
  video_end_ = audio_end_ = 0;
  audio_lead_ = 0;
}

int CMp4FileWriter::Open(const std::string& path, const Mp4TrackSetup& setup) {
  auto file = Mp4StdioOutputFile::Create(path);
  if (!file) {
    int saved = errno;
    Reset();
    errno = saved;
    return -1;
  }
  return Open(std::move(file), setup);
}

int CMp4FileWriter::Open(std::unique_ptr<Mp4OutputFile> output, const Mp4TrackSetup& setup) {
  // Every file starts from a clean writer, also after a failed one.
  Reset();
  if (!output) return -1;
  output_ = std::move(output);
  video_width_ = setup.video_width;
  video_height_ = setup.video_height;
  frame_duration_ = setup.video_frame_duration;
  // The first video sample normally brings the time base; without it the
  // frame duration gives one (time scale = time base / 100, 100 units a frame).
  time_base_ = frame_duration_ > 0 ? ClampU32((100000000000LL + frame_duration_ / 2) / frame_duration_) : 300000;
  audio_object_type_ = setup.audio_object_type;
  sample_rate_ = setup.audio_sample_rate;
  channels_ = setup.audio_channels;
  bytes_per_sample_ = setup.audio_bytes_per_sample;
  if (video_width_ && video_height_) {
    has_video_ = true;
    ++track_count_;
  }
  if (sample_rate_ && channels_ && bytes_per_sample_) {
    has_audio_ = true;
    ++track_count_;
  }
  if (track_count_ == 0) {
    Reset();
    return -1;
  }
  return 0;
}

std::int64_t CMp4FileWriter::AddSample(std::uint8_t* data, int track, std::size_t length) {
  if (!data || length == 0 || (track != kVideoTrack && track != kAudioTrack)) return 0;
  if (failed_) return -1;
  if (track == kVideoTrack && !trailer_taken_) {
    // The encoder appends its time base (little-endian u32) to the first
    // video sample only. A first sample without it ends in its frame's own
    // bytes: a unit never ends in a zero byte, so they read as a rate no
    // encoder makes, and the sample is refused rather than cut.
    if (length <= 4) return 0;
    const std::size_t frame = length - 4;
    std::uint32_t base = std::uint32_t(data[frame]) | std::uint32_t(data[frame + 1]) << 8 |
                         std::uint32_t(data[frame + 2]) << 16 | std::uint32_t(data[frame + 3]) << 24;
    if (base > kMaxTimeBase) return 0;
    trailer_taken_ = true;
    length = frame;
    if (base >= 100) time_base_ = base;  // smaller values would give time scale 0
  }
  if (!output_) return 0;
  if ((track == kVideoTrack && !has_video_) || (track == kAudioTrack && !has_audio_)) return length;
  if (length > std::numeric_limits<std::uint32_t>::max()) return 0;

  auto& records = records_[track];
  if (records.size() == records.capacity()) {
    try {
      records.reserve(records.capacity() + kRecordStep);
    } catch (const std::bad_alloc&) {
      failed_ = true;
      return -1;
    }
  }
  Mp4SampleRecord record;
  if (track == kVideoTrack && !ConvertAnnexB(data, &length, &record.sync)) return 0;
  if (!output_->Append(data, length)) {
    failed_ = true;
    return -1;
  }
  record.size = static_cast<std::uint32_t>(length);
  record.offset = media_length_;
  records.push_back(record);
  media_length_ += length;
  if (track == kAudioTrack) audio_bytes_ += length;
  return static_cast<std::int64_t>(length);
}

std::vector<std::uint8_t> CMp4FileWriter::BuildHeader(std::int64_t video_end, std::int64_t audio_end,
                                                      bool large_offsets) {
  large_offsets_ = large_offsets;
  video_end_ = has_video_ ? video_end : 0;
  audio_end_ = has_audio_ ? audio_end : 0;
  header_.clear();
  header_.reserve(0x100000);
  chunk_offsets_at_[0] = chunk_offsets_at_[1] = 0;

  if (has_audio_) {
    // The media is the frames as timed, the priming among them; what plays
    // is the rest, up to the picture's end when only the padding of the
    // last frame reaches past it.
    const std::uint64_t from_end = std::uint64_t(sample_rate_) * NonNegative(audio_end_) / kUnitsPerSecond;
    const std::uint64_t media = AgreeWithTable(from_end, static_cast<std::uint32_t>(records_[kAudioTrack].size()),
                                               false, sample_rate_);
    audio_media_duration_ = ClampU32(media);
    audio_lead_ = media > kAacPriming ? kAacPriming : 0;
    std::int64_t heard_end =
        std::max<std::int64_t>(NonNegative(audio_end_) - std::int64_t(audio_lead_) * kUnitsPerSecond / sample_rate_, 0);
    const std::int64_t padding = std::int64_t(kAacPriming) * kUnitsPerSecond / sample_rate_;
    if (has_video_ && heard_end > video_end_ && heard_end - video_end_ < padding) heard_end = video_end_;
    audio_duration_ms_ = media == from_end ? ClampU32(std::uint64_t(heard_end) / 10000)
                                           : ClampU32((media - audio_lead_) * 1000 / sample_rate_);
    // The encoder's priming delay (150 ms) is left out of the average; very
    // short audio uses its whole length so the rate never divides by zero.
    std::uint64_t ms = NonNegative(audio_end_) / 10000;
    if (ms == 0) ms = 1;
    std::uint64_t span = ms > 150 ? ms - 150 : ms;
    std::uint64_t average = audio_bytes_ * 8000 / span;
    avg_bit_rate_ = ClampU32(average);
    max_bit_rate_ = ClampU32(average + average / 2);
  }
  if (has_video_) {
    std::tie(video_media_scale_, video_sample_delta_) = VideoTiming(time_base_);
    // Rounded: an end time of whole frames (itself rounded to 100 ns) gives
    // exactly the frames' units.
    const std::uint64_t from_end =
        (std::uint64_t(video_media_scale_) * NonNegative(video_end_) + kUnitsPerSecond / 2) / kUnitsPerSecond;
    const std::uint64_t media = AgreeWithTable(from_end, static_cast<std::uint32_t>(records_[kVideoTrack].size()),
                                               true, 0, video_sample_delta_);
    video_media_duration_ = ClampU32(media);
    video_duration_ms_ = DurationMs(media, from_end, video_media_scale_, video_end_);
  }

  WriteFtyp();
  WriteMoov();
  WriteWide();
  // The mdat header closes the block that goes in front of the media data.
  if (large_offsets_) {
    PutU32(1);
    PutType("mdat");
    PutU64(media_length_ + 16);
  } else {
    PutU32(ClampU32(media_length_ + 8));
    PutType("mdat");
  }
  const std::uint64_t h = header_.size();
  for (int track : {kAudioTrack, kVideoTrack}) {
    if (!chunk_offsets_at_[track]) continue;
    std::size_t at = chunk_offsets_at_[track];
    for (const auto& r : records_[track]) {
      if (large_offsets_) {
        PatchU64(at, h + r.offset);
        at += 8;
      } else {
        PatchU32(at, static_cast<std::uint32_t>(h + r.offset));
        at += 4;
      }
    }
  }
  return header_;
}

int CMp4FileWriter::Finish(std::int64_t video_end, std::int64_t audio_end) {
  // A video track set up but given no frame (all refused) is no video file.
  const bool video_undecodable =
      has_video_ && (records_[kVideoTrack].empty() || sps_.empty() || pps_.empty());
  if (!output_ || failed_ || track_count_ < 1 || track_count_ > 2 || media_length_ == 0 || video_undecodable) {
    Reset();
    return -1;
  }
  bool ok = false;
  try {
    BuildHeader(video_end, audio_end, false);
    // 32-bit chunk offsets and mdat size reach only 4 GiB; beyond that the
    // index uses co64 and the 64-bit mdat size.
    if (header_.size() + media_length_ > std::numeric_limits<std::uint32_t>::max())
      BuildHeader(video_end, audio_end, true);
    ok = MoveHeaderToFront();
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  Reset();
  return ok ? 0 : -1;
}

bool CMp4FileWriter::MoveHeaderToFront() { return output_->PrependAndCommit(header_.data(), header_.size()); }

std::uint32_t CMp4FileWriter::AacSampleRateIndex(std::uint32_t rate) {
  if (rate > 92016) return 0;
  if (rate > 75131) return 1;
  if (rate > 55425) return 2;
  if (rate > 46008) return 3;
  if (rate > 37565) return 4;
  if (rate > 27712) return 5;
  if (rate > 23003) return 6;
  if (rate > 18782) return 7;
  if (rate > 13855) return 8;
  if (rate >= 11502) return 9;
  if (rate >= 9391) return 10;
  return 11;
}

std::uint32_t CMp4FileWriter::Mp4Time() {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::time(nullptr)) + 2082844800ull);
}

std::pair<std::uint32_t, std::uint32_t> CMp4FileWriter::VideoTiming(std::uint32_t time_base) {
  const vs::VideoRate rate = vs::VideoRateOfMp4TimeBase(time_base);
  // The NTSC rates are a thousand times a whole rate over 1001.
  if (rate.den == 1001) return {static_cast<std::uint32_t>(rate.num), 1001};
  if (time_base % 100 == 0) return {time_base / 100, 100};
  return {time_base, 10000};
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> CMp4FileWriter::SttsRuns(std::uint32_t samples, bool video,
                                                                              std::uint32_t sample_rate,
                                                                              std::uint32_t video_delta) {
  // Video: every frame lasts exactly one frame of the track's rate, so frame
  // n starts at n frame times and the rate reads as set.
  if (video) {
    if (samples == 0) return {};
    return {{samples, video_delta}};
  }
  // Audio: each group is one sample with a delta one unit short, then up to G
  // full ones; the shortened samples keep the track's summed time just under
  // the sample-clock duration.
  std::uint32_t full = 1024;
  std::uint32_t group = 414;
  switch (sample_rate) {
    case 8000: case 24000: case 48000: group = 624; break;
    case 11025: case 22050: group = 4877; break;
    case 12000: group = 2499; break;
    case 16000: case 32000: group = 99999; break;
    default: break;
  }
  std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
  std::uint32_t left = samples;
  while (left > 0) {
    runs.emplace_back(1, full - 1);
    --left;
    if (left == 0) break;
    std::uint32_t n = std::min(left, group);
    runs.emplace_back(n, full);
    left -= n;
  }
  return runs;
}

}  // namespace boxwright
