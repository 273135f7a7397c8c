/*
 * Builds the named property lists that effects and text overlays expect and hands them to the base
 * class. Plain properties are collected as Prop entries and attached together by AttachAll, which
 * also clears their variants; volume envelopes go through AttachProperty as one property with two
 * timed values. Each attach installs a new setter on the object, so the properties of one effect
 * must go in a single call: a second call replaces the first one's.
 */
#include "timeline/effect_property_setter.h"

#include "contract/caption_effect.h"
#include "contract/space_effect.h"

namespace vidrune {
namespace {
// A string value: an ordinary BSTR variant that the setter copies (and this
// side frees), so nothing leaks per overlay.
VARIANT String(std::u16string_view text) {
  // The BSTR belongs to the Prop that receives this variant until AttachAll clears it. A variant
  // from here that never reaches AttachAll must be cleared by its holder.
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
  // Only 16 bits survive: 1 is stored as 1 rather than as VARIANT_TRUE (-1), and 0x10000 becomes
  // 0, which is false.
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
  // The ramp stays a double so that its fraction is kept, while alpha is a whole number.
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
  // The first value applies at time 0 and the second is reached by interpolation at the end. Times
  // are in units of 100 ns, so 2000 ms becomes 20000000; widening before the multiplication keeps
  // lengths above about 214 seconds from overflowing 32 bits.
  DEXTER_VALUE values[2] = {{R8(from), 0, DEXTERF_JUMP},
                            {R8(to), REFERENCE_TIME(length_ms) * 10000, DEXTERF_INTERPOLATE}};
  vs::Bstr name(u"Vol");
  // The 2 is the number of entries in values and must change with that array.
  AttachProperty(object, {name.Get(), 0, 2}, values);  // its result is not looked at
  return 1;
}

int32_t CEffectPropertySetter::SetVolumeLevelProps(IAMTimelineObj* object, float level, int32_t length_ms) {
  // Equal ends make the interpolation a flat line, so a constant level shares the path of the
  // fades.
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
  auto name = [](SpaceEffectDispid id) { return SpaceEffectPropertyName(id); };
  // Names come from the effect's own dispid table, so both sides agree on the spelling. String
  // allocates a copy of the path, which AttachAll frees.
  std::vector<Prop> props{
      One(name(DISPID_SPACE_TYPE), I4(type)),         One(name(DISPID_SPACE_FILEPATH), String(path)),
      One(name(DISPID_SPACE_ALPHAVALUE), I4(alpha)),  One(name(DISPID_SPACE_POINTX), I4(x)),
      One(name(DISPID_SPACE_POINTY), I4(y)),          One(name(DISPID_SPACE_WIDTH), I4(width)),
      One(name(DISPID_SPACE_HEIGHT), I4(height)),
  };
  AttachAll(object, props);
  return 1;
}

int32_t CEffectPropertySetter::SetTextOverlayProps(IAMTimelineObj* object, const TextOverlayRecord& o) {
  auto name = [](MMEffectDispid id) { return MMEffectPropertyName(id); };
  // Colours travel as doubles because a double holds each 32-bit value exactly, whereas I4 would
  // make those from 0x80000000 up negative. Duration and FrameRate come from this setter rather
  // than the record and are 0 after the default constructor, so they must be set before this call.
  std::vector<Prop> props{
      One(name(DISPID_MM_TYPE), I4(o.Type)),
      One(name(DISPID_MM_TEXT), String(o.Text)),
      One(name(DISPID_MM_FONT), String(o.Font)),
      One(name(DISPID_MM_FONTSIZE), I4(o.FontSize)),
      One(name(DISPID_MM_FONTCOLOR), R8(double(o.FontColor))),  // read as an unsigned number
      One(name(DISPID_MM_BOLD), I4(o.Bold)),
      One(name(DISPID_MM_UNDERLINE), I4(o.Underline)),
      One(name(DISPID_MM_BOXLINECOLOR), R8(double(o.BoxLineColor))),
      One(name(DISPID_MM_BOXFILLCOLOR), R8(double(o.BoxFillColor))),
      One(name(DISPID_MM_LEFT), I4(o.Left)),
      One(name(DISPID_MM_TOP), I4(o.Top)),
      One(name(DISPID_MM_RIGHT), I4(o.Right)),
      One(name(DISPID_MM_BOTTOM), I4(o.Bottom)),
      One(name(DISPID_MM_HORZALIGN), I4(o.HorzAlign)),
      One(name(DISPID_MM_VERTALIGN), I4(o.VertAlign)),
      One(name(DISPID_MM_DURATION), R4(Duration)),
      One(name(DISPID_MM_FRAMERATE), R4(FrameRate)),
  };
  AttachAll(object, props);
  return 1;
}

}  // namespace vidrune
