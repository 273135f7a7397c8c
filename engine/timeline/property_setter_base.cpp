/*
 * Wraps values in VARIANTs, gathers them into Props and hands them to a timeline object through a
 * newly created property setter. One and the typed makers build the list; AttachAll sends it and
 * then clears it, so a list serves for one call. AttachProperty is the direct way for a caller
 * that brings its own value array, which it neither clears nor keeps.
 */
#include "timeline/property_setter_base.h"

#include <cstring>

#include "base/utf.h"
#include "com/creation.h"
#include "com/ptr.h"

namespace vidrune {

int32_t CPropertySetterBase::ReadProperties(IAMTimelineObj* object) {
  if (!object) return 1;
  ComPtr<IPropertySetter> setter;
  if (object->GetPropertySetter(setter.Put()) != S_OK || !setter) return 1;
  LONG count = 0;
  DEXTER_PARAM* params = nullptr;
  DEXTER_VALUE* values = nullptr;
  // GetProps allocates both arrays, so they go back through FreeProps with the same count.
  if (SUCCEEDED(setter->GetProps(&count, &params, &values))) setter->FreeProps(count, params, values);
  return 1;
}

int32_t CPropertySetterBase::AttachProperty(IAMTimelineObj* object, const DEXTER_PARAM& param,
                                            DEXTER_VALUE* values) {
  if (!object) return 0;
  ComPtr<IPropertySetter> setter;
  if (FAILED(vs::CreateInstance(CLSID_PropertySetter, setter.Put()))) return 0;
  if (FAILED(setter->AddProp(param, values))) return 0;
  return SUCCEEDED(object->SetPropertySetter(setter.Get())) ? 1 : 0;
}

int32_t CPropertySetterBase::AttachAll(IAMTimelineObj* object, std::vector<Prop>& props) {
  int32_t result = 1;
  ComPtr<IPropertySetter> setter;
  // Failure here does not return early, because the variants must still be cleared below.
  if (!object || FAILED(vs::CreateInstance(CLSID_PropertySetter, setter.Put()))) {
    result = 0;
  } else {
    for (auto& p : props) {
      // This BSTR lives for one pass of the loop, long enough for AddProp to read it.
      vs::Bstr name(p.name);
      setter->AddProp({name.Get(), 0, LONG(p.values.size())}, p.values.data());
    }
    object->SetPropertySetter(setter.Get());
  }
  // The setter copied the values: free what was allocated for them.
  for (auto& p : props)
    for (auto& v : p.values) VariantClear(&v.v);
  return result;
}

CPropertySetterBase::Prop CPropertySetterBase::One(std::u16string_view name, const VARIANT& value) {
  Prop p;
  p.name = name;
  // A single jump at time 0 holds the value for the whole effect. The VARIANT is copied bit by
  // bit, so a BSTR inside is now shared with the caller's variant and must be cleared only once,
  // by AttachAll.
  p.values.push_back({value, 0, DEXTERF_JUMP});
  return p;
}

CPropertySetterBase::Prop CPropertySetterBase::One(std::string_view name, const VARIANT& value) {
  return One(vs::Utf8ToUtf16(name), value);
}

namespace {
// The type tag and the union member must describe the same kind of value, since readers choose the
// member by vt.
template <class T>
VARIANT Make(VARTYPE type, T VARIANT::*field, T value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = type;
  v.*field = value;
  return v;
}
}  // namespace

VARIANT CPropertySetterBase::I4(LONG value) { return Make(VT_I4, &VARIANT::lVal, value); }
VARIANT CPropertySetterBase::Int(INT value) { return Make(VT_INT, &VARIANT::intVal, value); }
VARIANT CPropertySetterBase::R4(FLOAT value) { return Make(VT_R4, &VARIANT::fltVal, value); }
VARIANT CPropertySetterBase::R8(DOUBLE value) { return Make(VT_R8, &VARIANT::dblVal, value); }

BSTR AnsiToBstr(const char* text, int length) {
  // Null text or a negative length gives a null BSTR; length 0 gives an allocated empty one. The
  // length counts bytes, so a two-byte UTF-8 letter becomes one UTF-16 unit. The caller frees the
  // result with SysFreeString.
  if (!text || length < 0) return nullptr;
  std::u16string wide = vs::Utf8ToUtf16(std::string_view(text, std::size_t(length)));
  return SysAllocStringLen(wide.data(), UINT(wide.size()));
}

}  // namespace vidrune
