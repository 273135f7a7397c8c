/*
 * Drives effect objects through their COM interfaces and checks the answers with GoogleTest. The
 * typed puts all go through Put, which looks the name up and then invokes the property put. The
 * registration check reads the registry through ClassesValue, the unloading check follows a
 * module's lock count through its exports, and RunTransform takes one frame through set-up,
 * progress and execution.
 */
#include "effect_fixture.h"

#include <cctype>

#include "base/dynlib.h"
#include "com/bstr.h"
#include "com/classfactory.h"
#include "com/creation.h"
#include "com/ptr.h"
#include "com/variant.h"
#include "registry/registry.h"

namespace effect_test {

HRESULT Put(IDispatch* effect, const char16_t* name, const VARIANT& value) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = effect->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  // DISPPARAMS needs an argument that is not const. The copy is never cleared here, so a string in
  // it still belongs to the caller.
  VARIANT arg = value;
  // A property put passes its new value as a named argument with this id, hence one argument and
  // one name.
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
  // Owns the string until Put has returned; the VARIANT below only borrows the pointer and frees
  // nothing.
  VARIANT tagged{};
  tagged.vt = VT_VARIANT;
  tagged.bstrVal = bstr.Get();
  return Put(effect, name, tagged);
}

std::string ClassesValue(const std::string& key, const std::string& name) {
  std::string value;
  // Every failed read gives the marker, so an absent value never looks like an empty one.
  return vs::RegGetString(HKEY_CLASSES_ROOT, key, name, &value) == ERROR_SUCCESS ? value : "<missing>";
}

void ExpectTransformClassRegistered(const CLSID& clsid, const std::string& prog_id, const std::string& description,
                                    const std::string& module) {
  SCOPED_TRACE(prog_id);
  // For the prog_id "Lib.Thing" the versioned name is "Lib.Thing.1".
  const std::string key = "CLSID\\" + GuidToString(clsid), versioned = prog_id + ".1";
  EXPECT_EQ(ClassesValue(key), description);
  EXPECT_EQ(ClassesValue(key + "\\InprocServer32"), module);
  EXPECT_EQ(ClassesValue(key + "\\InprocServer32", "ThreadingModel"), "Both");
  EXPECT_EQ(ClassesValue(key + "\\ProgID"), versioned);
  EXPECT_EQ(ClassesValue(key + "\\VersionIndependentProgID"), prog_id);
  EXPECT_TRUE(vs::RegKeyExists(HKEY_CLASSES_ROOT, key + "\\Programmable"));
  EXPECT_TRUE(
      vs::RegKeyExists(HKEY_CLASSES_ROOT, key + "\\Implemented Categories\\{C501EDBE-9E70-11D1-9053-00C04FD9189D}"));
  for (const std::string& name : {prog_id, versioned}) {
    EXPECT_EQ(ClassesValue(name), description);
    EXPECT_EQ(ClassesValue(name + "\\CLSID"), GuidToString(clsid));
  }
  EXPECT_EQ(ClassesValue(prog_id + "\\CurVer"), versioned);
  std::u16string lower;
  // The cast to unsigned char is needed because tolower is undefined for negative values. Widening
  // unit by unit is enough for ASCII names.
  for (char c : prog_id) lower += static_cast<char16_t>(std::tolower(static_cast<unsigned char>(c)));
  CLSID found{};
  EXPECT_EQ(CLSIDFromProgID(lower.c_str(), &found), S_OK);
  EXPECT_EQ(found, clsid);
}

void ExpectClassObjectsAndUnloading(const std::string& path, const CLSID& own, const CLSID& foreign) {
  // Declared before the factory and the effect, so it is destroyed after them, also when an ASSERT
  // returns early: their Release code lives in this library.
  vs::DynamicLibrary module;
  ASSERT_TRUE(module.Open(path)) << module.Error();
  auto get_class_object = module.Function<DllGetClassObjectFn>("DllGetClassObject");
  auto can_unload = module.Function<DllCanUnloadNowFn>("DllCanUnloadNow");
  ASSERT_TRUE(get_class_object && can_unload);

  // Starts as a non-null value, so the null check below proves that the refused call itself
  // cleared the pointer.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(get_class_object(foreign, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(get_class_object(own, IID_IClassFactory, nullptr), E_POINTER);

  ComPtr<IClassFactory> factory;
  ASSERT_EQ(get_class_object(own, IID_IClassFactory, factory.PutVoid()), S_OK);
  EXPECT_EQ(can_unload(), S_OK);  // a class object alone holds no lock
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(can_unload(), S_FALSE);
  factory->LockServer(FALSE);
  ComPtr<IDXEffect> effect;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDXEffect, effect.PutVoid()), S_OK);
  // Aggregation only hands out the inner unknown.
  ComPtr<IUnknown> outer_probe;
  // The effect serves only as some non-null outer object.
  EXPECT_EQ(factory->CreateInstance(effect.Get(), IID_IDXEffect, outer_probe.PutVoid()), CLASS_E_NOAGGREGATION);
  // The factory goes first, so that the next answer depends on the effect alone.
  factory.Reset();
  EXPECT_EQ(can_unload(), S_FALSE);  // the effect is alive
  effect.Reset();
  EXPECT_EQ(can_unload(), S_OK);
}

Frame RunTransform(IUnknown* object, LONG w, LONG h, FLOAT progress, HRESULT* result, bool set_up) {
  ComPtr<IDXTransform> transform;
  ComPtr<IDXEffect> effect;
  object->QueryInterface(IID_IDXTransform, transform.PutVoid());
  object->QueryInterface(IID_IDXEffect, effect.PutVoid());
  // The output starts in a colour other than the grey input, so pixels the transform did not write
  // can be told from copied ones.
  Frame in(w, h), out(w, h, 0xDEADBEEF);
  if (!transform || !effect) {
    ADD_FAILURE() << "not a transform";
    return out;
  }
  // Without set_up a test can see what Execute does before any Setup, or run another frame on a
  // transform it has already set up.
  if (set_up) {
    EXPECT_TRUE(SUCCEEDED(transform->Setup(1, w, h)));
  }
  EXPECT_EQ(effect->put_Progress(progress), S_OK);
  HRESULT hr = transform->Execute(&in.frame, 1, &out.frame);
  // A caller that passes result judges the HRESULT itself; otherwise anything but S_OK fails the
  // test here.
  if (result)
    *result = hr;
  else
    EXPECT_EQ(hr, S_OK);
  return out;
}

}  // namespace effect_test
