// The picture of a picture caption, read at the first frame that needs it
// and kept for the renderer's life, whether it could be read or not, so a
// missing file is not looked for again on every frame. A frame that asks for
// another path (the text changed between set-ups) reads that one instead of
// showing the old picture. Its copy scaled to where it was last drawn is
// kept beside it.
#pragma once
#include <memory>
#include <string>

#include "gdiplus/image.h"
#include "picture/scaled_picture.h"

namespace mmfx {

class CaptionPicture {
 public:
  enum class Format { Plain, Scrambled };  // a picture file, or a .epn file

  // Null when the picture cannot be read.
  Gdiplus::Image* Get(std::u16string_view path, Format format);
  pictures::ScaledPicture& Scaled() { return scaled_; }

 private:
  bool loaded_ = false;
  std::u16string path_;
  Format format_ = Format::Plain;
  std::unique_ptr<Gdiplus::Image> image_;
  pictures::ScaledPicture scaled_;
};

}  // namespace mmfx
