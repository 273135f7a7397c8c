// Calls into an engine object by member name through IDispatch, as a
// scripting client makes them: the name is looked up without case, the
// arguments go in reverse order, and property puts carry the named
// argument DISPID_PROPERTYPUT.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/utf.h"
#include "com/dispatch.h"
#include "com/ptr.h"
#include "com/variant.h"

class LateBound {
 public:
  explicit LateBound(IDispatch* object) : object_(object) {}

  HRESULT Invoke(const std::string& name, WORD flags, std::vector<vs::Variant> args, vs::Variant* result) const {
    std::u16string wide = vs::Utf8ToUtf16(name);
    LPOLESTR names[] = {wide.data()};
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = object_->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) return hr;
    return InvokeId(object_, id, flags, std::move(args), result);
  }

  // The call by DISPID; args in call order.
  static HRESULT InvokeId(IDispatch* object, DISPID id, WORD flags, std::vector<vs::Variant> args, VARIANT* result) {
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID put = DISPID_PROPERTYPUT;
    const bool is_put = flags & DISPATCH_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), is_put ? &put : nullptr, static_cast<UINT>(reversed.size()), is_put ? 1u : 0u};
    UINT arg_error = 0;
    return object->Invoke(id, GUID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr, &arg_error);
  }

  // A method's retval or a property's value; the test fails on a failing
  // HRESULT.
  vs::Variant Call(const std::string& name, std::vector<vs::Variant> args = {}) const {
    vs::Variant result;
    EXPECT_EQ(Invoke(name, DISPATCH_METHOD, std::move(args), &result), S_OK) << name;
    return result;
  }
  vs::Variant Get(const std::string& name) const {
    vs::Variant result;
    EXPECT_EQ(Invoke(name, DISPATCH_PROPERTYGET, {}, &result), S_OK) << name;
    return result;
  }
  void Put(const std::string& name, vs::Variant value) const {
    EXPECT_EQ(Invoke(name, DISPATCH_PROPERTYPUT, {std::move(value)}, nullptr), S_OK) << name;
  }
  LONG Long(const std::string& name) const { return AsLong(Get(name), name); }
  double Double(const std::string& name) const {
    vs::Variant v = Get(name);
    EXPECT_EQ(v.vt, VT_R8) << name;
    return v.vt == VT_R8 ? v.dblVal : -1.0;
  }
  LONG CallLong(const std::string& name, std::vector<vs::Variant> args = {}) const {
    return AsLong(Call(name, std::move(args)), name);
  }

 private:
  static LONG AsLong(const vs::Variant& v, const std::string& name) {
    EXPECT_EQ(v.vt, VT_I4) << name;
    return v.vt == VT_I4 ? v.lVal : -12345;
  }
  IDispatch* object_;
};
