/*
 * Checks timed property values at three stages: working out a value at a given time, storing lists
 * of them, and putting them on an object. The first test calls ValueAt on plain lists with no
 * setter involved. The second sends entries through AddProp and reads them back with GetProps,
 * releasing the result with FreeProps. The third hands SetProps a Recorder, whose name lookup and
 * Invoke share one list of names, so each put can be matched to its property.
 */
#include "des/property_setter.h"

#include <gtest/gtest.h>

#include "base/utf.h"
#include "com/ptr.h"

namespace vs::des {
namespace {

// The VARIANT is copied bit for bit, so a number outlives the temporary it came from, but a string
// needs an owner that lives until AddProp returns, as text does below.
DEXTER_VALUE Value(const VARIANT& v, REFERENCE_TIME t, DWORD interp) {
  DEXTER_VALUE d;
  d.v = v;  // borrowed: AddProp copies
  d.rt = t;
  d.dwInterp = interp;
  return d;
}

TEST(PropertySetter, ValuesAtTimesJumpOrInterpolate) {
  std::vector<TimedValue> values(3);
  values[0].value = Variant::R8(1.0);
  values[0].time = 0;
  values[1].value = Variant::R8(3.0);
  values[1].time = 100;
  values[1].interp = DEXTERF_INTERPOLATE;
  values[2].value = Variant::R8(0.0);
  values[2].time = 200;
  values[2].interp = DEXTERF_JUMP;
  // The interp flag belongs to the value being approached: at 50 the ramp towards 3.0 gives 1 + 2
  // * 50 / 100 = 2.0, while at 150 the coming jump leaves 3.0 in force until exactly 200. Times
  // outside the list take the nearest end value.
  struct Case {
    REFERENCE_TIME t;
    double expected;
  } cases[] = {{-5, 1.0}, {0, 1.0}, {50, 2.0}, {100, 3.0}, {150, 3.0}, {199, 3.0}, {200, 0.0}, {1000, 0.0}};
  for (const auto& c : cases) {
    Variant v = ValueAt(values, c.t);
    ASSERT_EQ(v.vt, VT_R8);
    EXPECT_DOUBLE_EQ(v.dblVal, c.expected) << "t " << c.t;
  }
  // Integers interpolate and keep their type; strings jump.
  std::vector<TimedValue> ints(2);
  ints[0].value = Variant::I4(0);
  ints[1].value = Variant::I4(100);
  ints[1].time = 10;
  ints[1].interp = DEXTERF_INTERPOLATE;
  // Halfway to time 10: 100 * 5 / 10 = 50.
  Variant mid = ValueAt(ints, 5);
  EXPECT_EQ(mid.vt, VT_I4);
  EXPECT_EQ(mid.lVal, 50);
}

TEST(PropertySetter, AddPropCopiesAndGetPropsGivesThemBack) {
  ComPtr<IPropertySetter> setter;
  ASSERT_EQ(CPropertySetter::Create(setter.Put()), S_OK);
  Bstr name(u"Vol");
  DEXTER_VALUE v[2] = {Value(Variant::R8(0.5), 0, 0), Value(Variant::R8(0.5), 30'000'000, 1)};
  ASSERT_EQ(setter->AddProp({name.Get(), 0, 2}, v), S_OK);
  // Refusals: no values, a null name, times going backwards.
  EXPECT_EQ(setter->AddProp({name.Get(), 0, 0}, v), E_INVALIDARG);
  EXPECT_EQ(setter->AddProp({nullptr, 0, 1}, v), E_INVALIDARG);
  DEXTER_VALUE back[2] = {Value(Variant::R8(1), 10, 0), Value(Variant::R8(1), 5, 0)};
  EXPECT_EQ(setter->AddProp({name.Get(), 0, 2}, back), E_INVALIDARG);
  // A string sent as a BSTR inside a value tagged VT_VARIANT is kept as a string.
  Bstr text_name(u"Text");
  Bstr text(u"caption");
  VARIANT wrapped;
  VariantInit(&wrapped);
  wrapped.vt = VT_VARIANT;
  wrapped.bstrVal = text.Get();
  DEXTER_VALUE tv = Value(wrapped, 0, 0);
  ASSERT_EQ(setter->AddProp({text_name.Get(), 0, 1}, &tv), S_OK);

  LONG count = 0;
  DEXTER_PARAM* params = nullptr;
  DEXTER_VALUE* values = nullptr;
  ASSERT_EQ(setter->GetProps(&count, &params, &values), S_OK);
  // Just Vol and Text: the three refused calls left no entry behind.
  ASSERT_EQ(count, 2);
  EXPECT_EQ(BstrToUtf8(params[0].Name), "Vol");
  EXPECT_EQ(params[0].nValues, 2);
  // The values of all parameters lie in one array in parameter order: Vol has indexes 0 and 1, so
  // Text's single value is at 2.
  EXPECT_EQ(values[1].rt, 30'000'000);
  EXPECT_EQ(values[1].dwInterp, 1u);
  EXPECT_EQ(values[2].v.vt, VT_BSTR);
  EXPECT_EQ(BstrToUtf8(values[2].v.bstrVal), "caption");
  EXPECT_EQ(setter->FreeProps(count, params, values), S_OK);
}

// A dispatch target that records the puts it receives.
struct Recorder final : IDispatch {
  std::vector<std::pair<std::string, Variant>> puts;
  HRESULT QueryInterface(REFIID iid, void** o) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      *o = this;
      return S_OK;
    }
    *o = nullptr;
    return E_NOINTERFACE;
  }
  // Fixed counts, because the recorder lives on the test's stack and must not be deleted by a
  // Release.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  std::vector<std::string> names;
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* n, UINT, LCID, DISPID* id) override {
    std::string name = vs::Utf16ToUtf8(n[0]);
    if (name == "Unknown") return DISP_E_UNKNOWNNAME;
    // Ids start at 1, the position after the push, and Invoke subtracts one to find the name. A
    // refused name returns earlier and uses up no id.
    names.push_back(name);
    *id = DISPID(names.size());
    return S_OK;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* p, VARIANT*, EXCEPINFO*, UINT*) override {
    EXPECT_EQ(flags, DISPATCH_PROPERTYPUT);
    EXPECT_EQ(p->cArgs, 1u);
    Variant v;
    // The arguments belong to the caller, so the record keeps its own copy to be read after the
    // call.
    VariantCopy(&v, &p->rgvarg[0]);
    puts.emplace_back(names[std::size_t(id) - 1], v);
    return S_OK;
  }
};

TEST(PropertySetter, SetPropsPutsEveryValueAtTheTimeByName) {
  ComPtr<IPropertySetter> setter;
  ASSERT_EQ(CPropertySetter::Create(setter.Put()), S_OK);
  Bstr level(u"Level"), unknown(u"Unknown"), other(u"Other");
  DEXTER_VALUE ramp[2] = {Value(Variant::R8(0.0), 0, 0), Value(Variant::R8(1.0), 100, 1)};
  DEXTER_VALUE one = Value(Variant::I4(7), 0, 0);
  ASSERT_EQ(setter->AddProp({level.Get(), 0, 2}, ramp), S_OK);
  ASSERT_EQ(setter->AddProp({unknown.Get(), 0, 1}, &one), S_OK);
  ASSERT_EQ(setter->AddProp({other.Get(), 0, 1}, &one), S_OK);
  Recorder target;
  // The unknown name fails, the others still arrive.
  EXPECT_EQ(setter->SetProps(&target, 25), DISP_E_UNKNOWNNAME);
  ASSERT_EQ(target.puts.size(), 2u);
  EXPECT_EQ(target.puts[0].first, "Level");
  // A quarter of the way up the ramp: 25 / 100 = 0.25.
  EXPECT_DOUBLE_EQ(target.puts[0].second.dblVal, 0.25);
  EXPECT_EQ(target.puts[1].first, "Other");
  EXPECT_EQ(target.puts[1].second.lVal, 7);
}

}  // namespace
}  // namespace vs::des
