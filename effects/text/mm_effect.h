// MMEffect: the caption effect. One video frame in, the frame with a caption
// drawn on it out. The editing services create it by CLSID, set its
// properties by name and call Setup once and Execute per frame with Progress
// set; the drawing is done by a renderer ("Standard").
#pragma once
#include <memory>
#include <string_view>

#include "dxt/base/effect_base.h"
#include "text/caption_properties.h"
#include "text/effect_renderer.h"
#include "text/mm_effect_interface.h"

class CMMEffect : public vs::DXBaseNTo1<IMMEffect>, public IDXDrawnArea, public IDXOverlay {
 public:
  CMMEffect();
  ~CMMEffect() override;

  HRESULT QueryInterface(REFIID iid, void** object) override { return DXBaseNTo1::QueryInterface(iid, object); }
  ULONG AddRef() override { return DXBaseNTo1::AddRef(); }
  ULONG Release() override { return DXBaseNTo1::Release(); }
  // IDXDrawnArea: as the renderer tells it for the current Progress.
  HRESULT GetDrawnArea(LONG* left, LONG* top, LONG* right, LONG* bottom) override;
  // IDXOverlay: as the renderer draws it for the current Progress.
  HRESULT DrawOverlay(DXFrame* part, LONG left, LONG top) override;

  HRESULT FinalConstruct() override;

  // IMMEffect
  using DXBaseNTo1::get_Duration;
  using DXBaseNTo1::put_Duration;
#define MM_EFFECT_ACCESSORS(Name, Type, field, dispid) \
  HRESULT get_##Name(Type* value) override;            \
  HRESULT put_##Name(Type value) override;
  MM_EFFECT_PROPERTIES(MM_EFFECT_ACCESSORS)
#undef MM_EFFECT_ACCESSORS

  // Renderer host: the current frame's pixels (premultiplied ARGB32,
  // top-down), sizes and row pitches in bytes. E_POINTER for a null
  // out-argument or outside a frame.
  HRESULT GetInputAPixels(BYTE** pixels) const;
  HRESULT GetInputBPixels(BYTE** pixels) const;
  HRESULT GetOutputPixels(BYTE** pixels) const;
  HRESULT GetWidth(LONG* width) const;
  HRESULT GetHeight(LONG* height) const;
  HRESULT GetInputAPitch(std::ptrdiff_t* pitch) const;
  HRESULT GetInputBPitch(std::ptrdiff_t* pitch) const;
  HRESULT GetOutputPitch(std::ptrdiff_t* pitch) const;
  HRESULT GetInputCount(ULONG* count) const;
  const mmfx::CaptionProperties& Properties() const { return props_; }

  // S_FALSE when a renderer exists already; "Simple3D" gives the
  // transition's scene renderer, any other name the 2D renderer.
  HRESULT CreateRenderer(std::u16string_view name);
  HRESULT SetupRenderer();
  void ReleaseRenderer();
  // Puts another renderer in place of the current one, which is torn down
  // (for hosts that draw differently, and for tests).
  void ReplaceRenderer(std::unique_ptr<CEffectRenderer> renderer);
  CEffectRenderer* Renderer() const { return renderer_.get(); }

 protected:
  void SetDefaults();
  HRESULT OnSetup() override;
  HRESULT WorkProc(const DXFrame* inputs, ULONG input_count, DXFrame* output) override;
  void FinalRelease() override;
  IUnknown* OwnInterface(REFIID iid) override;

 private:
  const DXFrame* Input(ULONG index) const;

  mmfx::CaptionProperties props_;
  std::unique_ptr<CEffectRenderer> renderer_;
  const DXFrame* frame_inputs_ = nullptr;
  ULONG frame_input_count_ = 0;
  DXFrame* frame_output_ = nullptr;
};
