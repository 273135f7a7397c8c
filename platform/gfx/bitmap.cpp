/*
 * Builds, converts and edits 32-bit images held in cairo image surfaces. Create, Copy and
 * FromPackedDib all get their surface from CreateUnpainted, which refuses bad sizes, and then fill
 * in the pixels; ToPackedDib goes the other way. Pixels are reached directly through Row, so cairo
 * is flushed before the memory is touched and told afterwards when it was changed. A builder that
 * fails returns a null Bitmap.
 */
#include "gfx/bitmap.h"

#include <cstring>
#include <vector>

namespace vs {

namespace {
// Larger than any window the program shows; keeps a corrupt header from
// asking for gigabytes.
constexpr int kMaxSide = 16384;

std::uint32_t U32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t* Row(cairo_surface_t* s, int y) {
  return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
}
}  // namespace

// cairo zeroes a new image surface, so its pixels start transparent, not opaque black; callers
// must write alpha too.
Bitmap Bitmap::CreateUnpainted(int width, int height) {
  Bitmap b;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return b;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // On failure cairo hands back an error surface rather than null, and it still has to be
  // released.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return b;
  }
  b.surface_.reset(s, cairo_surface_destroy);
  return b;
}

Bitmap Bitmap::Create(int width, int height) {
  Bitmap b = CreateUnpainted(width, height);
  if (b.IsNull()) return b;
  cairo_surface_t* s = b.Surface();
  cairo_surface_flush(s);
  for (int y = 0; y < height; ++y) std::fill_n(Row(s, y), width, 0xFF000000u);
  cairo_surface_mark_dirty(s);
  return b;
}

Bitmap Bitmap::Copy() const {
  Bitmap b = CreateUnpainted(Width(), Height());
  if (b.IsNull()) return b;
  cairo_surface_flush(surface_.get());
  for (int y = 0; y < Height(); ++y)
    std::memcpy(Row(b.Surface(), y), Row(surface_.get(), y), Width() * sizeof(std::uint32_t));
  cairo_surface_mark_dirty(b.Surface());
  return b;
}

int Bitmap::Width() const { return surface_ ? cairo_image_surface_get_width(surface_.get()) : 0; }
int Bitmap::Height() const { return surface_ ? cairo_image_surface_get_height(surface_.get()) : 0; }

Bitmap Bitmap::FromPackedDib(std::span<const std::uint8_t> dib) {
  if (dib.size() < 40) return {};
  const std::uint8_t* p = dib.data();
  std::uint32_t header = U32(p);
  std::int32_t width = static_cast<std::int32_t>(U32(p + 4));
  std::int32_t height = static_cast<std::int32_t>(U32(p + 8));
  std::uint16_t bpp = U16(p + 14);
  std::uint32_t compression = U32(p + 16);
  if (header < 40 || header > dib.size() || compression != 0) return {};
  // A negative height means rows stored top to bottom. The lower bound also keeps the negation
  // below from overflowing.
  if (width <= 0 || height == 0 || width > kMaxSide || height > kMaxSide || height < -kMaxSide) return {};
  // Four bytes for each of the 2, 16 or 256 colours; no table is expected for the deeper formats.
  std::size_t table = bpp == 1 ? 8 : bpp == 4 ? 64 : bpp == 8 ? 1024 : 0;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return {};
  bool bottom_up = height > 0;
  int rows = bottom_up ? height : -height;
  // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, which round up to 96, or 12
  // bytes.
  std::size_t stride = ((std::size_t(width) * bpp + 31) / 32) * 4;
  std::size_t bits = header + table;
  // This one test covers the palette and every row read below, so the loop needs no bounds checks;
  // the side limits keep the product small.
  if (bits + stride * rows > dib.size()) return {};
  // Every pixel is written below: the black of Create would only be painted over.
  Bitmap out = CreateUnpainted(width, rows);
  if (out.IsNull()) return out;
  cairo_surface_t* s = out.Surface();
  cairo_surface_flush(s);
  const std::uint8_t* colours = p + header;
  auto palette = [&](unsigned i) {
    const std::uint8_t* c = colours + 4 * i;
    return 0xFF000000u | (c[2] << 16) | (c[1] << 8) | c[0];
  };
  for (int y = 0; y < rows; ++y) {
    // With 3 rows stored bottom-up, y = 0 reads stored row 2.
    const std::uint8_t* src = p + bits + stride * (bottom_up ? rows - 1 - y : y);
    std::uint32_t* dst = Row(s, y);
    for (int x = 0; x < width; ++x) {
      switch (bpp) {
        // The leftmost pixel sits in the highest bit: x = 9 is bit 6 of byte 1.
        case 1: dst[x] = palette((src[x / 8] >> (7 - x % 8)) & 1); break;
        case 4: dst[x] = palette((src[x / 2] >> (x % 2 ? 0 : 4)) & 15); break;
        case 8: dst[x] = palette(src[x]); break;
        case 24: dst[x] = 0xFF000000u | (src[3 * x + 2] << 16) | (src[3 * x + 1] << 8) | src[3 * x]; break;
        case 32: dst[x] = 0xFF000000u | (src[4 * x + 2] << 16) | (src[4 * x + 1] << 8) | src[4 * x]; break;
      }
    }
  }
  cairo_surface_mark_dirty(s);
  return out;
}

std::vector<std::uint8_t> Bitmap::ToPackedDib() const {
  std::vector<std::uint8_t> out;
  if (IsNull()) return out;
  int w = Width(), h = Height();
  std::size_t stride = ((std::size_t(w) * 24 + 31) / 32) * 4;
  // The resize zeroes everything, which gives the unset header fields and the row padding their
  // value.
  out.resize(40 + stride * h);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, static_cast<std::uint32_t>(w));
  put32(8, static_cast<std::uint32_t>(h));
  out[12] = 1;
  out[14] = 24;
  put32(20, static_cast<std::uint32_t>(stride * h));
  put32(24, 2835);
  put32(28, 2835);
  cairo_surface_flush(surface_.get());
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* src = Row(surface_.get(), y);
    // The height written is positive, so image row 0 goes last in the buffer.
    std::uint8_t* dst = out.data() + 40 + stride * (h - 1 - y);
    for (int x = 0; x < w; ++x) {
      dst[3 * x] = src[x] & 0xFF;
      dst[3 * x + 1] = (src[x] >> 8) & 0xFF;
      dst[3 * x + 2] = (src[x] >> 16) & 0xFF;
    }
  }
  return out;
}

COLORREF Bitmap::GetPixel(int x, int y) const {
  if (IsNull() || x < 0 || y < 0 || x >= Width() || y >= Height()) return CLR_INVALID;
  cairo_surface_flush(surface_.get());
  std::uint32_t v = Row(surface_.get(), y)[x];
  // COLORREF keeps red in its low byte while the pixel keeps it in bits 16 to 23, so the channels
  // are taken apart and repacked.
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

void Bitmap::SetPixel(int x, int y, COLORREF c) {
  if (IsNull() || x < 0 || y < 0 || x >= Width() || y >= Height()) return;
  cairo_surface_flush(surface_.get());
  Row(surface_.get(), y)[x] = 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  cairo_surface_mark_dirty(surface_.get());
}

bool Bitmap::SavePng(const std::string& path) const {
  return !IsNull() && cairo_surface_write_to_png(surface_.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace vs
