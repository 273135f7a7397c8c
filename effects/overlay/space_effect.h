// SpaceEffect: the image overlay effect. One video frame in, the frame with
// a still picture, an animation of numbered pictures or a moving sprite laid
// over it out. The editing services create it by CLSID, set its seven
// properties by name and call Setup once and Execute once per frame.
#pragma once
#include "dxt/base/effect_base.h"
#include "overlay/overlay_renderer.h"
#include "overlay/space_effect_interface.h"

class CSpaceEffect : public vs::DXBaseNTo1<ISpaceEffect>, public IDXDrawnArea {
 public:
  CSpaceEffect();

  HRESULT QueryInterface(REFIID iid, void** object) override { return DXBaseNTo1::QueryInterface(iid, object); }
  ULONG AddRef() override { return DXBaseNTo1::AddRef(); }
  ULONG Release() override { return DXBaseNTo1::Release(); }
  // IDXDrawnArea: where the next frame's picture lands.
  HRESULT GetDrawnArea(LONG* left, LONG* top, LONG* right, LONG* bottom) override;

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
  IUnknown* OwnInterface(REFIID iid) override {
    return iid == IID_IDXDrawnArea ? static_cast<IUnknown*>(static_cast<IDXDrawnArea*>(this)) : nullptr;
  }

 private:
  overlay::OverlayProperties props_;
  overlay::COverlayRenderer renderer_;
};
