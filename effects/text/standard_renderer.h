// The 2D renderer ("Standard"). At set-up it takes the caption style from
// `Bold` and, for the picture types, splits `Text` at the separator into
// picture path and captions; per frame it puts input A on the output and has
// the painter that `Type` selects draw over it.
#pragma once
#include <cstdint>
#include <string>

#include "contract/caption_effect.h"
#include "gdiplus/graphics.h"
#include "text/effect_renderer.h"

class CMMEffect;

// Values of the `Type` property; any other value draws nothing.
enum MMEffectType : LONG {
  MMFX_CAPTION = 1000,
  MMFX_TYPEWRITER = 1001,
  MMFX_FADE_IN_OUT = 1002,
  MMFX_FADE_IN = 1003,
  MMFX_TICKER = 1004,
  MMFX_PICTURE = 4000,
  MMFX_PICTURE_TWO_CAPTIONS = 4001,
  MMFX_PICTURE_CAPTION = 4002,
  MMFX_PICTURE_CAPTION_ROW = 4003,
  MMFX_NONE = 4004,
  MMFX_PICTURE_CAPTION_AT = 4005,
};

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

  const std::u16string& Name() const { return name_; }
  // [0] picture path, [1] caption 1, [2] caption 2.
  const std::u16string& TextBuffer(int index) const { return buffers_[index]; }
  // Font-style bits of caption 1 and 2; they accumulate over set-ups.
  INT CaptionStyle(int caption) const { return caption == 2 ? style2_ : style1_; }

 private:
  using Painter = void (CStandardRenderer::*)(Gdiplus::Graphics&, LONG, LONG, LONG);
  static Painter PainterOf(LONG type);

  void PaintCaption(Gdiplus::Graphics& g, LONG width, LONG height, LONG t);
  void PaintTypewriter(Gdiplus::Graphics& g, LONG width, LONG height, LONG t);
  void PaintFadeInOut(Gdiplus::Graphics& g, LONG width, LONG height, LONG t);
  void PaintFadeIn(Gdiplus::Graphics& g, LONG width, LONG height, LONG t);
  void PaintTicker(Gdiplus::Graphics& g, LONG width, LONG height, LONG t);
  // The common layout of the five: box, shadow and caption around
  // (`left` + dx, `top`) with the given alpha.
  void PaintBand(Gdiplus::Graphics& g, LONG width, LONG height, std::u16string_view text, LONG alpha, bool ticker,
                 LONG t);

  CMMEffect* host_;
  std::u16string name_;
  std::uintptr_t gdiplus_token_ = 0;
  std::u16string buffers_[3];
  INT style1_ = 0;
  INT style2_ = 0;
};
