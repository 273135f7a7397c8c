// Properties of effects and text overlays, by effect kind.
#pragma once
#include "timeline/property_setter_base.h"
#include "timeline/timeline_model.h"

namespace vidrune {

class CEffectPropertySetter : public CPropertySetterBase {
 public:
  CEffectPropertySetter() = default;
  // Duration in milliseconds and frame rate for text overlays.
  CEffectPropertySetter(float duration, float frame_rate) : Duration(duration), FrameRate(frame_rate) {}

  int32_t SetIntProperty(IAMTimelineObj* object, std::u16string_view name, LONG value);
  int32_t SetFadeProps(IAMTimelineObj* object, int32_t fade_in, LONG fade_color);
  int32_t SetShadowProps(IAMTimelineObj* object);
  int32_t SetWaveProps(IAMTimelineObj* object, LONG unused1, LONG unused2);
  int32_t SetAlphaProps(IAMTimelineObj* object, LONG alpha, double alpha_ramp);
  int32_t SetControlProps(IAMTimelineObj* object, LONG effect_id, LONG control1, LONG control2, LONG control3,
                          LONG unused);
  // "Vol" envelopes over length_ms: level throughout, 0 up to level, level down to 0.
  int32_t SetVolumeLevelProps(IAMTimelineObj* object, float level, int32_t length_ms);
  int32_t SetVolumeFadeInProps(IAMTimelineObj* object, float level, int32_t length_ms);
  int32_t SetVolumeFadeOutProps(IAMTimelineObj* object, float level, int32_t length_ms);
  int32_t SetImageOverlayProps(IAMTimelineObj* object, LONG type, std::u16string_view path, LONG alpha, LONG x,
                               LONG y, LONG width, LONG height);
  int32_t SetTextOverlayProps(IAMTimelineObj* object, const TextOverlayRecord& overlay);

  float Duration = 0.0f;
  float FrameRate = 0.0f;

 private:
  int32_t SetVolume(IAMTimelineObj* object, double from, double to, int32_t length_ms);
};

}  // namespace vidrune
