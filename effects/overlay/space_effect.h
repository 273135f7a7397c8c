// SpaceEffect: the image overlay effect. One video frame in, the frame with
// a still picture, an animation of numbered pictures or a moving sprite laid
// over it out. The editing services create it by CLSID, set its seven
// properties by name and call Setup once and Execute once per frame.
#pragma once
#include "dxt/base/effect_base.h"
#include "overlay/overlay_renderer.h"
#include "overlay/space_effect_interface.h"

class CSpaceEffect : public vs::DXBaseNTo1<ISpaceEffect> {
 public:
  CSpaceEffect();

  HRESULT FinalConstruct() override;

#define STAMPORA_OVERRIDE_ACCESSORS(Name, dispid, field, T) \
  HRESULT get_##Name(T* value) override;                    \
  HRESULT put_##Name(T value) override;
  STAMPORA_PROPERTIES(STAMPORA_OVERRIDE_ACCESSORS)
#undef STAMPORA_OVERRIDE_ACCESSORS

  const overlay::OverlayProperties& Properties() const { return props_; }
  const overlay::COverlayRenderer& Renderer() const { return renderer_; }

 protected:
  HRESULT OnSetup() override;
  HRESULT WorkProc(const DXFrame* inputs, ULONG input_count, DXFrame* output) override;

 private:
  overlay::OverlayProperties props_;
  overlay::COverlayRenderer renderer_;
};
