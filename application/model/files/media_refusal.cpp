/*
 * Builds the log's reason for refusing a media file, asking the file system first and reading the
 * file's format only once it is known to be regular.
 */
#include "files/media_refusal.h"

#include <filesystem>
#include <system_error>

#include "base/picture_signature.h"

namespace fs = std::filesystem;

std::string MediaFileRefusal(const std::string& path) {
  std::error_code ec;
  // An empty path keeps the default status, which exists() counts as absent; status() follows
  // links, so a dangling link is missing too.
  const fs::file_status status = path.empty() ? fs::file_status() : fs::status(path, ec);
  if (!fs::exists(status)) return "it is missing";
  return fs::is_regular_file(status) ? std::string() : "it is not a regular file";
}

std::string PhotoFileRefusal(const std::string& path) {
  if (std::string refusal = MediaFileRefusal(path); !refusal.empty()) return refusal;
  const vs::PictureFormat format = vs::PictureFormatOfFile(path.c_str());
  if (format != vs::PictureFormat::kNone) return {};
  // Only kNone gets here, so its name must supply the "no" of the sentence.
  return std::string("its bytes are ") + vs::PictureFormatName(format) + " picture";
}

std::string UndecodedPhotoCause(const std::string& path) {
  return std::string("its ") + vs::PictureFormatName(vs::PictureFormatOfFile(path.c_str())) +
         " picture cannot be decoded";
}
