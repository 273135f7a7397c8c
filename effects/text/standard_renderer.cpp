/*
 * Turns the effect's properties into caption text and style bits, then runs the painter chosen by
 * the type property. Setup has to come before drawing, since it fills the buffers and styles that
 * the painter calls receive. Render composes the picture and paints over it in one pass, while
 * DrawnArea and DrawOverlay give only the caption's extent or its pixels. Those two keep their
 * last result under a key from StillKey and reuse it while a time-independent caption stays the
 * same.
 */
#include "text/standard_renderer.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "gdiplus/startup.h"
#include "text/caption_painter.h"
#include "text/caption_rules.h"
#include "text/mm_effect.h"

namespace {

constexpr std::size_t kBufferUnits = 1023;  // each text buffer, without terminator

// Splits text at its first separator: before stays in head, after goes to
// tail. False when there is none (head and tail untouched).
bool SplitAtSeparator(std::u16string& head, std::u16string& tail) {
  const std::size_t at = head.find(TEXT_PARAM_SEPARATOR);
  if (at == std::u16string::npos) return false;
  // The tail is copied out first, because the resize below discards everything from the separator
  // on.
  tail = head.substr(at + TEXT_PARAM_SEPARATOR.size(), kBufferUnits);
  head.resize(at);
  return true;
}

// Whether the part lies inside the width x height frame, its rows as the
// drawing surface takes them.
bool InsideFrame(const DXFrame& part, LONG left, LONG top, LONG width, LONG height) {
  // The sums are widened to LONGLONG so that a left or top near LONG's maximum cannot overflow and
  // pass the test. The stride must hold a full row, so a part 100 pixels wide needs at least 400
  // bytes, and negative strides are refused.
  return left >= 0 && top >= 0 && part.width > 0 && part.height > 0 && LONGLONG(left) + part.width <= width &&
         LONGLONG(top) + part.height <= height && part.stride >= std::ptrdiff_t(part.width) * 4 &&
         part.stride <= INT32_MAX && part.stride % 4 == 0;
}

}  // namespace

CStandardRenderer::CStandardRenderer(CMMEffect* host, std::u16string_view name)
    : host_(host), name_(name.substr(0, 64)) {
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&gdiplus_token_, &input, nullptr);
}

CStandardRenderer::~CStandardRenderer() { Gdiplus::GdiplusShutdown(gdiplus_token_); }

HRESULT CStandardRenderer::Setup() {
  if (!host_) return E_POINTER;
  const mmfx::CaptionProperties& props = host_->Properties();
  style1_ |= mmfx::StyleFromNibbles(props.bold);
  switch (props.type) {
    case MMFX_PICTURE:
    case MMFX_PICTURE_CAPTION:
    case MMFX_PICTURE_CAPTION_ROW:
    case MMFX_NONE:
    case MMFX_PICTURE_CAPTION_AT:
      // Text is cut to the buffer size before the split, so a separator beyond that limit counts
      // as absent. Without one, the whole text stays in buffer 0 and buffer 1 keeps what it held.
      buffers_[0] = props.text.substr(0, kBufferUnits);
      return SplitAtSeparator(buffers_[0], buffers_[1]) ? S_OK : S_FALSE;
    case MMFX_PICTURE_TWO_CAPTIONS:
      buffers_[0] = props.text.substr(0, kBufferUnits);
      if (!SplitAtSeparator(buffers_[0], buffers_[1])) return S_FALSE;
      // The first split left both captions in buffer 1; this one separates them. If it fails,
      // buffer 1 keeps the undivided rest, and buffer 2 and style2_ stay unchanged.
      if (!SplitAtSeparator(buffers_[1], buffers_[2])) return S_FALSE;
      style2_ |= mmfx::StyleFromNibbles(props.box_line_color);
      return S_OK;
    default:
      return S_OK;
  }
}

HRESULT CStandardRenderer::Render(LONG t) {
  if (!host_) return E_POINTER;
  BYTE* output = nullptr;
  LONG width = 0, height = 0;
  std::ptrdiff_t output_pitch = 0;
  HRESULT hr;
  if (FAILED(hr = host_->GetOutputPixels(&output)) || FAILED(hr = host_->GetWidth(&width)) ||
      FAILED(hr = host_->GetHeight(&height)) || FAILED(hr = host_->GetOutputPitch(&output_pitch)))
    return hr;
  if (!output) return E_POINTER;
  // This virtual call lets a derived renderer supply its own picture. It must precede the painter,
  // which would otherwise be drawn over.
  if (FAILED(hr = ComposeInputs(output, output_pitch, width, height, t))) return hr;

  const mmfx::CaptionProperties& props = host_->Properties();
  const mmfx::CaptionPainter painter = mmfx::FindCaptionPainter(props.type);
  if (!painter) return S_OK;
  if (output_pitch <= 0 || output_pitch > INT32_MAX) return E_INVALIDARG;
  Gdiplus::Graphics graphics(output, width, height, static_cast<INT>(output_pitch));
  if (graphics.GetLastStatus() != Gdiplus::Ok) return E_FAIL;
  painter({graphics, width, height, t, props, style1_, style2_, buffers_, picture_});
  return S_OK;
}

// Uses host_ unchecked, as StillKey does, so callers test it first.
HRESULT CStandardRenderer::FrameSize(LONG* width, LONG* height) const {
  HRESULT hr = host_->GetWidth(width);
  return FAILED(hr) ? hr : host_->GetHeight(height);
}

std::optional<mmfx::StillCaptionKey> CStandardRenderer::StillKey(LONG width, LONG height) const {
  const mmfx::CaptionProperties& props = host_->Properties();
  if (!mmfx::PaintsAlikeAtEveryTime(props.type)) return std::nullopt;
  // The key holds copies of the properties and buffers, so a later change to either makes the
  // comparison with a stored key fail.
  return mmfx::StillCaptionKey{props, width, height, style1_, style2_, {buffers_[0], buffers_[1], buffers_[2]}};
}

HRESULT CStandardRenderer::DrawnArea(LONG t, LONG* left, LONG* top, LONG* right, LONG* bottom) {
  if (!host_ || !left || !top || !right || !bottom) return E_POINTER;
  LONG width = 0, height = 0;
  if (HRESULT hr = FrameSize(&width, &height); FAILED(hr)) return hr;
  *left = *top = *right = *bottom = 0;
  const mmfx::CaptionProperties& props = host_->Properties();
  const mmfx::CaptionPainter painter = mmfx::FindCaptionPainter(props.type);
  if (!painter) return S_OK;
  std::optional<mmfx::StillCaptionKey> key = StillKey(width, height);
  if (key && known_area_ && known_area_->key == *key) {
    *left = known_area_->left, *top = known_area_->top, *right = known_area_->right, *bottom = known_area_->bottom;
    return S_OK;
  }
  // The old area is dropped before measuring, so a failure below leaves nothing stored and returns
  // S_FALSE with a zero rectangle.
  known_area_.reset();
  const std::unique_ptr<Gdiplus::Graphics> graphics = Gdiplus::Graphics::Recording(width, height);
  if (graphics->GetLastStatus() != Gdiplus::Ok) return S_FALSE;
  painter({*graphics, width, height, t, props, style1_, style2_, buffers_, picture_});
  Gdiplus::RectF ink;
  if (graphics->InkBounds(&ink) != Gdiplus::Ok) return S_FALSE;
  // Ink without width or height leaves the rectangle at zero. Otherwise, ink from x = 10.6 to 50.4
  // gives left = 10 - 1 = 9 and right = 50 + 1 = 51, each clamped to the frame.
  if (ink.Width > 0 && ink.Height > 0) {
    // A pixel of margin: the ink's bounds are the shapes' own, and edge
    // pixels are shaded by the rasteriser's coverage.
    *left = std::max<LONG>(LONG(ink.X) - 1, 0);
    *top = std::max<LONG>(LONG(ink.Y) - 1, 0);
    *right = std::min<LONG>(LONG(ink.GetRight()) + 1, width);
    *bottom = std::min<LONG>(LONG(ink.GetBottom()) + 1, height);
  }
  // An empty result is stored too, so a still caption without ink is not measured again.
  if (key) known_area_ = KnownArea{std::move(*key), *left, *top, *right, *bottom};
  return S_OK;
}

HRESULT CStandardRenderer::DrawOverlay(LONG t, DXFrame* part, LONG left, LONG top) {
  if (!host_ || !part || !part->data) return E_POINTER;
  LONG width = 0, height = 0;
  if (HRESULT hr = FrameSize(&width, &height); FAILED(hr)) return hr;
  if (!InsideFrame(*part, left, top, width, height)) return E_INVALIDARG;
  const mmfx::CaptionProperties& props = host_->Properties();
  const mmfx::CaptionPainter painter = mmfx::FindCaptionPainter(props.type);
  if (!painter) return S_OK;
  std::optional<mmfx::StillCaptionKey> key = StillKey(width, height);
  if (key && kept_overlay_.CopyTo(*key, *part, left, top)) return S_OK;
  {
    Gdiplus::Graphics graphics(part->data, part->width, part->height, static_cast<INT>(part->stride));
    if (graphics.GetLastStatus() != Gdiplus::Ok) return E_FAIL;
    // Shifts frame coordinates into the part: with left = 100 and top = 60, frame point (120, 80)
    // falls on part pixel (20, 20). The painter still gets the full frame size, so its layout does
    // not depend on which part is asked for.
    graphics.TranslateTransform(static_cast<Gdiplus::REAL>(-left), static_cast<Gdiplus::REAL>(-top));
    painter({graphics, width, height, t, props, style1_, style2_, buffers_, picture_});
  }  // the drawing is flushed to the part's pixels
  // Has to follow the block above, since the pixels are complete only once the Graphics object is
  // destroyed.
  if (key) kept_overlay_.Keep(std::move(*key), *part, left, top);
  return S_OK;
}

HRESULT CStandardRenderer::ComposeInputs(BYTE* output, std::ptrdiff_t output_pitch, LONG width, LONG height, LONG) {
  BYTE* input = nullptr;
  std::ptrdiff_t input_pitch = 0;
  HRESULT hr;
  if (FAILED(hr = host_->GetInputAPixels(&input)) || FAILED(hr = host_->GetInputAPitch(&input_pitch))) return hr;
  if (!input) return E_POINTER;
  // When the host uses one buffer for both, the picture is already in place. Otherwise rows are
  // copied singly, because the two pitches may differ, and only the width * 4 pixel bytes are
  // written, leaving row padding alone.
  if (input != output) {
    for (LONG y = 0; y < height; ++y)
      std::memmove(output + y * output_pitch, input + y * input_pitch, static_cast<std::size_t>(width) * 4);
  }
  return S_OK;
}
