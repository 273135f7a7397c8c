// The pictures of one file source of a video group: for a media time, the
// latest frame that starts strictly before it (the first frame before the
// media starts, the last one after it ends). Reads forward in order and
// seeks only when asked to go back or far ahead.
#pragma once
#include <string>

#include "des/picture.h"
#include "dshow/stream_decoder.h"

namespace vs::des {

class VideoSourceReader {
 public:
  VideoSourceReader();
  ~VideoSourceReader();
  VideoSourceReader(const VideoSourceReader&) = delete;
  VideoSourceReader& operator=(const VideoSourceReader&) = delete;

  bool Open(const std::string& path);
  // The picture at media time `time`; false when the file gives none.
  bool PictureAt(REFERENCE_TIME time, Picture* picture);
  // Whether the file holds one picture for all times (a photo).
  bool IsStill() const { return stream_.IsStill(); }
  // The threads the opened decoder uses (0 before it is open).
  int DecodingThreads() const { return stream_.Codec() ? stream_.Codec()->thread_count : 0; }

 private:
  bool Advance();  // decodes the next frame into next_
  dshow::StreamDecoder stream_;
  AVFrame* current_ = nullptr;
  AVFrame* next_ = nullptr;
  bool have_current_ = false, have_next_ = false, ended_ = false;
  REFERENCE_TIME current_time_ = 0, next_time_ = 0;
  // The start of the stream's first frame: nothing earlier can be shown.
  REFERENCE_TIME first_time_ = -1;
  bool seeked_ = false;  // frames no longer come from the stream's start
};

}  // namespace vs::des
