/*
 * Builds PNG and JPEG files in memory and takes JPEGs apart again at their markers. The PNG is put
 * together chunk by chunk around a zlib stream, the JPEG is written by libjpeg from a recipe.
 * FindScans walks the finished JPEG, and both the scan count and the repeating of the last scan
 * rest on what it finds.
 */
#include "hostile_pictures.h"

#include <zlib.h>

// jpeglib.h needs size_t and FILE declared before it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace hostile_pictures {
namespace {

// The cast keeps the low eight bits of each shift, highest byte first: 0x300 becomes 00 00 03 00.
void BigEndian32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
}

// The length counts the data alone, while the checksum covers the type and the data, so even the
// empty IEND chunk has a checksum to compute.
void PngChunk(std::string& png, const char* type, const std::string& data) {
  BigEndian32(png, static_cast<std::uint32_t>(data.size()));
  const std::string body = type + data;
  png += body;
  BigEndian32(png, static_cast<std::uint32_t>(
                       crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// Where each scan of a JPEG starts (its start-of-scan marker) and where the
// end-of-image marker is.
struct Scans {
  std::vector<std::size_t> starts;
  // Zero means no end marker was found; a found one lies at 2 or later, behind the start-of-image
  // marker.
  std::size_t end = 0;
};

// A char may be signed, and 0xFF would then read as -1 and match no marker.
std::uint8_t Byte(const std::string& s, std::size_t at) { return static_cast<std::uint8_t>(s[at]); }

// Answers with no scans at all when the walk fails: a byte that should begin a marker is not 0xFF,
// a segment header is cut short, or the data ends before the end-of-image marker.
Scans FindScans(const std::string& jpeg) {
  Scans scans;
  std::size_t at = 2;  // after the start-of-image marker
  while (at + 2 <= jpeg.size()) {
    if (Byte(jpeg, at) != 0xFF) return {};
    const std::uint8_t marker = Byte(jpeg, at + 1);
    if (marker == 0xD9) {
      scans.end = at;
      return scans;
    }
    if (at + 4 > jpeg.size()) return {};
    // The length includes its own two bytes but not the marker: for 00 11 it is 17, and the next
    // marker is 19 bytes on.
    const std::size_t length = std::size_t{Byte(jpeg, at + 2)} << 8 | Byte(jpeg, at + 3);
    if (marker != 0xDA) {
      at += 2 + length;
      continue;
    }
    scans.starts.push_back(at);
    // The entropy-coded data runs to the next marker that is neither a
    // stuffed byte nor a restart marker.
    at += 2 + length;
    while (at + 1 < jpeg.size() &&
           !(Byte(jpeg, at) == 0xFF && Byte(jpeg, at + 1) != 0 && (Byte(jpeg, at + 1) & 0xF8) != 0xD0))
      ++at;
  }
  return {};
}

}  // namespace

// Feeds the same black row to the compressor height times, so the uncompressed picture is never
// held in memory whole. The extra turn at y == height brings no input and finishes the stream.
std::string GreyPng(std::uint32_t width, std::uint32_t height) {
  std::string png("\x89PNG\r\n\x1A\n", 8);
  std::string header;
  BigEndian32(header, width);
  BigEndian32(header, height);
  header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, not interlaced
  PngChunk(png, "IHDR", header);
  // Each row: filter type 0, then its pixels.
  const std::vector<Bytef> row(std::size_t{width} + 1, 0);
  std::string data;
  std::vector<Bytef> out(1 << 16);
  z_stream z{};
  deflateInit(&z, Z_BEST_COMPRESSION);
  for (std::uint32_t y = 0; y <= height; ++y) {
    const bool last = y == height;
    z.next_in = const_cast<Bytef*>(row.data());
    z.avail_in = last ? 0 : static_cast<uInt>(row.size());
    // A full output buffer may mean that more is waiting, so the call is repeated until some room
    // is left over.
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      data.append(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  PngChunk(png, "IDAT", data);
  PngChunk(png, "IEND", "");
  return png;
}

std::string Jpeg(const JpegRecipe& recipe) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &bytes, &size);
  info.image_width = recipe.width;
  info.image_height = recipe.height;
  info.input_components = recipe.components;
  info.in_color_space = recipe.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // Needs the input colour space set before it, and resets the scan script, so a progression can
  // be chosen only after it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  // libjpeg keeps a pointer to the script and not a copy, so the vector has to live until the
  // compression is finished.
  std::vector<jpeg_scan_info> script;
  if (recipe.progression == Progression::kEncoders) jpeg_simple_progression(&info);
  if (recipe.progression == Progression::kBands) {
    for (int c = 0; c < recipe.components; ++c) {
      script.push_back({1, {c, 0, 0, 0}, 0, 0, 0, 0});
      // The 63 AC coefficients in bands - 1 runs as even as they come.
      for (int band = 0, first = 1; band < recipe.bands - 1; ++band) {
        // With 5 bands the AC coefficients fall into 4 runs, 1-15, 16-31, 32-47 and 48-63; with 64
        // bands each run is one coefficient.
        const int last = 1 + 63 * (band + 1) / (recipe.bands - 1) - 1;
        script.push_back({1, {c, 0, 0, 0}, first, last, 0, 0});
        first = last + 1;
      }
    }
    info.scan_info = script.data();
    info.num_scans = static_cast<int>(script.size());
  }
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(std::size_t{recipe.width} * static_cast<std::size_t>(recipe.components));
  std::fill(row.begin(), row.end(), JSAMPLE{128});
  while (info.next_scanline < info.image_height) {
    for (std::size_t x = 0; x < row.size() && !recipe.flat; ++x)
      row[x] = static_cast<JSAMPLE>((x * 7 + info.next_scanline * 3 + x / 3 * (info.next_scanline % 5)) & 0xFF);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The buffer's address and size are final only after the compression is finished. It was
  // allocated by libjpeg and is the caller's to free, hence the copy first.
  std::string jpeg(reinterpret_cast<const char*>(bytes), size);
  std::free(bytes);
  return jpeg;
}

// Puts the copies just before the end marker: a file of 4 scans with times 3 has 7. Tables that
// stand before the last scan are not copied, as they stay in force. Without a scan or an end
// marker the result is empty.
std::string RepeatLastScan(const std::string& jpeg, int times) {
  const Scans scans = FindScans(jpeg);
  if (scans.starts.empty() || !scans.end) return {};
  const std::string last = jpeg.substr(scans.starts.back(), scans.end - scans.starts.back());
  std::string repeated = jpeg.substr(0, scans.end);
  for (int i = 0; i < times; ++i) repeated += last;
  return repeated + jpeg.substr(scans.end);
}

int ScanCount(const std::string& jpeg) { return static_cast<int>(FindScans(jpeg).starts.size()); }

}  // namespace hostile_pictures
