#include "overlay/overlay_renderer.h"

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
  vs::CopyFrame(input, output);
  const OverlayPainter painter = FindOverlayPainter(props.type);
  if (!painter) return S_OK;
  if (output.stride <= 0 || output.stride > INT32_MAX) return E_INVALIDARG;
  Gdiplus::Graphics graphics(output.data, output.width, output.height, static_cast<INT>(output.stride));
  if (graphics.GetLastStatus() != Gdiplus::Ok) return E_FAIL;
  painter({graphics, output.width, output.height, props, state_});
  return S_OK;
}

}  // namespace overlay
