// Picture-in-picture compositor: input A is the background; the rectangle
// "SrcOffsetX", "SrcOffsetY", "SrcWidth", "SrcHeight" of input B is scaled
// into the rectangle "OffsetX", "OffsetY", "Width", "Height" of the output
// and laid over A (premultiplied source-over). A width or height of 0 or
// less means the whole frame. Progress does not change the picture.
#pragma once
#include "dxt/base/effect_base.h"
#include "dxt/builtin/property_macros.h"

namespace vs::dxt {

class CCompositorTransition : public DXBaseNTo1<IDXEffect> {
 public:
  CCompositorTransition();

  VS_DXT_LONG_PROPERTY(OffsetX, dest_x_)
  VS_DXT_LONG_PROPERTY(OffsetY, dest_y_)
  VS_DXT_LONG_PROPERTY(Width, dest_w_)
  VS_DXT_LONG_PROPERTY(Height, dest_h_)
  VS_DXT_LONG_PROPERTY(SrcOffsetX, src_x_)
  VS_DXT_LONG_PROPERTY(SrcOffsetY, src_y_)
  VS_DXT_LONG_PROPERTY(SrcWidth, src_w_)
  VS_DXT_LONG_PROPERTY(SrcHeight, src_h_)

 protected:
  HRESULT WorkProc(const DXFrame* inputs, ULONG count, DXFrame* output) override;

 private:
  LONG dest_x_ = 0, dest_y_ = 0, dest_w_ = -1, dest_h_ = -1;
  LONG src_x_ = 0, src_y_ = 0, src_w_ = -1, src_h_ = -1;
};

}  // namespace vs::dxt
