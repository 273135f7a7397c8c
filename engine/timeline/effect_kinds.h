// EffectKind: which effect class and which properties an effect record of
// the timeline model receives.
#pragma once
#include <array>

#include "timeline/effect_property_setter.h"

namespace vidrune {

enum EffectKind : int32_t {
  EFFECT_KIND_CONTROL = 0,
  EFFECT_KIND_FADE = 1,
  EFFECT_KIND_SHADOW = 2,
  EFFECT_KIND_WAVE = 3,
  EFFECT_KIND_PIXELATE = 4,
  EFFECT_KIND_ALPHA = 5,
  EFFECT_KIND_AGE = 6,
  EFFECT_KIND_XRAY = 8,
  EFFECT_KIND_GREY = 9,
  EFFECT_KIND_MIRROR = 10,
  EFFECT_KIND_ROTATION = 11,
  EFFECT_KIND_FLICKER = 12,
  EFFECT_KIND_IMAGE_OVERLAY = 14,
  EFFECT_KIND_BRIGHTNESS = 15,
  EFFECT_KIND_AUDIO_VOLUME = 1001,
  EFFECT_KIND_AUDIO_FADE_IN = 1002,
  EFFECT_KIND_AUDIO_FADE_OUT = 1003,
};

// The eleven effect classes, in table order; the last serves text overlays.
// Audio kinds get the editing services' audio mixer (CLSID_AudMixer).
extern const std::array<CLSID, 11> EffectClsidTable;

// The class of a video kind (group 0) or of an audio kind (any other group);
// null when the kind has none for that group.
const CLSID* EffectClassFor(int32_t group, int32_t kind);

// Gives `object` the properties of the record's kind; false when the kind
// has no properties for the record's group (the object then keeps none).
bool SetEffectProps(IAMTimelineObj* object, const EffectRecord& record);

}  // namespace vidrune
