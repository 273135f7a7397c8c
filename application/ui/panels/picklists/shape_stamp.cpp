/*
 * Packs the shape panel's settings into the clip, two 16-bit values to a word, and sets its
 * duration, which can also be stamped alone.
 */
#include "ui/panels/picklists/shape_stamp.h"

#include <cstdint>

#include "clips/clip_durations.h"

void StampShapeDuration(CClipBase& clip) {
  clip.m_tmLength = clip.m_tmOut = CurrentClipDurations().DefaultOf(CLIP_TYPE_TEXT);
}

void StampShape(CClipBase& clip, const ShapePanel& panel) {
  const auto low = static_cast<std::uint32_t>(panel.opacity) & 0xFFFFu;
  // The angle is cut to its 16-bit two's complement: -90 becomes 0xFFA6, and with opacity 50 the
  // word is 0xFFA60032.
  const auto high = static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(panel.angle)));
  clip.m_nOpacity = static_cast<std::int32_t>(high << 16 | low);
  // Speed 10 with flags 0x03 gives 0x000A0003.
  clip.m_nEffectParam = static_cast<std::int32_t>(static_cast<std::uint32_t>(panel.speed) << 16 |
                                                  (static_cast<std::uint32_t>(panel.flags) & 0xFFFFu));
  clip.SetFillColor(panel.colour);
  if (panel.has_rect) clip.SetPositionRect(ClipRect{panel.rect.left, panel.rect.top, panel.rect.right, panel.rect.bottom});
  StampShapeDuration(clip);
}
