/*
 * Blends a list of libass coverage bitmaps into a picture, one image after another, so that later
 * images lie over earlier ones. BlendSubtitles picks the RGB or YV12 routine by subtype; both get
 * clipped pixels from ForEachPixel, with coverage and colour opacity already multiplied into one
 * alpha, and combine them through Mix. The picture buffer must hold at least PictureBytes for the
 * same layout, as the routines take no buffer size.
 */
#include "components/subtitle_blend.h"

extern "C" {
#include <ass/ass.h>
}

#include <algorithm>
#include <vector>

#include "dshow/guids.h"

namespace vs::components {

namespace {
struct Colour {
  int r, g, b, opacity;  // opacity 0..255
};

Colour Unpack(std::uint32_t rgba) {
  // libass packs red in the top byte and transparency in the lowest, so 0xFFFFFF00 is opaque white
  // with opacity 255.
  return {int(rgba >> 24), int((rgba >> 16) & 0xFF), int((rgba >> 8) & 0xFF), 255 - int(rgba & 0xFF)};
}

std::uint8_t Mix(std::uint8_t under, int over, int alpha) {
  // Adding 127 rounds to the nearest value; alpha 0 returns the old value and 255 the new one
  // exactly.
  return static_cast<std::uint8_t>((under * (255 - alpha) + over * alpha + 127) / 255);
}

// Rounds a row up to a multiple of 4 bytes: 5 pixels of RGB24 are 15 bytes and take 16.
int RgbStride(const PictureLayout& layout, int bytes_per_pixel) { return (layout.width * bytes_per_pixel + 3) & ~3; }

// Calls draw(x, y, alpha) for every covered pixel of the image inside the picture.
template <class Draw>
void ForEachPixel(const ass_image* image, const PictureLayout& layout, int opacity, Draw draw) {
  for (int row = 0; row < image->h; ++row) {
    int y = image->dst_y + row;
    // Captions may reach past the picture's edges, and a pixel outside would be written outside
    // its row or the buffer.
    if (y < 0 || y >= layout.height) continue;
    const unsigned char* coverage = image->bitmap + std::ptrdiff_t(row) * image->stride;
    for (int col = 0; col < image->w; ++col) {
      int x = image->dst_x + col;
      if (x < 0 || x >= layout.width || coverage[col] == 0) continue;
      draw(x, y, coverage[col] * opacity / 255);
    }
  }
}

void BlendRgb(const ass_image* image, const PictureLayout& layout, std::uint8_t* picture, int bytes_per_pixel) {
  Colour c = Unpack(image->color);
  int stride = RgbStride(layout, bytes_per_pixel);
  ForEachPixel(image, layout, c.opacity, [&](int x, int y, int alpha) {
    // libass counts rows from the top, so a bottom-up picture needs the row mirrored.
    int row = layout.bottom_up ? layout.height - 1 - y : y;
    std::uint8_t* p = picture + std::ptrdiff_t(row) * stride + std::ptrdiff_t(x) * bytes_per_pixel;
    // The bytes of a pixel are stored blue, green, red; a fourth byte in RGB32 is left as it is.
    p[0] = Mix(p[0], c.b, alpha);
    p[1] = Mix(p[1], c.g, alpha);
    p[2] = Mix(p[2], c.r, alpha);
  });
}

// YV12 in studio range (BT.601); each chroma sample takes a quarter of the
// coverage of each of its four picture samples.
void BlendYv12(const ass_image* image, const PictureLayout& layout, std::uint8_t* picture) {
  Colour c = Unpack(image->color);
  // White gives (56100 + 128 >> 8) + 16 = 235, the top of the studio range.
  int luma = ((66 * c.r + 129 * c.g + 25 * c.b + 128) >> 8) + 16;
  int cb = ((-38 * c.r - 74 * c.g + 112 * c.b + 128) >> 8) + 128;
  int cr = ((112 * c.r - 94 * c.g - 18 * c.b + 128) >> 8) + 128;
  const int w = layout.width, h = layout.height, cw = w / 2, ch = h / 2;
  std::uint8_t* y_plane = picture;
  std::uint8_t* v_plane = picture + std::size_t(w) * h;
  std::uint8_t* u_plane = v_plane + std::size_t(cw) * ch;
  // Alphas are summed first and chroma is blended once per sample; blending per pixel would apply
  // the colour up to four times.
  std::vector<int> chroma_alpha(std::size_t(cw) * ch, 0);
  ForEachPixel(image, layout, c.opacity, [&](int x, int y, int alpha) {
    y_plane[std::size_t(y) * w + x] = Mix(y_plane[std::size_t(y) * w + x], luma, alpha);
    // With an odd width or height the last column or row has no chroma sample of its own, so only
    // its luma changes.
    if (x / 2 < cw && y / 2 < ch) chroma_alpha[std::size_t(y / 2) * cw + x / 2] += alpha;
  });
  for (std::size_t i = 0; i < chroma_alpha.size(); ++i) {
    // One fully covered pixel out of four gives 255 / 4 = 63, about a quarter of the colour.
    int alpha = chroma_alpha[i] / 4;
    if (alpha == 0) continue;
    u_plane[i] = Mix(u_plane[i], cb, alpha);
    v_plane[i] = Mix(v_plane[i], cr, alpha);
  }
}
}  // namespace

bool CanBlendSubtitles(const GUID& subtype) {
  return subtype == MEDIASUBTYPE_RGB24 || subtype == MEDIASUBTYPE_RGB32 || subtype == MEDIASUBTYPE_YV12;
}

std::size_t PictureBytes(const PictureLayout& layout) {
  if (layout.width <= 0 || layout.height <= 0) return 0;
  if (layout.subtype == MEDIASUBTYPE_RGB24) return std::size_t(RgbStride(layout, 3)) * layout.height;
  if (layout.subtype == MEDIASUBTYPE_RGB32) return std::size_t(RgbStride(layout, 4)) * layout.height;
  // Chroma sizes round down as in BlendYv12: 5 x 3 takes 15 + 2 * 2 * 1 = 19 bytes.
  if (layout.subtype == MEDIASUBTYPE_YV12)
    return std::size_t(layout.width) * layout.height + 2 * std::size_t(layout.width / 2) * (layout.height / 2);
  return 0;
}

void BlendSubtitles(const ass_image* images, const PictureLayout& layout, std::uint8_t* picture) {
  for (const ass_image* image = images; image; image = image->next) {
    if (layout.subtype == MEDIASUBTYPE_RGB24) BlendRgb(image, layout, picture, 3);
    else if (layout.subtype == MEDIASUBTYPE_RGB32) BlendRgb(image, layout, picture, 4);
    else if (layout.subtype == MEDIASUBTYPE_YV12) BlendYv12(image, layout, picture);
  }
}

}  // namespace vs::components
