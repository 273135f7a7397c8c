#include "ui/toolkit/load_sprite.h"

#include <fstream>

#include "base/log.h"
#include "base/paths.h"

namespace {
// No skin image comes near this; a larger size is a damaged file.
constexpr std::uint32_t kMaxImageBytes = 64u << 20;
constexpr std::int32_t kMaxImages = 4096;

void Log(const std::string& path, const char* what) {
  vs::LogWarning("skin", "skin image list %s: %s; the window shows no picture from it", path.c_str(), what);
}

bool ReadU32(std::ifstream& in, std::uint32_t* value) {
  unsigned char b[4];
  if (!in.read(reinterpret_cast<char*>(b), 4)) return false;
  *value = b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t(b[3]) << 24);
  return true;
}
}  // namespace

int CLoadSprite::LoadFile(const std::string& requested) {
  images_.RemoveAll();
  // Skin files are named in several spellings of their extension.
  std::string path = vs::ResolvePathIgnoreCase(vs::ToNativePath(requested));
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log(path, "cannot be opened");
    return 0;
  }
  in.seekg(0, std::ios::end);
  std::uint64_t length = static_cast<std::uint64_t>(in.tellg());
  in.seekg(0);
  std::uint32_t raw_count = 0;
  if (!ReadU32(in, &raw_count)) {
    Log(path, "too short for its image count");
    return 0;
  }
  auto count = static_cast<std::int32_t>(raw_count);
  if (count < 0) {
    Log(path, "negative image count");
    return 1;
  }
  if (count > kMaxImages) {
    Log(path, "image count out of range");
    return 0;
  }
  std::uint64_t offset = 4;
  for (std::int32_t i = 0; i < count; ++i) {
    std::uint32_t size = 0;
    if (!ReadU32(in, &size) || size == 0) {
      images_.RemoveAll();
      Log(path, "ends before all its images (or holds an empty one)");
      return 0;
    }
    offset += 4;
    if (size > kMaxImageBytes || size > length - offset) {
      images_.RemoveAll();
      Log(path, "announces an image larger than the data that follows");
      return 0;
    }
    std::vector<BYTE> dib(size);
    if (!in.read(reinterpret_cast<char*>(dib.data()), size)) {
      images_.RemoveAll();
      Log(path, "truncated image data");
      return 0;
    }
    offset += size;
    auto image = std::make_unique<CImgB>();
    if (!image->SetDIB(dib.data(), size)) {
      images_.RemoveAll();
      Log(path, "holds an image whose size is impossible");
      return 0;
    }
    images_.AddTail(std::move(image));
  }
  return 1;
}

void CLoadSprite::DrawItemTransparent(int index, CDC* dc, int x, int y) {
  if (CImgB* image = GetImage(index)) image->DrawTransparent(dc, x, y);
}

int CLoadSprite::MakeWindowRegion(CWnd* wnd, CRgn* region, COLORREF key) {
  if (!wnd || !wnd->m_hWnd || !GetImage(0)) return 0;
  return GetImage(0)->MakeRegion(wnd, region, key);
}
