#include "gdiplus/picture_integrity.h"

#include <zlib.h>

// jpeglib.h needs size_t and FILE declared before it.
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

namespace Gdiplus {
namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr unsigned char kJpegStart[3] = {0xFF, 0xD8, 0xFF};

bool StartsWith(const unsigned char* bytes, std::size_t size, const unsigned char* start, std::size_t count) {
  return size >= count && std::memcmp(bytes, start, count) == 0;
}

std::uint32_t BigEndian32(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Every chunk up to the end chunk whole and matching its CRC (what follows
// the end chunk is no part of the picture).
bool PngChunksIntact(const unsigned char* bytes, std::size_t size) {
  std::size_t at = sizeof kPngSignature;
  while (size - at >= 12) {
    const std::uint32_t length = BigEndian32(bytes + at);
    if (length > size - at - 12) return false;
    const unsigned char* type = bytes + at + 4;
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), type, static_cast<uInt>(length + 4));
    if (crc != BigEndian32(type + 4 + length)) return false;
    if (std::memcmp(type, "IEND", 4) == 0) return true;
    at += 12 + std::size_t{length};
  }
  return false;
}

// The decoder's warnings of corrupt or missing data are counted (others,
// such as an unknown JFIF revision, say nothing of damage), none is
// printed; an error ends the decode through the jump.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  static void Fail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }
  static void Emit(j_common_ptr info, int level) {
    if (level >= 0) return;
    switch (info->err->msg_code) {
      case JWRN_ARITH_BAD_CODE:
      case JWRN_BOGUS_PROGRESSION:
      case JWRN_EXTRANEOUS_DATA:
      case JWRN_HIT_MARKER:
      case JWRN_HUFF_BAD_CODE:
      case JWRN_JPEG_EOF:
      case JWRN_MUST_RESYNC:
        ++info->err->num_warnings;
        break;
      default:
        break;
    }
  }
  static void Output(j_common_ptr) {}
};

// The whole entropy-coded stream decoded at an eighth of the size, which
// skips most of the pixel work but none of the checks on the data.
bool JpegDecodesCleanly(const unsigned char* bytes, std::size_t size) {
  jpeg_decompress_struct info;
  JpegErrors errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = &JpegErrors::Fail;
  errors.manager.emit_message = &JpegErrors::Emit;
  errors.manager.output_message = &JpegErrors::Output;
  std::vector<JSAMPLE> row;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
  bool clean = false;
  if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK) {
    info.scale_num = 1;
    info.scale_denom = 8;
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&info);
    row.resize(std::size_t{info.output_width} * info.output_components);
    JSAMPROW rows[1] = {row.data()};
    while (info.output_scanline < info.output_height)
      if (jpeg_read_scanlines(&info, rows, 1) == 0) break;
    clean =
        info.output_scanline == info.output_height && jpeg_finish_decompress(&info) && errors.manager.num_warnings == 0;
  }
  jpeg_destroy_decompress(&info);
  return clean;
}

}  // namespace

bool PictureStreamIntact(const unsigned char* bytes, std::size_t size) {
  if (!bytes) return false;
  if (StartsWith(bytes, size, kPngSignature, sizeof kPngSignature)) return PngChunksIntact(bytes, size);
  if (StartsWith(bytes, size, kJpegStart, sizeof kJpegStart)) return JpegDecodesCleanly(bytes, size);
  return true;
}

}  // namespace Gdiplus
