// Container codes of the media analysis (MediaFormatCode) and the detection
// of a file's container from its first bytes. Detection looks at signatures
// only; it never checks that the rest of the file is sound.
#pragma once
#include <cstdint>

namespace vidrune {

enum MediaFormatCode : std::int32_t {
  kFormatUnknown = 0,
  kFormatRiff = 1,          // AVI (and any other RIFF form but CDXA)
  kFormatAsf = 2,           // ASF; kept by the analysis only for WMV video with WMA audio
  kFormatAsfOther = 3,      // ASF with any other streams (the analysis decides)
  kFormatMpeg = 4,          // MPEG program or elementary stream
  kFormatQuickTime = 5,     // a QuickTime atom within the first 256 bytes
  kFormatMatroska = 6,
  kFormatRealMedia = 7,
  kFormat3gp = 10,
  kFormatFlv = 11,
  kFormatMp4 = 12,
  kFormatOgg = 13,
  kFormatVideoCd = 14,      // RIFF "CDXA"
  kFormatK3g = 15,
  kFormatMqt = 16,
  kFormatQt = 17,
  kFormatMp4Family = 18,    // accepted by the transcoders, never detected
  kFormatMp3Id3 = 33,
};

// The container of the file at path (UTF-16); kFormatUnknown when no
// signature matches or the file cannot be read.
std::int32_t DetectFileFormat(const char16_t* path);

// The classification of a file head (exposed for tests): the 16 first bytes,
// and the first 256 when the file has that many (null otherwise).
std::int32_t ClassifyFileHead(const std::uint8_t head[16], const std::uint8_t* first256);

}  // namespace vidrune
