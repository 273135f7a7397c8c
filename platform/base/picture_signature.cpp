/*
 * Tells a picture's format by comparing its first bytes with a table of signatures, then with the
 * icon header, which needs a test of its own because its count varies. A file on disk goes through
 * the same test as bytes in memory, after its start has been read.
 */
#include "base/picture_signature.h"

#include <cstring>

#include "base/chunk_source.h"

namespace vs {
namespace {

// Only the first size bytes count; the rest of the array is zero filling and is not compared.
struct Signature {
  PictureFormat format;
  std::size_t size;
  std::uint8_t bytes[kPictureSignatureBytes];
};

constexpr Signature kSignatures[] = {
    {PictureFormat::kPng, 8, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}},
    {PictureFormat::kJpeg, 3, {0xFF, 0xD8, 0xFF}},
    {PictureFormat::kGif, 6, {'G', 'I', 'F', '8', '7', 'a'}},
    {PictureFormat::kGif, 6, {'G', 'I', 'F', '8', '9', 'a'}},
    {PictureFormat::kTiff, 4, {'I', 'I', 42, 0}},
    {PictureFormat::kTiff, 4, {'M', 'M', 0, 42}},
    {PictureFormat::kBmp, 2, {'B', 'M'}},
};

// An icon file: reserved 0, type 1, then a count of at least one picture.
bool IsIcon(std::span<const std::uint8_t> start) {
  // The count is two bytes, either of which may be non-zero: 0 0 1 0 2 0 is an icon file with two
  // pictures.
  return start.size() >= 6 && start[0] == 0 && start[1] == 0 && start[2] == 1 && start[3] == 0 &&
         (start[4] != 0 || start[5] != 0);
}

}  // namespace

PictureFormat PictureFormatOf(std::span<const std::uint8_t> start) {
  // The length is tested before memcmp, which would otherwise read past a short start.
  for (const Signature& signature : kSignatures)
    if (start.size() >= signature.size && std::memcmp(start.data(), signature.bytes, signature.size) == 0)
      return signature.format;
  return IsIcon(start) ? PictureFormat::kIco : PictureFormat::kNone;
}

const char* PictureFormatName(PictureFormat format) {
  switch (format) {
    case PictureFormat::kBmp: return "BMP";
    case PictureFormat::kGif: return "GIF";
    case PictureFormat::kJpeg: return "JPEG";
    case PictureFormat::kPng: return "PNG";
    case PictureFormat::kTiff: return "TIFF";
    case PictureFormat::kIco: return "ICO";
    case PictureFormat::kNone: break;
  }
  return "no BMP, GIF, JPEG, PNG, TIFF or ICO";
}

PictureFormat PictureFormatOfFile(const char* path) {
  FileChunks file(path, kPictureSignatureBytes);
  StartedChunks start(file, kPictureSignatureBytes);
  return PictureFormatOf(start.Start());
}

}  // namespace vs
