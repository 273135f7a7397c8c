/*
 * Turns a transition record into named property values and attaches them to a timeline object.
 * SetPropsFor picks the property set by the record's class id, and each setter builds its list and
 * passes it to AttachAll in one call.
 */
#include "timeline/transition_property_setter.h"

#include <cmath>
#include <cstring>

namespace vidrune {
namespace {
// The compositor and key names are 8-bit literals.
std::u16string NameOf(const char* literal) {
  vs::Bstr name;
  *name.Put() = AnsiToBstr(literal, int(std::strlen(literal)));
  return vs::BstrToU16(name.Get());
}
}  // namespace

// Uses only elements 0, 1, 4 and 5 of each rectangle, so width and height must be filled in by the
// caller; they are not derived from right and bottom. A dest of {10, 20, 110, 70, 100, 50} gives
// offset 10, 20 and size 100 by 50.
int32_t CTransitionPropertySetter::SetCompositorProps(IAMTimelineObj* object, const RectSix& source,
                                                      const RectSix& dest) {
  std::vector<Prop> props{
      One(NameOf("SrcOffsetY"), Int(source[1])), One(NameOf("SrcOffsetX"), Int(source[0])),
      One(NameOf("SrcHeight"), Int(source[5])),  One(NameOf("SrcWidth"), Int(source[4])),
      One(NameOf("OffsetY"), Int(dest[1])),      One(NameOf("OffsetX"), Int(dest[0])),
      One(NameOf("Height"), Int(dest[5])),       One(NameOf("Width"), Int(dest[4])),
  };
  AttachAll(object, props);
  return 1;
}

// These values are fixed; nothing from the transition record reaches them.
int32_t CTransitionPropertySetter::SetKeyProps(IAMTimelineObj* object) {
  std::vector<Prop> props{One(NameOf("RGB"), Int(0)), One(NameOf("KeyType"), Int(1)), One(NameOf("Invert"), Int(1))};
  AttachAll(object, props);
  return 1;
}

int32_t CTransitionPropertySetter::SetWipeProps(IAMTimelineObj* object, LONG mask_number, LONG border_softness,
                                                LONG border_width) {
  std::vector<Prop> props{One(u"MaskNum", I4(mask_number)), One(u"BorderSoftness", I4(border_softness)),
                          One(u"BorderWidth", I4(border_width)), One(u"BorderColor", I4(0xFFFFFF))};
  AttachAll(object, props);
  return 1;
}

int32_t CTransitionPropertySetter::SetPropsFor(IAMTimelineObj* object, const TransitionRecord& record) {
  if (record.Clsid == CLSID_DxtCompositor) return SetCompositorProps(object, record.SourceRect, record.DestRect);
  if (record.Clsid == CLSID_DxtKey) return SetKeyProps(object);
  if (record.Clsid == CLSID_DxtJpeg) {
    // The SMPTE wipe number, truncated; a value outside the integers gives no mask.
    const double p = std::trunc(record.Param);
    // The range test has to precede the cast, because converting a double that LONG cannot hold is
    // undefined. 7.9 gives 7, while 3e9 and NaN give 0.
    const LONG mask = std::isfinite(p) && p >= -2147483648.0 && p <= 2147483647.0 ? LONG(p) : 0;
    return SetWipeProps(object, mask, 50, 0);
  }
  return 1;
}

}  // namespace vidrune
