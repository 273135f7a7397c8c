/*
 * Maps an effect record to the class that draws or mixes it and to the properties that class is
 * given. EffectClassFor and SetEffectProps switch over the same kinds, split first by group, so a
 * new kind needs a case in both. Parameters arrive as doubles and most are cut to whole numbers
 * before a CEffectPropertySetter attaches them to the timeline object.
 */
#include "timeline/effect_kinds.h"

#include <cmath>
#include <limits>

#include "contract/builtin_transforms.h"
#include "contract/caption_effect.h"
#include "contract/space_effect.h"

namespace vidrune {

// EffectClassFor picks entries by fixed position, so inserting or reordering one here silently
// changes the class of the kinds after it.
const std::array<CLSID, 11> EffectClsidTable = {
    CLSID_OldFilmEffect, CLSID_BrightnessEffect, CLSID_ControlEffect, CLSID_DxtWave,     CLSID_DxtAlphaSetter,
    CLSID_DxtBasicImage, CLSID_DxtPixelate,      CLSID_DxtBlur,       CLSID_FadeEffect, CLSID_SpaceEffect,
    CLSID_MMEffect,
};

namespace {
// (int) of a double parameter: truncation toward zero, kept inside 32 bits.
LONG Int(double v) {
  // NaN and the infinities become 0, since they have no integer value to truncate to.
  if (!std::isfinite(v)) return 0;
  v = std::trunc(v);
  // The bounds are tested before the cast because converting a double outside LONG's range is
  // undefined. So 3.9 gives 3, -3.9 gives -3 and 1e12 gives 2147483647.
  if (v <= double(std::numeric_limits<LONG>::min())) return std::numeric_limits<LONG>::min();
  if (v >= double(std::numeric_limits<LONG>::max())) return std::numeric_limits<LONG>::max();
  return LONG(v);
}
}  // namespace

// The pointer refers to a constant with static lifetime, so the caller must not free it. Several
// kinds can share one class and differ only in the property SetEffectProps sets: mirror and
// rotation both return entry 5.
const CLSID* EffectClassFor(int32_t group, int32_t kind) {
  // Each group takes only its own kinds.
  if (group != kVideo) {
    switch (kind) {
      case EFFECT_KIND_AUDIO_VOLUME: case EFFECT_KIND_AUDIO_FADE_IN: case EFFECT_KIND_AUDIO_FADE_OUT:
        return &CLSID_AudMixer;
      default:
        return nullptr;
    }
  }
  switch (kind) {
    case EFFECT_KIND_AGE: case EFFECT_KIND_GREY: case EFFECT_KIND_FLICKER: return &EffectClsidTable[0];
    case EFFECT_KIND_BRIGHTNESS: return &EffectClsidTable[1];
    case EFFECT_KIND_CONTROL: return &EffectClsidTable[2];
    case EFFECT_KIND_WAVE: return &EffectClsidTable[3];
    case EFFECT_KIND_ALPHA: return &EffectClsidTable[4];
    case EFFECT_KIND_XRAY: case EFFECT_KIND_MIRROR: case EFFECT_KIND_ROTATION: return &EffectClsidTable[5];
    case EFFECT_KIND_PIXELATE: return &EffectClsidTable[6];
    case EFFECT_KIND_SHADOW: return &EffectClsidTable[7];
    case EFFECT_KIND_FADE: return &EffectClsidTable[8];
    case EFFECT_KIND_IMAGE_OVERLAY: return &EffectClsidTable[9];
    default: return nullptr;
  }
}

// True means only that the kind was recognised for its group; what the setter calls return is not
// passed on.
bool SetEffectProps(IAMTimelineObj* object, const EffectRecord& r) {
  CEffectPropertySetter setter;
  const auto& p = r.Param;
  if (r.Group != kVideo) {
    // L in single precision; the envelope spans the whole effect.
    const float level = float(p[0]);
    // Times are in milliseconds, so a record from 600 to 1600 gives an envelope of 1000.
    const int32_t length = r.EndTime - r.StartTime;
    switch (r.EffectKind) {
      case EFFECT_KIND_AUDIO_VOLUME: setter.SetVolumeLevelProps(object, level, length); return true;
      case EFFECT_KIND_AUDIO_FADE_IN: setter.SetVolumeFadeInProps(object, level, length); return true;
      case EFFECT_KIND_AUDIO_FADE_OUT: setter.SetVolumeFadeOutProps(object, level, length); return true;
      default: return false;
    }
  }
  switch (r.EffectKind) {
    case EFFECT_KIND_CONTROL:
      setter.SetControlProps(object, Int(p[0]), Int(p[1]), Int(p[2]), Int(p[3]), Int(p[4]));
      return true;
    case EFFECT_KIND_FADE: setter.SetFadeProps(object, Int(p[0]), Int(p[1])); return true;
    case EFFECT_KIND_SHADOW: setter.SetShadowProps(object); return true;
    case EFFECT_KIND_WAVE: setter.SetWaveProps(object, 0, 0); return true;
    case EFFECT_KIND_PIXELATE: setter.SetIntProperty(object, u"MaxSquare", Int(p[0])); return true;
    case EFFECT_KIND_ALPHA: setter.SetAlphaProps(object, Int(p[0]), p[1]); return true;
    case EFFECT_KIND_AGE: setter.SetIntProperty(object, u"Age", Int(p[0])); return true;
    case EFFECT_KIND_XRAY: setter.SetIntProperty(object, u"XRay", 1); return true;
    case EFFECT_KIND_GREY: setter.SetIntProperty(object, u"Grey", 1); return true;
    case EFFECT_KIND_MIRROR: setter.SetIntProperty(object, u"Mirror", 1); return true;
    // The comparison is exact and angles are not normalised: 450 or 90.5 attaches no setter at
    // all, yet the result is still true because the kind is known.
    case EFFECT_KIND_ROTATION:
      // Only the three exact angles turn the picture; any other leaves it.
      if (p[0] == 90.0) setter.SetIntProperty(object, u"Rotation", 1);
      else if (p[0] == 180.0) setter.SetIntProperty(object, u"Rotation", 2);
      else if (p[0] == 270.0) setter.SetIntProperty(object, u"Rotation", 3);
      return true;
    case EFFECT_KIND_FLICKER: setter.SetIntProperty(object, u"FlickerFrequency", 700); return true;
    case EFFECT_KIND_IMAGE_OVERLAY:
      setter.SetImageOverlayProps(object, r.Type, r.Text, r.AlphaValue, Int(p[0]), Int(p[1]), Int(p[2]), Int(p[3]));
      return true;
    case EFFECT_KIND_BRIGHTNESS: setter.SetIntProperty(object, u"Brightness", Int(p[0])); return true;
    default: return false;
  }
}

}  // namespace vidrune
