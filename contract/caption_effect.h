// The caption effect of Glyphora.so as the engine drives it: its identities,
// its properties by name (the engine sets them through the editing services'
// property setter; scripting clients reach them by name or DISPID), and the
// separator inside the text of the picture caption types.
#pragma once
#include <array>
#include <string_view>

#include "com/dispatch.h"

constexpr CLSID CLSID_MMEffect = MakeGuid("{881EFBD0-41A3-49E0-950F-F28A08D17195}");
constexpr CLSID CLSID_MMTransition = MakeGuid("{5273924B-A5C6-4D3B-B741-43A2DA6BFA22}");
constexpr IID IID_IMMEffect = MakeGuid("{BDC3AC41-2063-493A-98A8-5B5474406982}");
constexpr GUID LIBID_VarnothLib = MakeGuid("{AC43C62C-1768-47AB-BFA9-A01E4912BB8F}");

// The properties in DISPID order, which is also their order on IMMEffect.
enum MMEffectDispid : DISPID {
  DISPID_MM_TYPE = 1,
  DISPID_MM_TEXT,
  DISPID_MM_FONT,
  DISPID_MM_FONTSIZE,
  DISPID_MM_FONTCOLOR,
  DISPID_MM_BOLD,
  DISPID_MM_UNDERLINE,
  DISPID_MM_BOXLINECOLOR,
  DISPID_MM_BOXFILLCOLOR,
  DISPID_MM_LEFT,
  DISPID_MM_TOP,
  DISPID_MM_RIGHT,
  DISPID_MM_BOTTOM,
  DISPID_MM_HORZALIGN,
  DISPID_MM_VERTALIGN,
  DISPID_MM_DURATION,  // milliseconds, unlike the transform's own Duration in seconds
  DISPID_MM_FRAMERATE,
};

inline constexpr std::array<std::string_view, DISPID_MM_FRAMERATE> kMMEffectPropertyNames = {
    "Type", "Text", "Font",   "FontSize",  "FontColor", "Bold",     "Underline", "BoxLineColor", "BoxFillColor",
    "left", "top",  "right",  "bottom",    "HorzAlign", "VertAlign", "Duration", "Framerate",
};

constexpr std::string_view MMEffectPropertyName(MMEffectDispid id) {
  return kMMEffectPropertyNames[static_cast<std::size_t>(id) - 1];
}

// Colours are 0x00BBGGRR; this one in BoxLineColor or BoxFillColor means no
// shadow or no box.
constexpr LONG NO_COLOR = 0xFF00FF;

// The caption types from 3000 to 3006 are titles: they paint the whole frame
// over a backdrop and so are the picture of their span, as a movie is. The
// engine draws them beneath the other effects of their track, so pictures
// and captions laid over a title show as they do over a movie.
inline constexpr LONG kBackdropTitleFirstType = 3000, kBackdropTitleLastType = 3006;
constexpr bool IsBackdropTitleType(LONG type) {
  return type >= kBackdropTitleFirstType && type <= kBackdropTitleLastType;
}

// The picture caption types carry the picture path, this separator and the
// caption in Text (type 4001: a second separator before its second caption).
inline constexpr std::u16string_view TEXT_PARAM_SEPARATOR = u"##ZENT##ARIL##";
