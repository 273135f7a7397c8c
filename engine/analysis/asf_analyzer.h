// CAsfAnalyzer: Windows Media (ASF) files, read from their header object:
// the file properties, the stream properties (frame size from the video
// stream's bitmap header, the audio stream's wave format), and the codec
// list; the media detector then gives the stream length and frame rate.
//
// The header's objects are walked by their own size fields, inside the
// header object and inside the file, so a damaged or hostile header ends
// the walk at once instead of being searched byte by byte.
#pragma once
#include <string>

#include "analysis/media_analyzer.h"

namespace vidrune {

class CAsfAnalyzer : public CMediaAnalyzer {
 public:
  bool Open(const char16_t* path) override;

  // One entry of the header's codec list, as far as it was read: its type
  // (1 video, 2 audio) and the start of its name.
  struct CodecEntry {
    std::uint16_t type = 0;
    std::u16string name;
  };
  // Codec names are kept up to this many characters (the longest name the
  // tables look for is far shorter); the rest is skipped.
  static constexpr std::size_t kNameChars = 260;
};

}  // namespace vidrune
