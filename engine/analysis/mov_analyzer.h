// CMovAnalyzer: QuickTime, MP4, 3GP and their brands, through the media
// detector. Unlike the other detector analyzers it fails when the detector
// cannot read the file or finds no stream. The codecs follow the
// QuickTime-family tables, applied to the last video and audio subtypes
// after every stream.
#pragma once
#include "analysis/detector_analyzer.h"

namespace vidrune {

class CMovAnalyzer : public CDetectorAnalyzer {
 public:
  bool Open(const char16_t* path) override;
};

}  // namespace vidrune
