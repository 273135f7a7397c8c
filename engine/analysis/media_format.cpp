#include "analysis/media_format.h"

#include <cstring>

#include "analysis/file_reader.h"

namespace vidrune {

namespace {

constexpr std::uint8_t kAsfHeaderGuid[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                             0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

bool Is(const std::uint8_t* at, const char* text) { return std::memcmp(at, text, std::strlen(text)) == 0; }

// Reads exactly count bytes from the start of the file; false otherwise
// (also for named pipes and other files that are not regular ones).
bool ReadHead(const char16_t* path, std::uint8_t* out, size_t count) {
  CFileReader file;
  return file.Open(path) && file.ReadExact(out, count);
}

// A QuickTime top-level atom name anywhere in the first 256 bytes.
std::int32_t AtomScan(const std::uint8_t* bytes) {
  static const char* const kAtoms[] = {"moov", "free", "pnot", "mdat", "wide", "skip"};
  for (int offset = 0; offset <= 252; ++offset)
    for (const char* atom : kAtoms)
      if (Is(bytes + offset, atom)) return kFormatQuickTime;
  return kFormatUnknown;
}

}  // namespace

std::int32_t ClassifyFileHead(const std::uint8_t head[16], const std::uint8_t* first256) {
  if (head) {
    const std::uint8_t* b = head;
    if (std::memcmp(b, kAsfHeaderGuid, 16) == 0) return kFormatAsf;
    if (Is(b, "FLV")) return kFormatFlv;
    if (b[0] == 0 && b[1] == 0 && b[2] == 1 && (b[3] == 0xBA || b[3] == 0xB3)) return kFormatMpeg;
    if (Is(b + 8, "CDXA")) return kFormatVideoCd;
    if (Is(b, ".RMF")) return kFormatRealMedia;
    if (b[0] == 0x1A && b[1] == 0x45 && b[2] == 0xDF && b[3] == 0xA3) return kFormatMatroska;
    if (Is(b, "OggS")) return kFormatOgg;
    if (b[0] == 0 && b[1] == 0 && b[2] == 0 && Is(b + 4, "ftyp")) {
      // A file-type box always decides, whatever its brand.
      if (Is(b + 8, "3gp")) return kFormat3gp;
      if (Is(b + 8, "k3g")) return kFormatK3g;
      if (Is(b + 8, "mqt")) return kFormatMqt;
      if (Is(b + 8, "qt")) return kFormatQt;
      return kFormatMp4;
    }
    if (Is(b, "RIFF")) return kFormatRiff;
    if (Is(b, "ID3")) return kFormatMp3Id3;
  }
  return first256 ? AtomScan(first256) : kFormatUnknown;
}

std::int32_t DetectFileFormat(const char16_t* path) {
  if (!path) return kFormatUnknown;
  std::uint8_t head[16];
  bool have_head = false;
  // Up to ten attempts without pause: a file still being written by another
  // program may become readable in the meantime.
  for (int attempt = 0; attempt < 10 && !have_head; ++attempt) {
    std::memset(head, 0, sizeof(head));
    have_head = ReadHead(path, head, sizeof(head));
  }
  if (have_head) {
    std::int32_t code = ClassifyFileHead(head, nullptr);
    if (code != kFormatUnknown) return code;
  }
  // The atom scan: one more open, no retry; files under 256 bytes give 0.
  std::uint8_t first256[256];
  return ReadHead(path, first256, sizeof(first256)) ? AtomScan(first256) : kFormatUnknown;
}

}  // namespace vidrune
