#include "picture_fixture.h"

#include <cairo.h>

#include <filesystem>
#include <fstream>

#include "base/run_program.h"
#include "picture/epn_file.h"

namespace picture_test {

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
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
      if (end > start) argv.push_back(extra.substr(start, end - start));
      start = end + 1;
    }
  }
  argv.push_back(path);
  return vs::RunProgram(argv).exit_code == 0;
}

bool MakePictures(const std::vector<std::string>& paths, const std::string& source) {
  std::vector<std::string> argv{"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", source};
  for (const auto& path : paths) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    argv.insert(argv.end(), {"-frames:v", "1", path});
  }
  return vs::RunProgram(argv).exit_code == 0;
}

bool MakeEpn(const std::string& epn_path, const std::string& picture_path, std::int32_t n) {
  const std::vector<std::uint8_t> picture = ReadBytes(picture_path);
  return !picture.empty() && WriteBytes(epn_path, pictures::ScrambleEpn(picture, n));
}

bool MakeSolidEpn(const std::string& epn_path, const std::string& colour, int width, int height) {
  const std::string png = epn_path + ".source.png";
  return MakePicture(png, "color=c=" + colour + ":s=" + std::to_string(width) + "x" + std::to_string(height)) &&
         MakeEpn(epn_path, png);
}

std::vector<std::uint32_t> PixelsOf(const Gdiplus::Image& image) {
  cairo_surface_t* surface = image.Surface();
  if (!surface) return {};
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    pixels.insert(pixels.end(), row, row + width);
  }
  return pixels;
}

}  // namespace picture_test
