// The 2D renderer ("Standard"). At set-up it takes the caption style from
// `Bold` and, for the picture types, splits `Text` at the separator into
// picture path and captions; per frame it puts input A on the output and has
// the painter that `Type` selects (caption_painter.h) draw over it, or has
// the painter draw alone into a part of the frame for the engine to lay
// over the picture itself.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "text/caption_picture.h"
#include "text/caption_properties.h"
#include "text/caption_types.h"
#include "text/effect_renderer.h"
#include "text/kept_overlay.h"
#include "text/still_caption_key.h"

class CMMEffect;

class CStandardRenderer : public CEffectRenderer {
 public:
  CStandardRenderer(CMMEffect* host, std::u16string_view name);
  ~CStandardRenderer() override;

  // S_FALSE when a picture type's text has no separator.
  HRESULT Setup() override;
  HRESULT Teardown() override { return S_OK; }
  // E_POINTER when the host has no frame; a failed drawing surface fails the
  // frame so the effect passes its input through.
  HRESULT Render(LONG t) override;
  // What the painter would draw at t, recorded without drawing, and its
  // ink's bounds.
  HRESULT DrawnArea(LONG t, LONG* left, LONG* top, LONG* right, LONG* bottom) override;
  // The painter alone on the part, at frame coordinates: every painter
  // draws source-over, so its drawing laid over input A is what Render
  // makes. E_INVALIDARG for a part that is not inside the frame.
  HRESULT DrawOverlay(LONG t, DXFrame* part, LONG left, LONG top) override;
  // Input A is put under the caption only when it is not the output.
  bool WorksInPlace() const override { return true; }

  const std::u16string& Name() const { return name_; }
  // [0] picture path, [1] caption 1, [2] caption 2.
  const std::u16string& TextBuffer(int index) const { return buffers_[index]; }
  // Font-style bits of caption 1 and 2; they accumulate over set-ups.
  INT CaptionStyle(int caption) const { return caption == 2 ? style2_ : style1_; }

 protected:
  CMMEffect* Host() const { return host_; }
  // Puts the picture the caption is drawn over onto the output: input A.
  virtual HRESULT ComposeInputs(BYTE* output, std::ptrdiff_t output_pitch, LONG width, LONG height, LONG t);

 private:
  HRESULT FrameSize(LONG* width, LONG* height) const;
  // What the painter draws from now, for a frame of width x height; none
  // for a style that moves.
  std::optional<mmfx::StillCaptionKey> StillKey(LONG width, LONG height) const;

  CMMEffect* host_;
  std::u16string name_;
  std::uintptr_t gdiplus_token_ = 0;
  std::u16string buffers_[3];
  INT style1_ = 0;
  INT style2_ = 0;
  mmfx::CaptionPicture picture_;
  // The last area told for a style that draws alike at every time, with
  // the key it was worked out from: a still caption is not drawn again
  // (into a recording) on every frame to be measured.
  struct KnownArea {
    mmfx::StillCaptionKey key;
    LONG left = 0, top = 0, right = 0, bottom = 0;
  };
  std::optional<KnownArea> known_area_;
  // The still caption's last overlay, copied instead of drawn again.
  mmfx::KeptOverlay kept_overlay_;
};
