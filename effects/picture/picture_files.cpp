/*
 * Finds picture files and loads them as an image or null. The scrambled loader reads the whole
 * file into memory for the .epn decoder, while the plain one lets GDI+ open the path. Both refuse
 * irregular or oversized files before decoding.
 */
#include "picture/picture_files.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "base/paths.h"
#include "base/utf.h"

namespace pictures {
namespace {

std::unique_ptr<Gdiplus::Image> Usable(std::unique_ptr<Gdiplus::Image> image) {
  return image && image->GetLastStatus() == Gdiplus::Ok ? std::move(image) : nullptr;
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>* bytes) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // Tested before the buffer is sized, so an oversized file costs no memory.
  if (error || size > kMaxPictureFileBytes) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->resize(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  // A file that shrank while it was read is taken as it was read.
  bytes->resize(static_cast<std::size_t>(in.gcount()));
  // A short read sets the end and fail bits but not the bad bit, so it still succeeds.
  return !in.bad();
}

}  // namespace

std::string PictureFilePath(std::u16string_view path) {
  return vs::ResolvePathIgnoreCase(vs::ToNativePath(vs::Utf16ToUtf8(path)));
}

std::unique_ptr<Gdiplus::Image> LoadScrambledPicture(const std::string& path) {
  std::vector<std::uint8_t> file;
  if (!ReadWholeFile(path, &file)) return nullptr;
  return DecodeScrambledPicture(file);
}

std::unique_ptr<Gdiplus::Image> LoadPlainPicture(const std::string& path) {
  std::error_code error;
  // A failed file_size returns the largest uintmax_t, which the limit test then refuses.
  if (!std::filesystem::is_regular_file(path, error) || std::filesystem::file_size(path, error) > kMaxPictureFileBytes)
    return nullptr;
  return Usable(Gdiplus::Image::FromFile(std::string_view(path)));
}

}  // namespace pictures
