// One stream of a media file, decoded in order: the small reader that the
// render engine's sources are built on (libavformat and libavcodec).
#pragma once
#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "base/types.h"

namespace vs::des {

class DecodedStream {
 public:
  DecodedStream();
  ~DecodedStream();
  DecodedStream(const DecodedStream&) = delete;
  DecodedStream& operator=(const DecodedStream&) = delete;

  // Opens the best stream of `type` in the file; false when the file cannot
  // be read or has no such stream with a decoder.
  bool Open(const std::string& path, AVMediaType type);
  // Decodes the next frame into `frame`; false at the end or on a fatal error.
  bool Next(AVFrame* frame);
  // Goes to the key frame at or before `time` (100-ns units from the media's start).
  bool Seek(REFERENCE_TIME time);
  // Start time of a decoded frame in 100-ns units from the media's start.
  REFERENCE_TIME TimeOf(const AVFrame* frame) const;
  // A single picture (JPEG, PNG, BMP, GIF...): one frame for all times.
  bool IsStill() const { return still_; }
  AVCodecContext* Codec() const { return codec_; }

 private:
  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVPacket* packet_ = nullptr;
  int stream_ = -1;
  bool still_ = false;
  bool draining_ = false;
  int errors_ = 0;
};

}  // namespace vs::des
