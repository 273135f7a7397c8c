// CStreamDetector: the media detector (class MediaDet) as the analyzers ask
// it about one file: stream count, the length of the current stream, and
// each stream's major type, media type and frame rate. Every question
// answers false when the detector could not be made or does not know.
#pragma once
#include "com/ptr.h"
#include "dshow/media_det.h"
#include "dshow/media_type.h"

namespace vidrune {

class CStreamDetector {
 public:
  // Creates the detector and gives it the file; false when either fails.
  bool Open(const char16_t* path);

  bool StreamCount(LONG* count);
  bool Select(LONG stream);
  // Makes the first video stream the current one; false when there is none.
  bool SelectFirstVideo();
  // The current stream's length in seconds when the detector answers and
  // the length lies in lowest..36000 seconds.
  bool Length(double* seconds, double lowest = 0.0);
  bool MajorType(GUID* type);
  bool StreamMediaType(CMediaType* type);
  bool FrameRate(double* fps);

  // Length(lowest) of stream 0 in 100-ns units, truncated; false (value
  // untouched) otherwise.
  bool LengthOfFirstStream(std::int64_t* duration, double lowest = 0.0);

  // The detector itself (null before a successful Open).
  IMediaDet* Get() const { return detector_.Get(); }

 private:
  ComPtr<IMediaDet> detector_;
};

}  // namespace vidrune
