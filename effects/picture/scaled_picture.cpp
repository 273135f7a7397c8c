#include "picture/scaled_picture.h"

#include <algorithm>
#include <cmath>

namespace pictures {
namespace {

bool Whole(Gdiplus::REAL v) { return std::isfinite(v) && v == std::round(v) && std::fabs(v) < 1e9f; }

}  // namespace

void ScaledPicture::Draw(Gdiplus::Graphics& graphics, LONG frame_width, LONG frame_height, Gdiplus::Image& picture,
                         const Gdiplus::RectF& target, const ColorScale& scale) {
  if (scale.alpha <= 0) return;
  if (!Whole(target.X) || !Whole(target.Y) || !Whole(target.Width) || !Whole(target.Height) || target.Width <= 0 ||
      target.Height <= 0 || picture.GetWidth() == 0 || picture.GetHeight() == 0) {
    DrawPicture(graphics, picture, target, scale);
    return;
  }
  const Key key{picture.Identity(),    LONGLONG(target.X), LONGLONG(target.Y), LONGLONG(target.Width),
                LONGLONG(target.Height), frame_width,       frame_height};
  if (!(key_ && *key_ == key) && !Make(key, picture)) {
    DrawPicture(graphics, picture, target, scale);
    return;
  }
  if (!copy_) return;  // nothing of the target lies inside the frame
  DrawPicture(graphics, *copy_,
              Gdiplus::RectF(static_cast<Gdiplus::REAL>(copy_left_), static_cast<Gdiplus::REAL>(copy_top_),
                             static_cast<Gdiplus::REAL>(copy_->GetWidth()),
                             static_cast<Gdiplus::REAL>(copy_->GetHeight())),
              scale);
}

bool ScaledPicture::Make(const Key& key, Gdiplus::Image& picture) {
  key_.reset();
  copy_.reset();
  const LONGLONG left = std::clamp<LONGLONG>(key.left, 0, key.frame_width);
  const LONGLONG top = std::clamp<LONGLONG>(key.top, 0, key.frame_height);
  const LONGLONG right = std::clamp<LONGLONG>(key.left + key.width, 0, key.frame_width);
  const LONGLONG bottom = std::clamp<LONGLONG>(key.top + key.height, 0, key.frame_height);
  if (right > left && bottom > top) {
    auto copy = std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(right - left), static_cast<INT>(bottom - top));
    if (copy->GetLastStatus() != Gdiplus::Ok) return false;
    {
      Gdiplus::Graphics onto(copy.get());
      if (onto.GetLastStatus() != Gdiplus::Ok) return false;
      // Moved by whole pixels only, so every pixel is filtered exactly as
      // when the picture is drawn onto the frame itself.
      DrawPicture(onto, picture,
                  Gdiplus::RectF(static_cast<Gdiplus::REAL>(key.left - left), static_cast<Gdiplus::REAL>(key.top - top),
                                 static_cast<Gdiplus::REAL>(key.width), static_cast<Gdiplus::REAL>(key.height)),
                  {});
    }  // the drawing is flushed to the copy's pixels
    copy_ = std::move(copy);
    copy_left_ = static_cast<LONG>(left);
    copy_top_ = static_cast<LONG>(top);
  }
  key_ = key;
  return true;
}

}  // namespace pictures
