// CMpegAnalyzer: MPEG program and elementary streams, Video CD files and
// MP3 files with an ID3 tag, through the media detector. A pack header at
// the start tells MPEG-1 from MPEG-2 video; lengths under one second are
// not believed.
#pragma once
#include "analysis/detector_analyzer.h"

namespace vidrune {

class CStreamDetector;

class CMpegAnalyzer : public CDetectorAnalyzer {
 public:
  bool Open(const char16_t* path) override;

  static constexpr double kShortestLength = 1.0;  // seconds

 private:
  void DescribeVideo(CStreamDetector& detector);
  void DescribeAudio(CStreamDetector& detector);
  // The picture size of the file's first video stream.
  void TakeFirstVideoSize(CStreamDetector& detector);
};

}  // namespace vidrune
