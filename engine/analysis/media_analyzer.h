// CMediaAnalyzer: reads the properties of one media file (streams, frame
// size and rate, audio format, codecs, duration, size). The media analysis
// makes one analyzer per file, chosen by the file's container, calls Open
// once, reads the getters and deletes it.
//
// Every analyzer reports the streams the file really holds: a property of a
// stream kind the file lacks reads 0 (an audio-only file has no picture
// size), so HasVideo and HasAudio always agree with the other getters.
#pragma once
#include <cstdint>
#include <cstdlib>

namespace vidrune {

class CMediaAnalyzer {
 public:
  virtual ~CMediaAnalyzer() = default;

  // Reads the file (UTF-16 path) and fills the properties; false when the
  // file cannot be analysed. Called once per object.
  virtual bool Open(const char16_t* path) = 0;

  std::int32_t GetWidth() const { return has_video_ ? width_ : 0; }
  std::int32_t GetHeight() const { return has_video_ ? height_ : 0; }
  double GetFrameRate() const { return has_video_ ? frame_rate_ : 0.0; }
  std::int32_t GetSamplesPerSec() const { return has_audio_ ? samples_per_sec_ : 0; }
  std::int32_t GetChannels() const { return has_audio_ ? channels_ : 0; }
  std::int32_t GetBitsPerSample() const { return has_audio_ ? bits_per_sample_ : 0; }
  std::int32_t GetVideoCodec() const { return has_video_ ? video_codec_ : 0; }
  std::int32_t GetAudioCodec() const { return has_audio_ ? audio_codec_ : 0; }
  // 100-ns units, never negative.
  std::int64_t GetDuration() const { return duration_ > 0 ? duration_ : 0; }
  // Bytes (64-bit: files over 4 GiB report their real size).
  std::int64_t GetFileSize() const { return file_size_; }
  bool HasVideo() const { return has_video_; }
  bool HasAudio() const { return has_audio_; }

  // Durations the media detector reports outside this range (seconds) are
  // not believed.
  static constexpr double kLongestStreamSeconds = 36000.0;

 protected:
  // A bitmap header's height is negative for pictures stored top-down; the
  // picture is as high either way. No picture is narrower than nothing:
  // a negative width is taken by its magnitude too.
  static std::int32_t Magnitude(std::int32_t value) { return value == INT32_MIN ? 0 : std::abs(value); }
  template <class BitmapHeader>
  static std::int32_t PictureHeight(const BitmapHeader& header) {
    return Magnitude(header.biHeight);
  }
  template <class BitmapHeader>
  static std::int32_t PictureWidth(const BitmapHeader& header) {
    return Magnitude(header.biWidth);
  }

  bool has_video_ = false;
  bool has_audio_ = false;
  std::int32_t video_codec_ = 0;
  std::int32_t audio_codec_ = 0;
  std::int64_t file_size_ = 0;
  std::int64_t duration_ = 0;
  double frame_rate_ = 0.0;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int32_t samples_per_sec_ = 0;
  std::int32_t channels_ = 0;
  std::int32_t bits_per_sample_ = 0;
};

}  // namespace vidrune
