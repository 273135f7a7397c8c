/*
 * Paints a clip either as a timeline bar, coloured by ColoursOf from type and state, or as a
 * storyboard card, with images from CardImagesOf. DrawClipCard hands titles to DrawTitleCard and
 * other card clips to DrawMediaCard, which turns the stored thumbnail into a cairo-backed bitmap
 * through BitmapOf. The clip is only read, and positions are pixels on the caller's device
 * context.
 */
#include "ui/panels/clips/clip_drawing.h"

#include <cairo.h>

#include <cstring>

#include "base/utf.h"
#include "gdiplus/gdiplus.h"
#include "ui/panels/clips/clip_card_images.h"

namespace {

// Timeline bar colours by clip type (0xAARRGGBB): the fill's colour (its
// alpha comes from the state), the inner line and the edge.
struct BarColours {
  Gdiplus::ARGB fill, inner, edge;
};
constexpr Gdiplus::ARGB kWhite = 0xFFFFFFFF;
// Indexed by clip type, so the rows must keep the order of the type values. Fills carry no alpha
// except the logo's, which ColoursOf leaves as it is.
constexpr BarColours kBarColours[CLIP_TYPE_COUNT] = {
    {0xFFE402, 0xFF8A6C03, 0xFFCD9F02},  // movie
    {0xFFE402, 0xFF8A6C03, 0xFFCD9F02},  // photo
    {0xFFE402, 0xFF8A6C03, 0xFFCD9F02},  // title
    {0x7BE121, 0xFF336704, 0xFF509C0C},  // transition
    {0x049BF2, 0xFF054387, 0xFF0A66CC},  // image
    {0xC338F9, 0xFF5D0580, 0xFF9905D2},  // caption
    {0xFA0E95, 0xFF84044D, 0xFFC40974},  // music
    {kWhite, kWhite, kWhite},            // logo
};
constexpr Gdiplus::ARGB kSelectedFill = 0xFFFF0000;
constexpr Gdiplus::ARGB kMarkedFill = 0x64A59B9B;
constexpr BYTE kSelectedAlpha = 255, kNormalAlpha = 150;
// COLORREF holds red in its low byte, so this red is 0x0000FF while the ARGB one above is
// 0xFFFF0000.
constexpr COLORREF kBlack = 0x000000, kCardRed = 0x0000FF;

BarColours ColoursOf(const CClipBase& clip) {
  const int type = clip.m_nClipType;
  BarColours c = (type >= 0 && type < CLIP_TYPE_COUNT) ? kBarColours[type] : BarColours{kWhite, kWhite, kWhite};
  // A normal movie gets 150 << 24 over 0xFFE402, giving 0x96FFE402.
  if (type >= 0 && type < CLIP_TYPE_LOGO)
    c.fill = (Gdiplus::ARGB{clip.m_nClipState == CLIP_STATE_SELECTED ? kSelectedAlpha : kNormalAlpha} << 24) |
             (c.fill & 0xFFFFFF);
  // State outranks type, for logos and out-of-range types too.
  if (clip.m_nClipState == CLIP_STATE_SELECTED) c.fill = kSelectedFill;
  if (clip.m_nClipState == CLIP_STATE_MARKED) c.fill = kMarkedFill;
  return c;
}

void Fill(Gdiplus::Graphics& g, Gdiplus::ARGB colour, int x, int y, int w, int h) {
  Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
  g.FillRectangle(&brush, Gdiplus::REAL(x), Gdiplus::REAL(y), Gdiplus::REAL(w), Gdiplus::REAL(h));
}

}  // namespace

vs::Bitmap BitmapOf(const ClipBitmap& picture) {
  vs::Bitmap bitmap = vs::Bitmap::Create(picture.width, picture.height);
  if (bitmap.IsNull() || picture.bitsPerPixel != 32) return vs::Bitmap();
  cairo_surface_t* s = bitmap.Surface();
  cairo_surface_flush(s);
  const int stride = cairo_image_surface_get_stride(s);
  // Only width x 4 bytes of each row are copied, row by row, since the two strides may differ in
  // padding.
  const std::size_t row = static_cast<std::size_t>(picture.width) * 4;
  // Tested before the copy, or memcpy would read past the end of a short pixel buffer.
  if (picture.pixels.size() < static_cast<std::size_t>(picture.Stride()) * picture.height) return vs::Bitmap();
  // Both are B, G, R, A bytes, top-down.
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(cairo_image_surface_get_data(s) + static_cast<std::size_t>(y) * stride,
                picture.pixels.data() + static_cast<std::size_t>(y) * picture.Stride(), row);
  // Cairo must be told of pixels written directly, just as the flush had to come before them.
  cairo_surface_mark_dirty(s);
  return bitmap;
}

namespace {

void DrawMediaCard(const CClipBase& clip, ClipCardImages& images, CDC& dc, int x0) {
  const ClipBitmap* thumbnail = clip.GetThumbnail();
  if (!thumbnail) return;
  // The red goes down first; the 101 x 76 picture then covers all but a 2-pixel frame.
  if (clip.m_nClipState == CLIP_STATE_SELECTED) dc.FillSolidRect(x0 + 20, 31, 105, 80, kCardRed);
  vs::Bitmap picture = BitmapOf(*thumbnail);
  if (!picture.IsNull()) {
    vs::DC source(picture);
    dc.BitBlt(x0 + 22, 33, 101, 76, source, 0, 0);
  }
  images.icon.DrawImage(dc, 1, x0 + 98, 84, true);
  // The transition mark straddles the gap to the previous card.
  const CClipBase* transition = clip.GetLinkedClip();
  if (transition && transition->m_nClipState != CLIP_STATE_MARKED)
    images.transition.DrawImage(dc, transition->m_nClipState == CLIP_STATE_SELECTED ? 2 : 1, x0 - 7, 55, false);
}

void DrawTitleCard(const CClipBase& clip, ClipCardImages& images, CDC& dc, int x0) {
  images.title.DrawImage(dc, clip.m_nSubKind, x0 + 20, 31, false);
  if (clip.m_nClipState != CLIP_STATE_SELECTED) return;
  // The image fills the whole 105 x 80 here, so the frame goes on top of it: 109 is 31 + 80 - 2
  // and 123 is 20 + 105 - 2.
  dc.FillSolidRect(x0 + 20, 31, 105, 2, kCardRed);
  dc.FillSolidRect(x0 + 20, 109, 105, 2, kCardRed);
  dc.FillSolidRect(x0 + 20, 31, 2, 80, kCardRed);
  dc.FillSolidRect(x0 + 123, 31, 2, 80, kCardRed);
}

}  // namespace

void DrawClipOnTimeline(const CClipBase& clip, CDC& dc, int scroll, int zoom) {
  const TimelineRect r = GetTimelineRect(clip, zoom, scroll);
  const int w = r.right - r.left, h = r.bottom - r.top;
  const BarColours c = ColoursOf(clip);
  {
    // The block destroys this Graphics before dc draws the grip, so the two do not overlap on one
    // context.
    Gdiplus::Graphics g(dc);
    Fill(g, c.fill, r.left, r.top, w, h);
    Fill(g, c.inner, r.left + 1, r.top + 1, 1, h - 2);
    Fill(g, c.inner, r.left + 1, r.top + 1, w - 2, 1);
    Fill(g, c.edge, r.left, r.top, 1, h);
    Fill(g, c.edge, r.left, r.top, w, 1);
    // Starting one pixel in leaves the top-right and bottom-left corners in the edge colour.
    Fill(g, kWhite, r.right - 1, r.top + 1, 1, h - 1);
    Fill(g, kWhite, r.left + 1, r.bottom - 1, w - 1, 1);
  }
  // The resize grip.
  dc.SetPenColor(kBlack);
  dc.SetBrushColor(kBlack);
  dc.Polygon({{r.right - 2, r.bottom - 2}, {r.right - 2, r.bottom - 7}, {r.right - 7, r.bottom - 2}});
  Gdiplus::Graphics g(dc);
  Gdiplus::Font font(u"Arial", 8, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  Gdiplus::StringFormat centred;
  centred.SetAlignment(Gdiplus::StringAlignmentCenter);
  centred.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  Gdiplus::SolidBrush black{Gdiplus::Color(0xFF000000)};
  const std::u16string name = vs::Utf8ToUtf16(clip.m_strName);
  g.DrawString(name.c_str(), static_cast<INT>(name.size()), &font,
               Gdiplus::RectF(Gdiplus::REAL(r.left), Gdiplus::REAL(r.top), Gdiplus::REAL(w), Gdiplus::REAL(h)),
               &centred, &black);
}

void DrawClipCard(const CClipBase& clip, CDC& dc, int x, int index, const AppContext& context) {
  ClipCardImages* images = CardImagesOf(clip, context);
  if (!images) return;
  const int x0 = x + kStoryboardCardPitch * index;
  // The images were chosen by class but the drawing goes by type code; the two must agree, or the
  // list drawn from would be empty.
  if (clip.m_nClipType == CLIP_TYPE_TITLE)
    DrawTitleCard(clip, *images, dc, x0);
  else
    DrawMediaCard(clip, *images, dc, x0);
}
