/*
 * Keeps named lists of timed values and applies them to an object through IDispatch. AddProp
 * checks and copies a property into props_; SetProps walks that list, has ValueAt work out each
 * value for the given time and puts it on the target. ValueAt relies on the rising times that
 * AddProp enforces. GetProps hands out copies in task memory, which FreeProps releases by the same
 * counts.
 */
#include "des/property_setter.h"

#include <cstring>
#include <new>

#include "base/utf.h"
#include "com/creation.h"
#include "com/dispatch.h"

namespace vs::des {
namespace {

// Booleans, dates and currency are not in the list, so ValueAt makes them jump even when
// interpolation is asked for.
bool IsNumber(VARTYPE vt) {
  switch (vt) {
    case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_I1: case VT_UI1: case VT_UI2: case VT_UI4:
    case VT_I8: case VT_UI8: case VT_INT: case VT_UINT:
      return true;
    default:
      return false;
  }
}

double AsDouble(const VARIANT& v) {
  VARIANT d;
  VariantInit(&d);
  if (FAILED(VariantChangeType(&d, &v, 0, VT_R8))) return 0.0;
  return d.dblVal;
}

// Strings arrive either as VT_BSTR or, from callers that wrap them, as a
// BSTR in the data field of a value tagged VT_VARIANT; both become VT_BSTR.
HRESULT CopyValue(Variant& dest, const VARIANT& source) {
  // The length comes from the BSTR itself, so embedded zeros survive, and a null string becomes an
  // empty one.
  if (source.vt == VT_VARIANT) {
    VariantClear(&dest);
    dest.vt = VT_BSTR;
    dest.bstrVal = SysAllocStringLen(source.bstrVal, SysStringLen(source.bstrVal));
    return S_OK;
  }
  return VariantCopy(&dest, &source);
}

}  // namespace

Variant ValueAt(const std::vector<TimedValue>& values, REFERENCE_TIME now) {
  Variant out;
  if (values.empty()) return out;
  // Ends at the first value later than now. Among values with equal times the last one therefore
  // counts.
  std::size_t next = 0;
  while (next < values.size() && values[next].time <= now) ++next;
  if (next == 0) return values.front().value;
  if (next == values.size()) return values.back().value;
  const TimedValue& a = values[next - 1];
  const TimedValue& b = values[next];
  if (b.interp != DEXTERF_INTERPOLATE || !IsNumber(a.value.vt) || !IsNumber(b.value.vt) || b.time == a.time)
    return a.value;
  // From 10 at time 0 to 20 at time 100, now = 30 gives f = 0.3 and x = 13.
  double f = double(now - a.time) / double(b.time - a.time);
  double x = AsDouble(a.value) + (AsDouble(b.value) - AsDouble(a.value)) * f;
  Variant r8 = Variant::R8(x);
  // Conversion to an integer type rounds, so 12.6 becomes 13 for VT_I4. If it fails, the double
  // goes out instead.
  if (b.value.vt == VT_R8 || FAILED(VariantChangeType(&out, &r8, 0, b.value.vt))) return r8;
  return out;
}

HRESULT CPropertySetter::Create(IPropertySetter** out) {
  if (!out) return E_POINTER;
  auto* object = new (std::nothrow) vs::ComObject<CPropertySetter>();
  if (!object) return E_OUTOFMEMORY;
  // This reference passes to the caller, who must release it.
  object->AddRef();
  *out = object;
  return S_OK;
}

// The pointer leads into props_, so it holds only until the next AddProp or ClearProps.
const NamedProperty* CPropertySetter::Find(std::u16string_view name) const {
  for (const auto& p : props_)
    if (EqualsIgnoreCase(std::u16string_view(p.name), name)) return &p;
  return nullptr;
}

HRESULT CPropertySetter::AddProp(DEXTER_PARAM param, DEXTER_VALUE* values) {
  if (!param.Name || SysStringLen(param.Name) == 0 || param.nValues <= 0) return E_INVALIDARG;
  if (!values) return E_POINTER;
  NamedProperty prop;
  prop.name = BstrToU16(param.Name);
  for (LONG i = 0; i < param.nValues; ++i) {
    // Equal times pass, falling ones do not. The property is still local here, so a refusal leaves
    // props_ unchanged.
    if (i > 0 && values[i].rt < values[i - 1].rt) return E_INVALIDARG;
    TimedValue tv;
    HRESULT hr = CopyValue(tv.value, values[i].v);
    if (FAILED(hr)) return hr;
    tv.time = values[i].rt;
    tv.interp = values[i].dwInterp;
    prop.values.push_back(std::move(tv));
  }
  // A second property of the same name replaces the first.
  for (auto& p : props_) {
    if (EqualsIgnoreCase(std::u16string_view(p.name), std::u16string_view(prop.name))) {
      // Replacing in place keeps the property's position, and with it the order in which SetProps
      // applies them.
      p = std::move(prop);
      return S_OK;
    }
  }
  props_.push_back(std::move(prop));
  return S_OK;
}

HRESULT CPropertySetter::GetProps(LONG* count, DEXTER_PARAM** params, DEXTER_VALUE** values) {
  if (!count || !params || !values) return E_POINTER;
  std::size_t total = 0;
  // The values of all properties share one flat array. Each allocation has a spare entry, so that
  // its size is above zero even with no properties.
  for (const auto& p : props_) total += p.values.size();
  *count = static_cast<LONG>(props_.size());
  *params = static_cast<DEXTER_PARAM*>(CoTaskMemAlloc(sizeof(DEXTER_PARAM) * (props_.size() + 1)));
  *values = static_cast<DEXTER_VALUE*>(CoTaskMemAlloc(sizeof(DEXTER_VALUE) * (total + 1)));
  if (!*params || !*values) {
    CoTaskMemFree(*params);
    CoTaskMemFree(*values);
    *params = nullptr;
    *values = nullptr;
    *count = 0;
    return E_OUTOFMEMORY;
  }
  // k runs on across properties: after one with 2 values, the next one's start at index 2. A
  // reader has to add up nValues to find them.
  std::size_t k = 0;
  for (std::size_t i = 0; i < props_.size(); ++i) {
    (*params)[i] = {AllocBstr(props_[i].name), 0, static_cast<LONG>(props_[i].values.size())};
    for (const auto& tv : props_[i].values) {
      DEXTER_VALUE& out = (*values)[k++];
      // The task memory is uninitialised, and VariantCopy clears its destination first, so the
      // variant must be made empty before the copy.
      VariantInit(&out.v);
      VariantCopy(&out.v, &tv.value);
      out.rt = tv.time;
      out.dwInterp = tv.interp;
    }
  }
  return S_OK;
}

// Needs the count and nValues as GetProps gave them, since they alone tell how many strings and
// variants to release before the arrays go.
HRESULT CPropertySetter::FreeProps(LONG count, DEXTER_PARAM* params, DEXTER_VALUE* values) {
  if (params && values) {
    LONG k = 0;
    for (LONG i = 0; i < count; ++i) {
      for (LONG j = 0; j < params[i].nValues; ++j) VariantClear(&values[k++].v);
      SysFreeString(params[i].Name);
    }
  }
  CoTaskMemFree(params);
  CoTaskMemFree(values);
  return S_OK;
}

HRESULT CPropertySetter::ClearProps() {
  props_.clear();
  return S_OK;
}

HRESULT CPropertySetter::SetProps(IUnknown* target, REFERENCE_TIME now) {
  if (!target) return E_POINTER;
  IDispatch* dispatch = nullptr;
  HRESULT hr = target->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
  if (FAILED(hr) || !dispatch) return E_NOINTERFACE;
  HRESULT first_failure = S_OK;
  for (const auto& p : props_) {
    // GetIDsOfNames takes a non-const name, hence the copy.
    std::u16string name = p.name;
    LPOLESTR names[1] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    hr = dispatch->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (SUCCEEDED(hr)) {
      Variant value = ValueAt(p.values, now);
      // Automation requires the new value of a property put to be passed as an argument named
      // DISPID_PROPERTYPUT.
      DISPID named = DISPID_PROPERTYPUT;
      DISPPARAMS args{&value, &named, 1, 1};
      hr = dispatch->Invoke(id, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &args, nullptr, nullptr,
                            nullptr);
    }
    // A property the object refuses is simply missing; the others still apply.
    if (FAILED(hr) && SUCCEEDED(first_failure)) first_failure = hr;
  }
  dispatch->Release();
  // S_OK means that every property was accepted; otherwise this is the first error, though later
  // properties may have been set.
  return first_failure;
}

// Null stays null, and no reference is added, so the result lives only as long as the caller's
// own.
const CPropertySetter* AsPropertySetter(IPropertySetter* setter) {
  // Only this layer makes property setters, so the downcast is safe.
  return static_cast<const CPropertySetter*>(setter);
}

}  // namespace vs::des
