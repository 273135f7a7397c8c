/*
 * Judges a picture held whole in memory by its leading bytes: a PNG has its chunks walked, a JPEG
 * is decoded as a check, and anything else passes unexamined.
 */
#include "gdiplus/picture_integrity.h"

#include <cstdint>
#include <cstring>
#include <span>

#include "gdiplus/image.h"
#include "gdiplus/jpeg_check.h"
#include "gdiplus/png_chunks.h"

namespace Gdiplus {
namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr unsigned char kJpegStart[3] = {0xFF, 0xD8, 0xFF};

}  // namespace

bool StartsAs(PictureFormat format, std::span<const std::uint8_t> start) {
  const std::span<const unsigned char> signature =
      format == PictureFormat::kPng ? std::span<const unsigned char>(kPngSignature) : std::span(kJpegStart);
  // The size is compared first, so memcmp never reads past a short start: the two bytes FF D8
  // alone are no JPEG.
  return start.size() >= signature.size() && std::memcmp(start.data(), signature.data(), signature.size()) == 0;
}

bool PictureStreamIntact(const unsigned char* bytes, std::size_t size) {
  if (!bytes) return false;
  const std::span<const std::uint8_t> picture(bytes, size);
  if (StartsAs(PictureFormat::kPng, picture)) {
    PngChunkWalk chunks;
    // Add stays true for a file cut short inside a chunk, so the end is asked for as well.
    return chunks.Add(picture) && chunks.Ended();
  }
  if (StartsAs(PictureFormat::kJpeg, picture)) {
    // The loader has refused larger pictures already; it reads any number
    // of scans.
    vs::MemoryChunks source(picture);
    return JpegDecodesCleanly(source, {kMaxImagePixels, 0});
  }
  return true;
}

}  // namespace Gdiplus
