// Writes one MP4 file with at most one H.264 video and one AAC audio track.
// Media data is streamed out as the samples arrive; the index (moov) is built
// at the end and placed in front of the media data.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mp4_output_file.h"

namespace boxwright {

struct Mp4SampleRecord {
  std::uint32_t size = 0;
  std::uint64_t offset = 0;  // from the first media byte
  std::uint16_t sync = 0;    // video: the sample holds an IDR slice
};

// What the two tracks carry. A video track needs width and height; an audio
// track needs sample rate, channels and bytes per sample.
struct Mp4TrackSetup {
  std::uint32_t video_width = 0;
  std::uint32_t video_height = 0;
  std::int64_t video_frame_duration = 0;  // 100-ns units; fallback time base
  std::uint32_t audio_object_type = 0;
  std::uint32_t audio_sample_rate = 0;
  std::uint32_t audio_channels = 0;
  std::uint32_t audio_bytes_per_sample = 0;
};

class CMp4FileWriter {
 public:
  static constexpr int kVideoTrack = 0;
  static constexpr int kAudioTrack = 1;
  static constexpr std::size_t kMaxParameterSet = 1024;
  static constexpr std::size_t kRecordStep = 102400;
  // The largest time base (frames per second x 10000) a first video sample's
  // trailer may give: 1000 frames a second.
  static constexpr std::uint32_t kMaxTimeBase = 10000000;

  CMp4FileWriter() { Reset(); }
  ~CMp4FileWriter() { Reset(); }
  CMp4FileWriter(const CMp4FileWriter&) = delete;
  CMp4FileWriter& operator=(const CMp4FileWriter&) = delete;

  // 0 on success; -1 when the file cannot be created (errno tells why) or
  // when the setup describes no track. Any earlier unfinished file is dropped.
  int Open(const std::string& path, const Mp4TrackSetup& setup);
  int Open(std::unique_ptr<Mp4OutputFile> output, const Mp4TrackSetup& setup);

  // data is converted in place (video). Returns the media bytes written, 0
  // when nothing was written (a video sample without a leading start code or
  // without any NAL unit), -1 when the sample could not be recorded or
  // written (the file is then unusable).
  std::int64_t AddSample(std::uint8_t* data, int track, std::size_t length);

  // End times in 100-ns units; each track's durations follow its end time,
  // or its sample table when the two are more than one sample apart (samples
  // were dropped or mistimed). 0 when the file was completed; -1 when there
  // was nothing to complete, when video samples came without an SPS or a PPS
  // (no decoder could read them), or when it could not be written. Either
  // way the writer is reset and ready for the next file.
  int Finish(std::int64_t video_end, std::int64_t audio_end);
  // The samples an AAC encoder feeding the writer puts before the first
  // input sample (its priming: one frame, as FFmpeg's encoder makes it).
  // The audio track's edit starts after them, so the sound starts with the
  // picture; and where only the last frame's padding reaches past the
  // picture's end, the sound ends with the picture.
  static constexpr std::uint32_t kAacPriming = 1024;

  void Reset();

  bool is_open() const { return output_ != nullptr; }
  bool failed() const { return failed_; }
  std::uint64_t media_length() const { return media_length_; }
  std::uint32_t video_width() const { return video_width_; }
  std::uint32_t video_height() const { return video_height_; }
  std::uint32_t video_time_base() const { return time_base_; }
  std::size_t sample_count(int track) const { return records_[track].size(); }
  const Mp4SampleRecord& record(int track, std::size_t i) const { return records_[track][i]; }

  static std::uint32_t AacSampleRateIndex(std::uint32_t rate);
  static std::uint32_t Mp4Time();
  // (count, delta) runs of the time-to-sample table; video samples last
  // video_delta units each.
  static std::vector<std::pair<std::uint32_t, std::uint32_t>> SttsRuns(std::uint32_t samples, bool video,
                                                                       std::uint32_t sample_rate,
                                                                       std::uint32_t video_delta = 100);
  // The video track's time scale and the units of one frame for a time base
  // (frames per second x 10000): exactly the frame rate's fraction.
  static std::pair<std::uint32_t, std::uint32_t> VideoTiming(std::uint32_t time_base);
  // The header as Finish would write it, for tests that inspect it without
  // writing a file (large_offsets chooses co64 and a 64-bit mdat size).
  std::vector<std::uint8_t> BuildHeader(std::int64_t video_end, std::int64_t audio_end, bool large_offsets);

 private:
  // H.264 byte stream to length-prefixed NAL units, in place (*length
  // becomes the converted length); keeps SPS and PPS. false when the sample
  // does not begin with a 4-byte start code or holds no NAL unit.
  bool ConvertAnnexB(std::uint8_t* data, std::size_t* length, std::uint16_t* sync);
  void StoreParameterSet(std::vector<std::uint8_t>& store, const std::uint8_t* nal, std::size_t length);

  // Header construction: each box writer appends its box and returns its size.
  void PutU8(std::uint32_t v);
  void PutU16(std::uint32_t v);
  void PutU24(std::uint32_t v);
  void PutU32(std::uint32_t v);
  void PutU64(std::uint64_t v);
  void PutBytes(const void* data, std::size_t length);
  void PutType(const char* type);
  std::size_t BeginBox(const char* type);
  std::uint32_t EndBox(std::size_t start);
  void PatchU32(std::size_t position, std::uint32_t value);
  void PatchU64(std::size_t position, std::uint64_t value);
  void GrowHeaderBuffer(std::size_t more);

  std::uint32_t WriteFtyp();
  std::uint32_t WriteMoov();
  std::uint32_t WriteMvhd();
  std::uint32_t WriteAudioTrak();
  std::uint32_t WriteVideoTrak();
  std::uint32_t WriteTkhd(std::uint32_t track_id, std::uint32_t duration_ms, bool video);
  std::uint32_t WriteEdts(std::uint32_t duration_ms, std::uint32_t media_time = 0);
  std::uint32_t WriteMdhd(std::uint32_t time_scale, std::uint32_t duration);
  std::uint32_t WriteHdlr(bool video);
  std::uint32_t WriteVmhd();
  std::uint32_t WriteSmhd();
  std::uint32_t WriteDinf();
  std::uint32_t WriteDref();
  std::uint32_t WriteUrl();
  std::uint32_t WriteStbl(int track);
  std::uint32_t WriteStsd(int track);
  std::uint32_t WriteAvc1();
  std::uint32_t WriteAvcC();
  std::uint32_t WriteMp4a();
  std::uint32_t WriteEsds();
  std::uint32_t WriteStts(int track);
  std::uint32_t WriteStss();
  std::uint32_t WriteStsc(int track);
  std::uint32_t WriteStsz(int track);
  std::uint32_t WriteStco(int track);
  std::uint32_t WriteUdta();
  std::uint32_t WriteWide();
  bool MoveHeaderToFront();

  std::unique_ptr<Mp4OutputFile> output_;
  bool failed_ = false;
  std::vector<std::uint8_t> header_;
  std::uint64_t media_length_ = 0;
  int track_count_ = 0;
  bool has_video_ = false;
  bool has_audio_ = false;

  std::uint32_t video_width_ = 0;
  std::uint32_t video_height_ = 0;
  std::uint32_t time_base_ = 0;
  std::int64_t frame_duration_ = 0;
  bool trailer_taken_ = false;
  std::vector<std::uint8_t> sps_;
  std::vector<std::uint8_t> pps_;

  std::uint32_t audio_object_type_ = 0;
  std::uint32_t sample_rate_ = 0;
  std::uint32_t channels_ = 0;
  std::uint32_t bytes_per_sample_ = 0;
  std::uint64_t audio_bytes_ = 0;
  std::uint32_t avg_bit_rate_ = 0;
  std::uint32_t max_bit_rate_ = 0;

  std::vector<Mp4SampleRecord> records_[2];
  // Filled while the header is built; chunk offsets go in as H + offset.
  bool large_offsets_ = false;
  std::uint32_t video_duration_ms_ = 0, audio_duration_ms_ = 0;
  std::uint32_t video_media_scale_ = 0, video_sample_delta_ = 0, video_media_duration_ = 0, audio_media_duration_ = 0;
  std::size_t chunk_offsets_at_[2] = {0, 0};
  std::int64_t video_end_ = 0, audio_end_ = 0;
  std::uint32_t audio_lead_ = 0;  // samples of the audio media before time 0
};

}  // namespace boxwright
