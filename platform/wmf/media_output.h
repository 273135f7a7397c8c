// What a writer filter does with the samples it receives: one file in an
// FFmpeg container ("asf", "flv", ...), one stream encoder per input. Video
// arrives uncompressed, audio as 16-bit PCM or already compressed (passed
// through as it is). The file is written under a temporary name and renamed
// over the requested one only when it is complete.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dshow/media_type.h"

extern "C" {
struct AVFormatContext;
struct AVPacket;
struct AVStream;
}

namespace vs::mux {

// How a video input is encoded. Zero values are taken from the input.
struct VideoEncoding {
  std::string encoder;                // FFmpeg encoder name ("wmv2", "flv")
  long width = 0, height = 0;         // rounded down to even sizes
  REFERENCE_TIME frame_duration = 0;  // the input's, else 15 frames per second
  std::int64_t bitrate = 0;           // bit/s; 0 = 300 kbit/s
  DWORD buffer_window = 0;            // milliseconds of rate-control buffer, at least one second
  REFERENCE_TIME key_spacing = 0;     // longest time between key frames; 0 = every 240 frames
};

// How a 16-bit PCM input is encoded.
struct AudioEncoding {
  std::string encoder;          // FFmpeg encoder name ("wmav2", "libmp3lame")
  int sample_rate = 0;          // 0 = the input's
  int channels = 0;             // 0 = the input's
  std::int64_t bitrate = 0;     // bit/s; 0 = 64 kbit/s
};

// The inputs the streams take: uncompressed video (RGB24, RGB32, YV12,
// I420), 16-bit mono or stereo PCM, and MP3 to pass through.
bool IsEncodableVideo(const CMediaType& mt);
bool IsEncodablePcm(const CMediaType& mt);
bool IsPassableAudio(const CMediaType& mt);

// One stream of the file: a sample of the connected type in, packets out.
class StreamEncoder {
 public:
  virtual ~StreamEncoder() = default;
  // data: one input sample of the connected type; start/stop: its times.
  virtual HRESULT Encode(const std::uint8_t* data, std::size_t size, REFERENCE_TIME start, REFERENCE_TIME stop) = 0;
  // Sends what the encoder still holds; further Encode calls are refused.
  virtual HRESULT Flush() = 0;
};

class MediaOutput {
 public:
  MediaOutput() = default;
  ~MediaOutput();
  MediaOutput(const MediaOutput&) = delete;
  MediaOutput& operator=(const MediaOutput&) = delete;

  // Starts a file of the FFmpeg container `format` for final_path (nothing
  // is written yet).
  HRESULT Prepare(const std::string& format, const std::string& final_path);
  // Adds a stream for an input of type `input`; null (with *hr set) when the
  // pair cannot be encoded.
  StreamEncoder* AddVideo(const CMediaType& input, const VideoEncoding& encoding, HRESULT* hr);
  StreamEncoder* AddAudio(const CMediaType& input, const AudioEncoding& encoding, HRESULT* hr);
  // A stream of already-compressed audio (MP3), written as it arrives. The
  // non-zero rate, channels and bit rate of `declared` stand for the input
  // type's (whose encoder may have been set up after it connected).
  StreamEncoder* AddPassThrough(const CMediaType& input, const AudioEncoding& declared, HRESULT* hr);
  // Opens the temporary file and writes the header.
  HRESULT Open();
  // Writes a packet of stream `index` whose times are in time_base units.
  HRESULT Write(AVPacket* packet, int index, int time_base_num, int time_base_den);
  // Flushes every encoder, writes the trailer and renames the file into place.
  HRESULT Finish();
  // Removes the temporary file (a failed or abandoned encode).
  void Abandon();
  bool IsOpen() const { return format_ != nullptr && header_written_; }

  // For the stream encoders: whether the container keeps codec headers
  // apart, and a new stream of the file (its parameters filled by the caller).
  bool GlobalHeaders() const;
  AVStream* NewStream();

 private:
  StreamEncoder* Keep(std::unique_ptr<StreamEncoder> encoder, HRESULT opened, HRESULT* hr);
  std::mutex mutex_;
  AVFormatContext* format_ = nullptr;
  bool header_written_ = false;
  std::string final_path_, temp_path_;
  std::vector<std::unique_ptr<StreamEncoder>> encoders_;
  HRESULT failure_ = S_OK;
};

}  // namespace vs::mux
