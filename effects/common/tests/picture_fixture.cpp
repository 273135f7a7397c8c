/*
 * Makes picture files for tests and compares their pixels. ClaimPictureSize rewrites only the size
 * fields in a picture's headers, so the file announces dimensions its pixel data does not have.
 * MakePicture and MakePictures have ffmpeg draw a lavfi source, and the EPN makers scramble such a
 * file's bytes with ScrambleEpn. PixelsOf and LargestDifference then let a test compare decoded
 * images within a tolerance.
 */
#include "picture_fixture.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/run_program.h"
#include "epn/epn_file.h"

namespace picture_test {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the highest byte first: 0x0102 in two bytes gives 01 02. Neither this nor PutLittle
// checks the range, so callers test the length beforehand.
void PutBig(Bytes& b, std::size_t at, std::uint32_t v, int size) {
  for (int i = 0; i < size; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * (size - 1 - i)));
}
void PutLittle(Bytes& b, std::size_t at, std::uint32_t v, int size) {
  for (int i = 0; i < size; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // The subtraction gives a mask of all ones when the low bit is set and zero otherwise, so the
    // polynomial is applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

bool ClaimPng(Bytes& b, std::uint32_t width, std::uint32_t height) {
  // 33 bytes are the 8-byte signature and the whole IHDR chunk: length 4, type 4, data 13,
  // checksum 4.
  if (b.size() < 33 || std::string(b.begin() + 12, b.begin() + 16) != "IHDR") return false;
  PutBig(b, 16, width, 4);
  PutBig(b, 20, height, 4);
  // Must come after both size fields, which the checksum covers; a decoder that checks it would
  // otherwise reject the file.
  PutBig(b, 29, Crc32(b.data() + 12, 17), 4);  // the chunk's type and data
  return true;
}

bool ClaimJpeg(Bytes& b, std::uint32_t width, std::uint32_t height) {
  for (std::size_t at = 2; at + 9 <= b.size() && b[at] == 0xFF;) {
    const std::uint8_t marker = b[at + 1];
    // These markers open a baseline, extended or progressive frame header. After the marker come
    // two length bytes and one of precision, then the height before the width.
    if (marker >= 0xC0 && marker <= 0xC2) {
      PutBig(b, at + 5, height, 2);
      PutBig(b, at + 7, width, 2);
      return true;
    }
    // A segment's length counts its own two bytes but not the marker: a segment at 2 with length
    // 16 leads to 20.
    at += 2 + (std::size_t(b[at + 2]) << 8 | b[at + 3]);
  }
  return false;
}

bool ClaimGif(Bytes& b, std::uint32_t width, std::uint32_t height) {
  if (b.size() < 13) return false;
  PutLittle(b, 6, width, 2);
  PutLittle(b, 8, height, 2);
  // The header takes 13 bytes, and a global colour table follows if the top bit is set. Low bits
  // of 7 mean 3 << 8 = 768 bytes, so the blocks start at 781.
  std::size_t at = 13 + ((b[10] & 0x80) ? 3u << ((b[10] & 7) + 1) : 0);
  while (at < b.size() && b[at] == 0x21) {  // extensions: label, then sub-blocks
    at += 2;
    while (at < b.size() && b[at] != 0) at += 1 + b[at];
    // Steps over the zero length that ends the sub-blocks.
    ++at;
  }
  // The first image descriptor has a size of its own, which must agree with the screen size
  // written above.
  if (at + 9 > b.size() || b[at] != 0x2C) return false;
  PutLittle(b, at + 5, width, 2);
  PutLittle(b, at + 7, height, 2);
  return true;
}

}  // namespace

std::vector<std::uint8_t> ClaimPictureSize(std::vector<std::uint8_t> b, std::uint32_t width, std::uint32_t height) {
  const auto starts = [&](const std::string& magic) {
    return b.size() >= magic.size() && std::equal(magic.begin(), magic.end(), b.begin(),
                                                  [](char m, std::uint8_t x) { return std::uint8_t(m) == x; });
  };
  bool claimed = false;
  if (starts("\x89PNG")) {
    claimed = ClaimPng(b, width, height);
  } else if (starts("\xFF\xD8")) {
    // JPEG and GIF store each dimension in two bytes, so a larger one is refused rather than cut.
    claimed = width <= 0xFFFF && height <= 0xFFFF && ClaimJpeg(b, width, height);
  } else if (starts("GIF8")) {
    claimed = width <= 0xFFFF && height <= 0xFFFF && ClaimGif(b, width, height);
  } else if (starts("BM") && b.size() >= 26) {
    PutLittle(b, 18, width, 4);
    PutLittle(b, 22, height, 4);
    claimed = true;
  }
  // An unknown format or a header that could not be followed gives an empty result, never a
  // half-changed picture.
  return claimed ? b : Bytes{};
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  // A file that cannot be opened reads as empty, which MakeEpn takes as a failure.
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool MakePicture(const std::string& path, const std::string& source, const std::string& extra) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::vector<std::string> argv{"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", source,
                                "-frames:v", "1"};
  if (!extra.empty()) {
    std::size_t start = 0;
    while (start < extra.size()) {
      std::size_t end = extra.find(' ', start);
      if (end == std::string::npos) end = extra.size();
      // Runs of spaces add no empty arguments. There is no quoting, so a single argument cannot
      // contain a space.
      if (end > start) argv.push_back(extra.substr(start, end - start));
      start = end + 1;
    }
  }
  // The path goes last because ffmpeg applies output options to the file named after them.
  argv.push_back(path);
  return vs::RunProgram(argv).exit_code == 0;
}

bool MakePictures(const std::vector<std::string>& paths, const std::string& source) {
  std::vector<std::string> argv{"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", source};
  for (const auto& path : paths) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The frame limit is repeated because it holds only for the next output; one run then writes
    // every path.
    argv.insert(argv.end(), {"-frames:v", "1", path});
  }
  return vs::RunProgram(argv).exit_code == 0;
}

bool MakeEpn(const std::string& epn_path, const std::string& picture_path, std::int32_t n) {
  const std::vector<std::uint8_t> picture = ReadBytes(picture_path);
  return !picture.empty() && WriteBytes(epn_path, pictures::ScrambleEpn(picture, n));
}

bool MakeSolidEpn(const std::string& epn_path, const std::string& colour, int width, int height) {
  // The plain picture stays beside the result: "a.epn" leaves "a.epn.source.png".
  const std::string png = epn_path + ".source.png";
  return MakePicture(png, "color=c=" + colour + ":s=" + std::to_string(width) + "x" + std::to_string(height)) &&
         MakeEpn(epn_path, png);
}

std::vector<std::uint32_t> PixelsOf(const Gdiplus::Image& image) {
  cairo_surface_t* surface = image.Surface();
  if (!surface) return {};
  // Cairo requires a flush before the pixel memory is read directly.
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // Rows lie stride bytes apart, which may be more than width * 4, so each is copied alone and
    // the padding left out. This reads four bytes per pixel.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    pixels.insert(pixels.end(), row, row + width);
  }
  return pixels;
}

int LargestDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  // Two bytes differ by at most 255, so 256 exceeds any tolerance a test could sensibly allow.
  if (a.size() != b.size()) return 256;
  int largest = 0;
  // Each of the four bytes is compared by itself: 0xFF102030 against 0xFF102530 gives 5.
  for (std::size_t i = 0; i < a.size(); ++i)
    for (int shift = 0; shift < 32; shift += 8)
      largest = std::max(largest, std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)));
  return largest;
}

}  // namespace picture_test
