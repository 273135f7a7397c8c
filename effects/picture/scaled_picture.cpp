/*
 * Draws a picture through a cached, already scaled copy, falling back to a direct draw when no
 * copy can serve. Draw compares the wanted key with the stored one and calls Make when they
 * differ; Make rebuilds the pixels and the bitmap laid over them. That bitmap borrows the pixel
 * vector's memory, so the two must be replaced together.
 */
#include "picture/scaled_picture.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace pictures {
namespace {

// NaN and infinities fail here, and the bound keeps the later LONGLONG conversions and sums in
// range.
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
  // The colour scale is left out of the key: the copy is made untinted and scaled on each draw, so
  // a fade reuses it.
  const Key key{picture.Identity(),      LONGLONG(target.X), LONGLONG(target.Y), LONGLONG(target.Width),
                LONGLONG(target.Height), frame_width,        frame_height};
  if (!(key_ && *key_ == key) && !Make(key, picture)) {
    DrawPicture(graphics, picture, target, scale);
    return;
  }
  if (!part_) return;  // nothing of the target lies inside the frame
  DrawPicture(
      graphics, *part_,
      Gdiplus::RectF(static_cast<Gdiplus::REAL>(part_left_), static_cast<Gdiplus::REAL>(part_top_),
                     static_cast<Gdiplus::REAL>(part_->GetWidth()), static_cast<Gdiplus::REAL>(part_->GetHeight())),
      scale);
}

bool ScaledPicture::Make(const Key& key, Gdiplus::Image& picture) {
  key_.reset();
  // Dropped before the pixels it points into are cleared.
  part_.reset();
  pixels_.clear();
  const LONGLONG left = std::clamp<LONGLONG>(key.left, 0, key.frame_width);
  const LONGLONG top = std::clamp<LONGLONG>(key.top, 0, key.frame_height);
  const LONGLONG right = std::clamp<LONGLONG>(key.left + key.width, 0, key.frame_width);
  const LONGLONG bottom = std::clamp<LONGLONG>(key.top + key.height, 0, key.frame_height);
  // An empty intersection skips this block but still stores the key, so an offscreen target is
  // remembered with no part.
  if (right > left && bottom > top) {
    // A frame no image could hold is drawn straight, as is one whose copy
    // finds no memory.
    if (right * bottom > Gdiplus::kMaxImagePixels) return false;
    const auto width = static_cast<INT>(right), height = static_cast<INT>(bottom), stride = width * 4;
    try {
      pixels_.assign(static_cast<std::size_t>(right) * static_cast<std::size_t>(bottom), 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    BYTE* const bytes = reinterpret_cast<BYTE*>(pixels_.data());
    {
      Gdiplus::Graphics onto(bytes, width, height, stride);
      if (onto.GetLastStatus() != Gdiplus::Ok) return false;
      DrawPicture(onto, picture,
                  Gdiplus::RectF(static_cast<Gdiplus::REAL>(key.left), static_cast<Gdiplus::REAL>(key.top),
                                 static_cast<Gdiplus::REAL>(key.width), static_cast<Gdiplus::REAL>(key.height)),
                  {});
    }  // the drawing is flushed to the pixels
    // The part keeps the full row stride. With left 10, top 5 and right 50, the stride is 200
    // bytes and the part starts at byte (5 * 50 + 10) * 4 = 1040.
    part_ = std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(right - left), static_cast<INT>(bottom - top), stride,
                                              bytes + (top * right + left) * 4);
    if (part_->GetLastStatus() != Gdiplus::Ok) {
      part_.reset();
      return false;
    }
    part_left_ = static_cast<LONG>(left);
    part_top_ = static_cast<LONG>(top);
  }
  // Stored last, so any failure above leaves no key and the next Draw tries again.
  key_ = key;
  return true;
}

}  // namespace pictures
