/*
 * Encodes a computed RGB pattern in memory with libjpeg, one scanline at a time, so equal
 * arguments give the same picture without an input file.
 */
#include "gradient_jpeg.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace test_pictures {

std::vector<std::uint8_t> GradientJpeg(int width, int height, const JpegCoding& coding) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &bytes, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  // These settings must follow jpeg_set_defaults, which would overwrite them, and precede
  // jpeg_start_compress.
  info.arith_code = coding.arithmetic ? TRUE : FALSE;
  info.restart_in_rows = coding.restart_rows;
  if (coding.progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
  while (info.next_scanline < info.image_height) {
    // x counts bytes, not pixels, so neighbouring channels differ by 7; values wrap at 256, as
    // byte 40 of row 1 gives 283, stored as 27.
    for (std::size_t x = 0; x < row.size(); ++x) row[x] = static_cast<JSAMPLE>((x * 7 + info.next_scanline * 3) & 0xFF);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  // Finishing flushes the output and sets bytes and size, so the copy must come after it.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<std::uint8_t> jpeg(bytes, bytes + size);
  // jpeg_mem_dest's buffer comes from malloc and is not released by jpeg_destroy_compress.
  std::free(bytes);
  return jpeg;
}

}  // namespace test_pictures
