/*
 * Loads a caption's picture on demand and keeps ownership, so the returned pointer holds only
 * until a call with another path or format.
 */
#include "text/caption_picture.h"

#include "picture/picture_files.h"

namespace mmfx {

Gdiplus::Image* CaptionPicture::Get(std::u16string_view path, Format format) {
  if (!loaded_ || path != path_ || format != format_) {
    const std::string file = pictures::PictureFilePath(path);
    image_ = format == Format::Plain ? pictures::LoadPlainPicture(file) : pictures::LoadScrambledPicture(file);
    path_ = path;
    format_ = format;
    loaded_ = true;
  }
  return image_.get();
}

}  // namespace mmfx
