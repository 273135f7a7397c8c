#include "timeline/effect_property_setter.h"

namespace vidrune {
namespace {
// A string value: an ordinary BSTR variant that the setter copies (and this
// side frees), so nothing leaks per overlay.
VARIANT String(std::u16string_view text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = vs::AllocBstr(text);
  return v;
}
}  // namespace

int32_t CEffectPropertySetter::SetIntProperty(IAMTimelineObj* object, std::u16string_view name, LONG value) {
  std::vector<Prop> props{One(name, I4(value))};
  AttachAll(object, props);
  return 1;
}

int32_t CEffectPropertySetter::SetFadeProps(IAMTimelineObj* object, int32_t fade_in, LONG fade_color) {
  VARIANT in;
  VariantInit(&in);
  in.vt = VT_BOOL;
  in.boolVal = VARIANT_BOOL(fade_in & 0xFFFF);  // the low half, so 1 stays 1
  std::vector<Prop> props{One(u"FadeIn", in), One(u"FadeColor", I4(fade_color))};
  AttachAll(object, props);
  return 1;
}

int32_t CEffectPropertySetter::SetShadowProps(IAMTimelineObj* object) {
  std::vector<Prop> props{One(u"MakeShadow", I4(0)), One(u"ShadowOpacity", I4(200)), One(u"PixelRadius", I4(7))};
  AttachAll(object, props);
  return 1;
}

int32_t CEffectPropertySetter::SetWaveProps(IAMTimelineObj* object, LONG, LONG) {
  std::vector<Prop> props{One(u"Add", I4(1)), One(u"Freq", I4(5)), One(u"LightStrength", I4(100)),
                          One(u"Phase", I4(100)), One(u"Strength", I4(0))};
  AttachAll(object, props);
  return 1;
}

int32_t CEffectPropertySetter::SetAlphaProps(IAMTimelineObj* object, LONG alpha, double alpha_ramp) {
  std::vector<Prop> props{One(u"Alpha", I4(alpha)), One(u"AlphaRamp", R8(alpha_ramp))};
  AttachAll(object, props);
  return 1;
}

int32_t CEffectPropertySetter::SetControlProps(IAMTimelineObj* object, LONG effect_id, LONG control1,
                                               LONG control2, LONG control3, LONG) {
  std::vector<Prop> props{One(u"EffectID", I4(effect_id)), One(u"Control1Value", I4(control1)),
                          One(u"Control2Value", I4(control2)), One(u"Control3Value", I4(control3))};
  AttachAll(object, props);
  return 1;
}

int32_t CEffectPropertySetter::SetVolume(IAMTimelineObj* object, double from, double to, int32_t length_ms) {
  DEXTER_VALUE values[2] = {{R8(from), 0, DEXTERF_JUMP},
                            {R8(to), REFERENCE_TIME(length_ms) * 10000, DEXTERF_INTERPOLATE}};
  vs::Bstr name(u"Vol");
  AttachProperty(object, {name.Get(), 0, 2}, values);  // its result is not looked at
  return 1;
}

int32_t CEffectPropertySetter::SetVolumeLevelProps(IAMTimelineObj* object, float level, int32_t length_ms) {
  return SetVolume(object, double(level), double(level), length_ms);
}

int32_t CEffectPropertySetter::SetVolumeFadeInProps(IAMTimelineObj* object, float level, int32_t length_ms) {
  return SetVolume(object, 0.0, double(level), length_ms);
}

int32_t CEffectPropertySetter::SetVolumeFadeOutProps(IAMTimelineObj* object, float level, int32_t length_ms) {
  return SetVolume(object, double(level), 0.0, length_ms);
}

int32_t CEffectPropertySetter::SetImageOverlayProps(IAMTimelineObj* object, LONG type, std::u16string_view path,
                                                    LONG alpha, LONG x, LONG y, LONG width, LONG height) {
  std::vector<Prop> props{One(u"Type", I4(type)),      One(u"FilePath", String(path)), One(u"AlphaValue", I4(alpha)),
                          One(u"PointX", I4(x)),       One(u"PointY", I4(y)),          One(u"Width", I4(width)),
                          One(u"Height", I4(height))};
  AttachAll(object, props);
  return 1;
}

int32_t CEffectPropertySetter::SetTextOverlayProps(IAMTimelineObj* object, const TextOverlayRecord& o) {
  std::vector<Prop> props{
      One(u"Type", I4(o.Type)),
      One(u"Text", String(o.Text)),
      One(u"Font", String(o.Font)),
      One(u"FontSize", I4(o.FontSize)),
      One(u"FontColor", R8(double(o.FontColor))),  // read as an unsigned number
      One(u"Bold", I4(o.Bold)),
      One(u"Underline", I4(o.Underline)),
      One(u"BoxLineColor", R8(double(o.BoxLineColor))),
      One(u"BoxFillColor", R8(double(o.BoxFillColor))),
      One(u"left", I4(o.Left)),
      One(u"top", I4(o.Top)),
      One(u"right", I4(o.Right)),
      One(u"bottom", I4(o.Bottom)),
      One(u"HorzAlign", I4(o.HorzAlign)),
      One(u"VertAlign", I4(o.VertAlign)),
      One(u"Duration", R4(Duration)),
      One(u"Framerate", R4(FrameRate)),
  };
  AttachAll(object, props);
  return 1;
}

}  // namespace vidrune
