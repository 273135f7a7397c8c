/*
 * Holds a control's decoded images and draws them by look or by number. Load or SetPicture fills
 * the list, and both leave it either empty or with a usable image 0, which the rest of the class
 * relies on as its fallback. A look is first mapped to an image number by ImageOfLook;
 * ImageOrFirst then picks the bitmap, and DrawImage copies it. With an empty list these drawing
 * methods do nothing, so the control has to check Loaded and call DrawPlain itself.
 */
#include "ui/toolkit/skin_face.h"

#include <cstdio>

#include "base/log.h"
#include "gfx/palette.h"
#include "ui/toolkit/load_sprite.h"

namespace {
// Indexed by PlainColour, so the order matters: normal, hover, pressed, disabled, checked.
constexpr COLORREF kPlainFace[] = {vs::palette::kFace, vs::palette::kFaceRaised, vs::palette::kAccentPressed,
                                   vs::palette::kFaceSunken, vs::palette::kAccent};
constexpr COLORREF kPlainFrame = vs::palette::kFrame;
constexpr COLORREF kPlainText = vs::palette::kText;
constexpr COLORREF kPlainDisabledText = vs::palette::kGrayText;
}  // namespace

vs::Bitmap FirstSkinImage(const std::string& path) {
  SkinFace face;
  if (path.empty() || !face.Load(path)) return {};
  return face.Image(0);
}

SkinFace::SkinFace(std::vector<int> looks, COLORREF key) : looks_(std::move(looks)), key_(key) {}

bool SkinFace::Load(const std::string& path) {
  Clear();
  // Set before the file is read, so Path still names the file after a failed load.
  path_ = path;
  CLoadSprite list;
  if (!list.LoadFile(path)) return false;  // the list logged why
  // An image that cannot be decoded keeps its place as a null bitmap; dropping it would shift the
  // numbers of the images after it.
  for (int i = 0; i < list.GetCount(); ++i) images_.push_back(list.GetImage(i)->CreateHBitmap());
  // Image 0 stands in for the others, so a list without a usable one is rejected as a whole, even
  // if later images are good.
  if (images_.empty() || images_[0].IsNull()) {
    vs::LogWarning("skin", "skin image list %s: %s; the control shows its plain face", path.c_str(),
                   images_.empty() ? "holds no image" : "its first image cannot be decoded");
    images_.clear();
    return false;
  }
  return true;
}

bool SkinFace::SetPicture(vs::Bitmap picture) {
  Clear();
  if (picture.IsNull()) return false;
  images_.push_back(std::move(picture));
  return true;
}

void SkinFace::Clear() {
  images_.clear();
  reported_.clear();
  path_.clear();
}

const vs::Bitmap& SkinFace::Image(int index) const {
  // Lets the function return a reference for an index outside the list; callers test it with
  // IsNull.
  static const vs::Bitmap none;
  if (index < 0 || index >= ImageCount()) return none;
  return images_[static_cast<std::size_t>(index)];
}

SIZE SkinFace::ImageSize() const {
  if (!Loaded()) return SIZE{};
  return SIZE{images_[0].Width(), images_[0].Height()};
}

int SkinFace::ImageOfLook(int look) const {
  if (look < 0 || look >= LookCount()) return 0;
  return looks_[static_cast<std::size_t>(look)];
}

void SkinFace::SetImageOfLook(int look, int image) {
  if (look < 0) return;
  // New looks in between draw image 0: setting look 6 on a four-look face grows the table to
  // seven, with looks 4 and 5 at 0.
  if (look >= LookCount()) looks_.resize(static_cast<std::size_t>(look) + 1, 0);
  looks_[static_cast<std::size_t>(look)] = image;
}

const vs::Bitmap* SkinFace::ImageOrFirst(int index) const {
  if (!Loaded()) return nullptr;
  const vs::Bitmap& wanted = Image(index);
  if (!wanted.IsNull()) return &wanted;
  // The insert succeeds only the first time an index turns up, which keeps repeated painting from
  // filling the log. Clear empties the set, so a newly loaded list is reported afresh.
  if (reported_.insert(index).second)
    vs::LogWarning("skin", "skin image list %s: image %d %s; image 0 is drawn instead", path_.c_str(), index,
                 index >= 0 && index < ImageCount() ? "cannot be decoded" : "is missing");
  return &images_[0];
}

void SkinFace::Draw(CDC& dc, int look, int x, int y) const { DrawImage(dc, ImageOfLook(look), x, y, false); }

void SkinFace::DrawTransparent(CDC& dc, int look, int x, int y) const {
  DrawImage(dc, ImageOfLook(look), x, y, true);
}

void SkinFace::DrawImage(CDC& dc, int image, int x, int y, bool transparent) const {
  const vs::Bitmap* picture = ImageOrFirst(image);
  if (!picture) return;
  vs::DC source(*picture);
  const int w = picture->Width(), h = picture->Height();
  if (transparent)
    dc.TransparentBlt(x, y, w, h, source, 0, 0, w, h, key_);
  else
    dc.BitBlt(x, y, w, h, source, 0, 0);
}

void SkinFace::DrawImagesAt(CDC& dc, std::span<const POINT> places) const {
  for (std::size_t i = 0; i < places.size(); ++i) DrawImage(dc, static_cast<int>(i), places[i].x, places[i].y, true);
}

void SkinFace::StretchImage(CDC& dc, int image, const RECT& to, SIZE from) const {
  if (const vs::Bitmap* picture = ImageOrFirst(image)) {
    vs::DC source(*picture);
    dc.StretchBlt(to.left, to.top, RectWidth(to), RectHeight(to), source, 0, 0, from.cx, from.cy, SRCCOPY);
  }
}

// The cell is cropped to `where`, not scaled. A strip 100 wide with 4 cells has columns of 25, so
// cell 2 starts at x = 50, and a `where` 20 wide shows its left 20 columns. If the width does not
// divide evenly, the leftover columns at the right belong to no cell.
void SkinFace::DrawCell(CDC& dc, int cell, int cells, const RECT& where, bool transparent) const {
  if (!Loaded() || cells <= 0) return;
  const vs::Bitmap& strip = images_[0];
  int w = strip.Width() / cells;
  if (w <= 0) return;
  vs::DC source(strip);
  int cx = std::min<int>(w, RectWidth(where)), cy = std::min<int>(strip.Height(), RectHeight(where));
  if (transparent)
    dc.TransparentBlt(where.left, where.top, cx, cy, source, cell * w, 0, cx, cy, key_);
  else
    dc.BitBlt(where.left, where.top, cx, cy, source, cell * w, 0);
}

void SkinFace::DrawPlain(CDC& dc, const RECT& r, const FaceLook& look, const std::string& caption,
                         const vs::LogFont& font) {
  dc.FillSolidRect(r, PlainColour(look));
  dc.FrameRect(r, kPlainFrame);
  if (caption.empty()) return;
  RECT text = r;
  // Shifts the caption of a pressed button by one pixel right and down; the frame stays in place.
  if (look.pressed) text = OffsetRectBy(text, 1, 1);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(look.disabled ? kPlainDisabledText : kPlainText);
  dc.SelectFont(font);
  dc.DrawText(caption, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

COLORREF SkinFace::PlainColour(const FaceLook& look) {
  // The first state that applies wins: disabled, pressed, checked, then hover. A checked button
  // under the pointer therefore keeps the checked colour.
  return kPlainFace[look.disabled ? 3 : look.pressed ? 2 : look.checked ? 4 : look.hover ? 1 : 0];
}

bool SkinFace::CutRegion(CWnd* wnd, COLORREF key) const {
  if (!Loaded() || !wnd || !wnd->m_hWnd) return false;
  RECT client;
  wnd->GetClientRect(&client);
  int matched = 0;
  // The region is made for the client size at this moment, so the window needs its final size
  // before the call.
  CRgn region = RegionWithoutKey(images_[0], RectWidth(client), RectHeight(client), key, &matched);
  if (matched == 0) return false;
  wnd->SetWindowRgn(&region, TRUE);
  return true;
}
