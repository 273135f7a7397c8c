/*
 * Draws the chosen overlay onto each frame and can tell beforehand where it will land. Render
 * copies the input, looks the painter up by type and hands it a Graphics over the output's own
 * pixels; DrawnArea runs the same painter on a recording Graphics instead. Both work on state_,
 * which holds the pictures, the sequence's position and the sprite's motion. Setup must run before
 * a sprite is drawn, since its swing ranges are worked out there.
 */
#include "overlay/overlay_renderer.h"

#include <algorithm>
#include <memory>

#include "common/type_table.h"
#include "dxt/base/frame_ops.h"
#include "gdiplus/startup.h"

namespace overlay {
namespace {

constexpr effect_values::TypeEntry<OverlayPainter> kPainters[] = {
    {kStill, PaintStill},
    {kFrameSequence, PaintFrameSequence},
    {kSprite, PaintSprite},
};

}  // namespace

OverlayPainter FindOverlayPainter(LONG type) { return effect_values::FindByType(kPainters, type); }

COverlayRenderer::COverlayRenderer() {
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&gdiplus_token_, &input, nullptr);
}

COverlayRenderer::~COverlayRenderer() { Gdiplus::GdiplusShutdown(gdiplus_token_); }

HRESULT COverlayRenderer::Setup(const OverlayProperties& props) {
  state_.sprite.Reset(props);
  return S_OK;
}

HRESULT COverlayRenderer::Render(const DXFrame& input, DXFrame& output, const OverlayProperties& props) {
  // The copy comes first, so an unknown type or a later error still leaves the input picture on
  // the output.
  vs::CopyFrame(input, output);
  const OverlayPainter painter = FindOverlayPainter(props.type);
  if (!painter) return S_OK;
  // Graphics takes the stride as an INT, so a larger one would be cut short by the cast below.
  if (output.stride <= 0 || output.stride > INT32_MAX) return E_INVALIDARG;
  Gdiplus::Graphics graphics(output.data, output.width, output.height, static_cast<INT>(output.stride));
  if (graphics.GetLastStatus() != Gdiplus::Ok) return E_FAIL;
  painter({graphics, output.width, output.height, props, state_});
  return S_OK;
}

HRESULT COverlayRenderer::DrawnArea(LONG width, LONG height, const OverlayProperties& props, LONG* left, LONG* top,
                                    LONG* right, LONG* bottom) {
  if (!left || !top || !right || !bottom) return E_POINTER;
  *left = *top = *right = *bottom = 0;
  const OverlayPainter painter = FindOverlayPainter(props.type);
  if (!painter) return S_OK;
  const std::unique_ptr<Gdiplus::Graphics> graphics = Gdiplus::Graphics::Recording(width, height);
  if (graphics->GetLastStatus() != Gdiplus::Ok) return S_FALSE;
  // The painter steps the sequence and the sprite as it draws: the next
  // frame is recorded, then they are put back where they were.
  const int frame_index = state_.frame_index, render_count = state_.render_count;
  // The pictures are not put back: one loaded while recording stays in its slot for the next
  // Render.
  const SpriteMotion sprite = state_.sprite;
  painter({*graphics, width, height, props, state_});
  state_.frame_index = frame_index;
  state_.render_count = render_count;
  state_.sprite = sprite;
  Gdiplus::RectF ink;
  if (graphics->InkBounds(&ink) != Gdiplus::Ok) return S_FALSE;
  if (ink.Width <= 0 || ink.Height <= 0) return S_OK;
  // A pixel of margin: the ink's bounds are the shapes' own, and a scaled
  // picture's edge pixels are shaded by the filter's reach.
  *left = std::max<LONG>(LONG(ink.X) - 1, 0);
  *top = std::max<LONG>(LONG(ink.Y) - 1, 0);
  *right = std::min<LONG>(LONG(ink.GetRight()) + 1, width);
  *bottom = std::min<LONG>(LONG(ink.GetBottom()) + 1, height);
  // Ink from x 10 to 50 on a frame 720 wide gives left 9 and right 51.
  return S_OK;
}

}  // namespace overlay
