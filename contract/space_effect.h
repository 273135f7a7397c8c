// The image overlay effect (SpaceEffect) of Stampora.so as the engine drives
// it: its identities and its properties by name, in DISPID order (which is
// also their order on ISpaceEffect).
#pragma once
#include <array>
#include <string_view>

#include "com/dispatch.h"

constexpr CLSID CLSID_SpaceEffect = MakeGuid("{ABC50B96-0E4B-4DC7-8954-4C1F6C5CFB58}");
constexpr IID IID_ISpaceEffect = MakeGuid("{1A3D0479-C750-4C1F-868D-F7E8ACA000D7}");

enum SpaceEffectDispid : DISPID {
  DISPID_SPACE_TYPE = 1,
  DISPID_SPACE_FILEPATH,
  DISPID_SPACE_ALPHAVALUE,
  DISPID_SPACE_POINTX,
  DISPID_SPACE_POINTY,
  DISPID_SPACE_WIDTH,
  DISPID_SPACE_HEIGHT,
};

inline constexpr std::array<std::string_view, DISPID_SPACE_HEIGHT> kSpaceEffectPropertyNames = {
    "Type", "FilePath", "AlphaValue", "PointX", "PointY", "Width", "Height",
};

constexpr std::string_view SpaceEffectPropertyName(SpaceEffectDispid id) {
  return kSpaceEffectPropertyNames[static_cast<std::size_t>(id) - 1];
}
