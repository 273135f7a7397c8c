/*
 * Keeps a skin image as packed DIB bytes until something needs to draw it, then swaps the bytes
 * for a bitmap. SetDIB checks the header and copies the bytes; each drawing method and MakeRegion
 * pass through EnsureBitmap, which converts on the first use and reuses the bitmap afterwards.
 * GetBits and CreateHBitmap read the bytes, so they give nothing once that conversion has run.
 * Height may be negative, the DIB mark for rows stored top-down, which is why drawing takes its
 * absolute value.
 */
#include "ui/toolkit/skin_image.h"

#include <cstring>

namespace {
// Little-endian on every host; the top byte is widened to unsigned first, because a value of 0x80
// or more would otherwise be shifted into the sign bit of an int.
std::uint32_t ReadU32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }

// As large as a bitmap of the window layer may be; anything beyond comes from
// a damaged file (and INT32_MIN would have no absolute value for the callers
// that size themselves from |Height|).
constexpr LONG kMaxSide = 16384;
}  // namespace

CImgB* CImgBList::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return images_[static_cast<std::size_t>(index)].get();
}

int CImgB::SetDIB(const BYTE* dib, UINT size) {
  Free();
  Width = Height = 0;
  if (!dib || size < 12) return 0;
  const auto width = static_cast<LONG>(ReadU32(dib + 4));
  const auto height = static_cast<LONG>(ReadU32(dib + 8));
  if (width <= 0 || width > kMaxSide || height == 0 || height > kMaxSide || height < -kMaxSide) return 0;
  dib_.assign(dib, dib + size);
  Width = width;
  Height = height;
  return 1;
}

const BYTE* CImgB::GetBits() const {
  if (dib_.size() < 16) return nullptr;
  std::uint32_t header = ReadU32(dib_.data());
  int bpp = dib_[14] | (dib_[15] << 8);
  // A full palette of four-byte entries: 2, 16 or 256 of them. With a 40-byte header and 8 bits
  // per pixel the pixels start at 40 + 1024 = 1064.
  std::size_t table = bpp == 1 ? 8 : bpp == 4 ? 64 : bpp == 8 ? 1024 : 0;
  if (header + table > dib_.size()) return nullptr;
  return dib_.data() + header + table;
}

int CImgB::CreateBitmap(CDC* dc) {
  if (dib_.empty() || !dc) return 0;
  vs::Bitmap made = vs::Bitmap::FromPackedDib(dib_);
  // The bytes go even when the conversion failed, so a damaged image is decoded once and later
  // draws stop at the empty check above.
  dib_.clear();
  dib_.shrink_to_fit();
  if (made.IsNull()) return 0;
  bitmap_ = std::move(made);
  return 1;
}

vs::Bitmap CImgB::CreateHBitmap() const {
  if (dib_.empty()) return {};
  return vs::Bitmap::FromPackedDib(dib_);
}

void CImgB::Free() {
  dib_.clear();
  bitmap_ = vs::Bitmap();
}

bool CImgB::EnsureBitmap(CDC* dc) {
  if (!bitmap_.IsNull()) return true;
  return CreateBitmap(dc) == 1;
}

void CImgB::Draw(CDC* dc, int x, int y) {
  if (!dc || !EnsureBitmap(dc)) return;
  vs::DC mem(bitmap_);
  dc->BitBlt(x, y, Width, std::abs(Height), mem, 0, 0, SRCCOPY);
}

void CImgB::StretchDraw(CDC* dc, int x, int y, int cx, int cy) {
  if (!dc || !EnsureBitmap(dc)) return;
  vs::DC mem(bitmap_);
  dc->StretchBlt(x, y, cx, cy, mem, 0, 0, Width, std::abs(Height), SRCCOPY);
}

void CImgB::StretchDrawAtY(CDC* dc, int y, int cx, int cy, int src_cx, int src_cy) {
  if (!dc || !EnsureBitmap(dc)) return;
  vs::DC mem(bitmap_);
  dc->StretchBlt(0, y, cx, cy, mem, 0, 0, src_cx, src_cy, SRCCOPY);
}

void CImgB::StretchDrawTransparentFull(CDC* dc, int x, int y, int cx, int cy) {
  if (!dc || !EnsureBitmap(dc)) return;
  vs::DC mem(bitmap_);
  dc->TransparentBlt(x, y, cx, cy, mem, 0, 0, Width, std::abs(Height), SkinImageKeyColor);
}

void CImgB::StretchDrawTransparent(CDC* dc, int x, int y, int cx, int cy, int src_cx, int src_cy) {
  if (!dc || !EnsureBitmap(dc)) return;
  vs::DC mem(bitmap_);
  dc->TransparentBlt(x, y, cx, cy, mem, 0, 0, src_cx, src_cy, SkinImageKeyColor);
}

void CImgB::DrawTransparent(CDC* dc, int x, int y) {
  if (!dc || !EnsureBitmap(dc)) return;
  vs::DC mem(bitmap_);
  dc->TransparentBlt(x, y, Width, std::abs(Height), mem, 0, 0, Width, std::abs(Height), SkinImageKeyColor);
}

CRgn RegionWithoutKey(const vs::Bitmap& picture, int w, int h, COLORREF key, int* matched) {
  return vs::RegionWithoutColour(picture, w, h, key, matched);
}

int CImgB::MakeRegion(CWnd* wnd, CRgn* region, COLORREF key) {
  if (!wnd || !wnd->m_hWnd || !region) return 0;
  RECT client;
  wnd->GetClientRect(&client);
  // Serves only to satisfy the null check in CreateBitmap; nothing is drawn on it.
  vs::DC window_dc;
  if (!EnsureBitmap(&window_dc)) return 0;
  int matched = 0;
  *region = RegionWithoutKey(bitmap_, RectWidth(client), RectHeight(client), key, &matched);
  return matched > 0 ? 1 : 0;
}
