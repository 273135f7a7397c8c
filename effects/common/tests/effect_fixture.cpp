#include "effect_fixture.h"

#include "com/bstr.h"
#include "com/ptr.h"
#include "com/variant.h"
#include "registry/registry.h"

namespace effect_test {

HRESULT Put(IDispatch* effect, const char16_t* name, const VARIANT& value) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = effect->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  VARIANT arg = value;
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&arg, &named, 1, 1};
  return effect->Invoke(id, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
}

HRESULT PutI4(IDispatch* effect, const char16_t* name, LONG value) { return Put(effect, name, vs::Variant::I4(value)); }
HRESULT PutR8(IDispatch* effect, const char16_t* name, DOUBLE value) { return Put(effect, name, vs::Variant::R8(value)); }
HRESULT PutR4(IDispatch* effect, const char16_t* name, FLOAT value) { return Put(effect, name, vs::Variant::R4(value)); }
HRESULT PutText(IDispatch* effect, const char16_t* name, std::u16string_view text) {
  return Put(effect, name, vs::Variant::String(text));
}
HRESULT PutTaggedText(IDispatch* effect, const char16_t* name, std::u16string_view text) {
  vs::Bstr bstr(text);
  VARIANT tagged{};
  tagged.vt = VT_VARIANT;
  tagged.bstrVal = bstr.Get();
  return Put(effect, name, tagged);
}

std::string ClassesValue(const std::string& key, const std::string& name) {
  std::string value;
  return vs::RegGetString(HKEY_CLASSES_ROOT, key, name, &value) == ERROR_SUCCESS ? value : "<missing>";
}

Frame RunTransform(IUnknown* object, LONG w, LONG h, FLOAT progress, HRESULT* result, bool set_up) {
  ComPtr<IDXTransform> transform;
  ComPtr<IDXEffect> effect;
  object->QueryInterface(IID_IDXTransform, transform.PutVoid());
  object->QueryInterface(IID_IDXEffect, effect.PutVoid());
  Frame in(w, h), out(w, h, 0xDEADBEEF);
  if (!transform || !effect) {
    ADD_FAILURE() << "not a transform";
    return out;
  }
  if (set_up) EXPECT_TRUE(SUCCEEDED(transform->Setup(1, w, h)));
  EXPECT_EQ(effect->put_Progress(progress), S_OK);
  HRESULT hr = transform->Execute(&in.frame, 1, &out.frame);
  if (result)
    *result = hr;
  else
    EXPECT_EQ(hr, S_OK);
  return out;
}

}  // namespace effect_test
