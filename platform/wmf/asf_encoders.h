// What the Windows Media writer does with the samples it receives: one ASF
// file written through FFmpeg, one encoder per stream (Windows Media Video 7
// or 8, Windows Media Audio 2). The file is written under a temporary name
// and renamed over the requested one only when it is complete.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dshow/media_type.h"
#include "wmf/stream_config.h"

extern "C" {
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct AVAudioFifo;
struct SwsContext;
struct SwrContext;
}

namespace vs::wmf {

class AsfOutput;

// One stream's encoder: uncompressed video or 16-bit PCM in, packets to the
// output.
class AsfStreamEncoder {
 public:
  virtual ~AsfStreamEncoder() = default;
  // data: one input sample of the connected type; start: its start time.
  virtual HRESULT Encode(const std::uint8_t* data, std::size_t size, REFERENCE_TIME start) = 0;
  // Sends what the encoder still holds; further Encode calls are refused.
  virtual HRESULT Flush() = 0;
};

class AsfOutput {
 public:
  AsfOutput() = default;
  ~AsfOutput();
  AsfOutput(const AsfOutput&) = delete;
  AsfOutput& operator=(const AsfOutput&) = delete;

  // Starts a file for final_path (nothing is written yet).
  HRESULT Prepare(const std::string& final_path);
  // Adds an encoder for an input of type `input` shaped by the profile
  // stream `settings`; null (with *hr set) when the pair cannot be encoded.
  AsfStreamEncoder* AddVideo(const CMediaType& input, const StreamSettings& settings, HRESULT* hr);
  AsfStreamEncoder* AddAudio(const CMediaType& input, const StreamSettings& settings, HRESULT* hr);
  // Opens the temporary file and writes the header.
  HRESULT Open();
  // Writes a packet of stream `index` (rescaled from the encoder's time base).
  HRESULT Write(AVPacket* packet, int index, AVCodecContext* codec);
  // Flushes every encoder, writes the index and renames the file into place.
  HRESULT Finish();
  // Removes the temporary file (a failed or abandoned encode).
  void Abandon();
  bool IsOpen() const { return format_ != nullptr && header_written_; }

 private:
  AVStream* NewStream(AVCodecContext* codec);
  std::mutex mutex_;
  AVFormatContext* format_ = nullptr;
  bool header_written_ = false;
  std::string final_path_, temp_path_;
  std::vector<std::unique_ptr<AsfStreamEncoder>> encoders_;
  HRESULT failure_ = S_OK;
};

}  // namespace vs::wmf
