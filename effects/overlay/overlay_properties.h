// The image overlay effect's seven properties, declared once: the name of
// their members on ISpaceEffect (get_Name, put_Name), DISPID (the contract,
// which also holds the names the engine sets them by), field and type, in
// DISPID order. The interface, the effect's getters and setters and the
// by-name table are all made from this list.
//
//   Type        1000 still picture, 2000 frame sequence, 3000 sprite; any
//               other value draws nothing
//   FilePath    the .epn picture (for 2000 the base of the frame names)
//   AlphaValue  transparency in percent; for 3000 the signed low half, the
//               signed high half being the start angle in degrees
//   PointX      2000: number of frames; 3000: first corner (x low, y high)
//   PointY      2000: renders per frame; 3000: second corner
//   Width       3000: motion flags (kSprite*) and the step in the high half
//   Height      3000: colour multipliers, red in the low byte
#pragma once
#include <string>

#include "base/types.h"
#include "contract/space_effect.h"

#define STAMPORA_PROPERTIES(X)                          \
  X(Type, DISPID_SPACE_TYPE, type, LONG)                \
  X(FilePath, DISPID_SPACE_FILEPATH, file_path, VARIANT) \
  X(AlphaValue, DISPID_SPACE_ALPHAVALUE, alpha_value, LONG) \
  X(PointX, DISPID_SPACE_POINTX, point_x, LONG)         \
  X(PointY, DISPID_SPACE_POINTY, point_y, LONG)         \
  X(Width, DISPID_SPACE_WIDTH, width, LONG)             \
  X(Height, DISPID_SPACE_HEIGHT, height, LONG)

namespace overlay {

// Values of `Type`.
constexpr LONG kStill = 1000;
constexpr LONG kFrameSequence = 2000;
constexpr LONG kSprite = 3000;

// Motion flags of a sprite (low bits of `Width`).
constexpr LONG kSpriteTurn = 0x1;
constexpr LONG kSpriteColourCycle = 0x2;
constexpr LONG kSpriteFadePulse = 0x4;
constexpr LONG kSpriteFlipHorizontal = 0x8;
constexpr LONG kSpriteFlipVertical = 0x10;
constexpr LONG kSpriteZoomPulse = 0x20;

constexpr std::size_t kMaxPathUnits = 259;

struct OverlayProperties {
  LONG type = 0;
  std::u16string file_path;
  LONG alpha_value = 0;
  LONG point_x = 0;
  LONG point_y = 0;
  LONG width = 0;
  LONG height = 0;
};

}  // namespace overlay
