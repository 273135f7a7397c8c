// Skin files written by tests: image lists of solid or key-marked pictures
// in a temporary folder that goes away with the fixture.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/dc.h"

namespace skin_files {

constexpr COLORREF kKey = 0xFF00FF;

inline std::vector<BYTE> Kub(const std::vector<vs::Bitmap>& images) {
  std::vector<BYTE> out;
  auto put = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
  };
  put(static_cast<std::uint32_t>(images.size()));
  for (const auto& b : images) {
    auto dib = b.ToPackedDib();
    put(static_cast<std::uint32_t>(dib.size()));
    out.insert(out.end(), dib.begin(), dib.end());
  }
  return out;
}

inline vs::Bitmap Solid(int w, int h, COLORREF c) {
  vs::Bitmap b = vs::Bitmap::Create(w, h);
  vs::DC(b).FillSolidRect(0, 0, w, h, c);
  return b;
}

// A temporary folder for the files of one test.
class Folder {
 public:
  Folder() {
    char t[] = "/tmp/vistrel-skin-test-XXXXXX";
    path_ = mkdtemp(t);
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  const std::string& Path() const { return path_; }
  std::string Write(const std::string& name, const std::vector<BYTE>& bytes) const {
    std::string path = path_ + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }
  std::string WriteText(const std::string& name, const std::string& text) const {
    return Write(name, std::vector<BYTE>(text.begin(), text.end()));
  }
  // A button list: one solid picture per colour, each with its top-left
  // pixel in the key colour.
  std::string Buttons(const std::string& name, const std::vector<COLORREF>& colours, int w = 40, int h = 20) const {
    std::vector<vs::Bitmap> images;
    for (COLORREF c : colours) {
      vs::Bitmap b = Solid(w, h, c);
      b.SetPixel(0, 0, kKey);
      images.push_back(b);
    }
    return Write(name, Kub(images));
  }

 private:
  std::string path_;
};

}  // namespace skin_files
