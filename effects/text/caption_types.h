// Values of the caption effect's `Type` property. Any other value draws
// nothing: the output is the input frame. (The separator inside the text of
// the picture types is the contract's TEXT_PARAM_SEPARATOR.)
#pragma once
#include "base/types.h"
#include "contract/caption_effect.h"

enum MMEffectType : LONG {
  MMFX_CAPTION = 1000,
  MMFX_TYPEWRITER = 1001,
  MMFX_FADE_IN_OUT = 1002,
  MMFX_FADE_IN = 1003,
  MMFX_TICKER = 1004,
  MMFX_SLIDE_HORIZONTAL = 2000,
  MMFX_CONVERGE_SPLIT = 2001,
  MMFX_CONVERGE_FADE_OUT = 2002,
  MMFX_DROP_DOWN = 2003,
  MMFX_RISE_UP = 2004,
  MMFX_BACKDROP_FADE_IN_OUT = kBackdropTitleFirstType,
  MMFX_BACKDROP_CRAWL = 3001,
  MMFX_BACKDROP_ROLL_UP = 3002,
  MMFX_BACKDROP_FADE_IN = 3003,
  MMFX_BACKDROP_FADE_OUT = 3004,
  MMFX_BACKDROP_TYPEWRITER = 3005,
  MMFX_BACKDROP_TICKER = kBackdropTitleLastType,
  MMFX_PICTURE = 4000,
  MMFX_PICTURE_TWO_CAPTIONS = 4001,
  MMFX_PICTURE_CAPTION = 4002,
  MMFX_PICTURE_CAPTION_ROW = 4003,
  MMFX_NONE = 4004,
  MMFX_PICTURE_CAPTION_AT = 4005,
};
