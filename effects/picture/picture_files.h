// The pictures the effect plug-ins draw: .epn files (epn/epn_picture.h) and
// plain picture files, decoded to images. Every failure (missing or unreadable
// file, a refused .epn layout, bytes that do not decode) gives no image, so
// a caller can remember the failure instead of retrying on every frame.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "epn/epn_file.h"
#include "epn/epn_picture.h"
#include "gdiplus/image.h"

namespace pictures {

// The file a picture path of the effects' properties names: the path as the
// data files write it (backslashes, perhaps a drive letter) made native and
// matched without regard to case.
std::string PictureFilePath(std::u16string_view path);

std::unique_ptr<Gdiplus::Image> LoadScrambledPicture(const std::string& path);
std::unique_ptr<Gdiplus::Image> LoadPlainPicture(const std::string& path);

}  // namespace pictures
