// Late-bound calls through table-driven IDispatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "com/dispatch_impl.h"
#include "com/object.h"
#include "com/ptr.h"

namespace {

// The base of the chain. Its Duration is a FLOAT in seconds, so a call that lands here instead of
// in ICaption's LONG version can be told apart.
struct IShape : IDispatch {
  static constexpr IID iid = MakeGuid("{BE8E70DA-1BD5-40CA-BD60-3CA68F5BA699}");
  virtual HRESULT get_Duration(FLOAT* seconds) = 0;
  virtual HRESULT put_Duration(FLOAT seconds) = 0;
  virtual HRESULT get_Kind(LONG* kind) = 0;
};

// The Duration pair here differs in parameter type, so it adds new virtual functions instead of
// overriding the base's; an implementation has to supply all four.
struct ICaption : IShape {
  static constexpr IID iid = MakeGuid("{6A1E4C02-2D8B-4F7E-9C11-3B5D7E9A0C21}");
  virtual HRESULT get_Duration(LONG* ms) = 0;  // shadows the base's seconds
  virtual HRESULT put_Duration(LONG ms) = 0;
  virtual HRESULT SetText(BSTR text, LONG size, VARIANT_BOOL bold, LONG* ok) = 0;
  virtual HRESULT Area(DOUBLE width, DOUBLE height, DOUBLE* area) = 0;
  virtual HRESULT Store(VARIANT value) = 0;
  virtual HRESULT Name(BSTR* name) = 0;
};

// The getter and putter of a property share one DISPID, and the flags of the call choose between
// them.
const vs::DispatchTable<IShape> kShapeTable{
    "IShape",
    {
        vs::DispGet<static_cast<HRESULT (IShape::*)(FLOAT*)>(&IShape::get_Duration)>("Duration", 100),
        vs::DispPut<static_cast<HRESULT (IShape::*)(FLOAT)>(&IShape::put_Duration)>("Duration", 100),
        vs::DispGet<&IShape::get_Kind>("Kind", 101),
    }};

// Names are looked up here before the chained base table. The base keeps DISPIDs from 100 up, so
// its Duration stays reachable by number although its name is hidden.
const vs::DispatchTable<ICaption> kCaptionTable{
    "ICaption",
    {
        vs::DispGet<static_cast<HRESULT (ICaption::*)(LONG*)>(&ICaption::get_Duration)>("Duration", 1),
        vs::DispPut<static_cast<HRESULT (ICaption::*)(LONG)>(&ICaption::put_Duration)>("Duration", 1),
        vs::DispMethod<&ICaption::SetText>("SetText", 2),
        vs::DispMethod<&ICaption::Area>("Area", 3),
        vs::DispMethod<&ICaption::Store>("Store", 4),
        vs::DispMethod<&ICaption::Name>("Name", 5),
    },
    kShapeTable};

// Stores what each call delivers in public fields, so the tests can compare the converted
// arguments directly with what they sent.
class CCaption : public vs::DispatchImpl<ICaption> {
 public:
  using Interfaces = vs::InterfaceList<ICaption, IShape, IDispatch>;
  CCaption() : DispatchImpl(kCaptionTable) {}

  HRESULT get_Duration(FLOAT* seconds) override { *seconds = seconds_; return S_OK; }
  HRESULT put_Duration(FLOAT seconds) override { seconds_ = seconds; return S_OK; }
  HRESULT get_Kind(LONG* kind) override { *kind = 9; return S_OK; }
  HRESULT get_Duration(LONG* ms) override { *ms = ms_; return S_OK; }
  HRESULT put_Duration(LONG ms) override { ms_ = ms; return S_OK; }
  HRESULT SetText(BSTR text, LONG size, VARIANT_BOOL bold, LONG* ok) override {
    // The BSTR still belongs to the caller, so the text is copied out before returning.
    text_ = vs::BstrToU16(text);
    size_ = size;
    bold_ = bold;
    *ok = 1;
    return S_OK;
  }
  HRESULT Area(DOUBLE width, DOUBLE height, DOUBLE* area) override {
    *area = width * height;
    return S_OK;
  }
  // The parameter is a bitwise copy whose string the caller still owns, so a deep copy is kept;
  // VariantCopy also releases the value stored before.
  HRESULT Store(VARIANT value) override { return VariantCopy(&stored_, &value); }
  HRESULT Name(BSTR* name) override {
    *name = vs::AllocBstrUtf8("caption");
    return S_OK;
  }

  // Not zero at the start, so a test can see that a put to the LONG property left this one alone.
  FLOAT seconds_ = 2.0f;
  LONG ms_ = 0;
  std::u16string text_;
  LONG size_ = 0;
  VARIANT_BOOL bold_ = 0;
  vs::Variant stored_;
};

class DispatchTest : public ::testing::Test {
 protected:
  // Each test gets its own object. A failed assertion here makes gtest skip the test body, so
  // caption_ is not used while null.
  void SetUp() override { ASSERT_EQ((vs::MakeObject<CCaption>(caption_.Put())), S_OK); }
  // The downcast holds because SetUp creates caption_ from CCaption and from nothing else.
  CCaption& Object() { return *static_cast<CCaption*>(caption_.Get()); }

  DISPID Id(const char16_t* name, HRESULT* hr = nullptr) {
    // A number that neither table uses, so an id that was not written cannot pass for a real one.
    DISPID id = 12345;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    HRESULT result = caption_->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (hr) *hr = result;
    return id;
  }

  // Arguments in call order; reversed as the platform passes them.
  HRESULT Call(DISPID id, WORD flags, std::vector<vs::Variant> args, VARIANT* result = nullptr,
               UINT* arg_error = nullptr) {
    // These are bitwise copies without ownership; args keeps the strings and outlives the call.
    // Call(3, ..., {3, 2.5}) puts 2.5 at index 0 and 3 at index 1.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    // A property put passes its new value as a named argument with this special DISPID, so the
    // named count is 1 for puts and 0 otherwise.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), (flags & DISPATCH_PROPERTYPUT) ? &put : nullptr,
                      static_cast<UINT>(reversed.size()), (flags & DISPATCH_PROPERTYPUT) ? 1u : 0u};
    return caption_->Invoke(id, GUID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr, arg_error);
  }

  ComPtr<ICaption> caption_;
};

TEST_F(DispatchTest, NamesResolveWithoutCaseOwnTableFirst) {
  struct Case {
    const char16_t* name;
    DISPID id;
  } cases[] = {
      {u"SetText", 2}, {u"settext", 2}, {u"SETTEXT", 2}, {u"Area", 3},
      {u"Duration", 1},  // the own property shadows the base's
      {u"kind", 101},    // found in the chained base table
  };
  for (const auto& c : cases) {
    HRESULT hr;
    // The call fills hr before the check below reads it, and the name is converted to UTF-8 only
    // for the failure message.
    EXPECT_EQ(Id(c.name, &hr), c.id) << vs::Utf16ToUtf8(c.name);
    EXPECT_EQ(hr, S_OK);
  }
  HRESULT hr;
  // An unknown name is reported twice, by the error code and by DISPID_UNKNOWN in the output slot.
  EXPECT_EQ(Id(u"NoSuchMember", &hr), DISPID_UNKNOWN);
  EXPECT_EQ(hr, DISP_E_UNKNOWNNAME);
  DISPID id;
  LPOLESTR names[] = {const_cast<LPOLESTR>(u"Area")};
  // The interface argument is reserved and must be GUID_NULL, so even a valid name is refused
  // here.
  EXPECT_EQ(caption_->GetIDsOfNames(IShape::iid, names, 1, 0, &id), DISP_E_UNKNOWNINTERFACE);
}

TEST_F(DispatchTest, ArgumentsAreConverted) {
  vs::Variant result;
  // Only three arguments are sent for four parameters: the trailing LONG* is the return value and
  // comes back in result as 1. The text "24" is converted for the LONG size.
  ASSERT_EQ(Call(2, DISPATCH_METHOD, {vs::Variant::Utf8("héllo"), vs::Variant::Utf8("24"), vs::Variant::Bool(true)},
                 &result),
            S_OK);
  EXPECT_EQ(Object().text_, u"héllo");
  EXPECT_EQ(Object().size_, 24);
  EXPECT_EQ(Object().bold_, VARIANT_TRUE);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 1);

  // The integer and the float both become doubles, and 3 * 2.5 gives 7.5.
  ASSERT_EQ(Call(3, DISPATCH_METHOD, {vs::Variant::I4(3), vs::Variant::R4(2.5f)}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_R8);
  EXPECT_DOUBLE_EQ(result.dblVal, 7.5);

  // A number arrives as text where the method takes a string.
  ASSERT_EQ(Call(2, DISPATCH_METHOD, {vs::Variant::R8(1.5), vs::Variant::R8(2.5), vs::Variant::Bool(false)}), S_OK);
  EXPECT_EQ(Object().text_, u"1.5");
  EXPECT_EQ(Object().size_, 2);  // rounded half to even
  EXPECT_EQ(Object().bold_, VARIANT_FALSE);

  // By-reference variants are followed; VARIANT parameters pass through.
  vs::Variant inner = vs::Variant::Utf8("kept");
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &inner;
  // Built by hand because ref only points at inner; the one argument needs no reversing.
  DISPPARAMS params{&ref, nullptr, 1, 0};
  ASSERT_EQ(caption_->Invoke(4, GUID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(Object().stored_.vt, VT_BSTR);
  EXPECT_EQ(vs::BstrToUtf8(Object().stored_.bstrVal), "kept");
  EXPECT_NE(Object().stored_.bstrVal, inner.bstrVal);  // a copy, the caller keeps its own

  ASSERT_EQ(Call(5, DISPATCH_METHOD, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_BSTR);
  EXPECT_EQ(vs::BstrToUtf8(result.bstrVal), "caption");
}

TEST_F(DispatchTest, PropertiesGetAndPut) {
  // DISPID 1 is the LONG property, so the float 1500 is converted and lands in ms_ rather than
  // seconds_.
  ASSERT_EQ(Call(1, DISPATCH_PROPERTYPUT, {vs::Variant::R4(1500.0f)}), S_OK);
  EXPECT_EQ(Object().ms_, 1500);
  EXPECT_FLOAT_EQ(Object().seconds_, 2.0f);  // the base's duration is untouched
  vs::Variant result;
  ASSERT_EQ(Call(1, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 1500);
  // The base member is reached by its own DISPID.
  ASSERT_EQ(Call(100, DISPATCH_PROPERTYPUT, {vs::Variant::R8(4.0)}), S_OK);
  EXPECT_FLOAT_EQ(Object().seconds_, 4.0f);
  // Late-bound callers that cannot tell a property read from a call without arguments set both
  // flags; matching one of them is enough.
  ASSERT_EQ(Call(101, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, &result), S_OK);
  EXPECT_EQ(result.lVal, 9);
}

TEST_F(DispatchTest, FailuresGiveThePlatformCodes) {
  UINT arg_error = 99;
  struct Case {
    const char* what;
    DISPID id;
    WORD flags;
    std::vector<vs::Variant> args;
    HRESULT expected;
  } cases[] = {
      {"too few", 2, DISPATCH_METHOD, {vs::Variant::Utf8("x")}, DISP_E_BADPARAMCOUNT},
      {"too many", 3, DISPATCH_METHOD, {vs::Variant::I4(1), vs::Variant::I4(2), vs::Variant::I4(3)},
       DISP_E_BADPARAMCOUNT},
      {"unknown DISPID", 77, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND},
      {"get of a method", 3, DISPATCH_PROPERTYPUT, {vs::Variant::I4(1)}, DISP_E_MEMBERNOTFOUND},
      {"text for a number", 3, DISPATCH_METHOD, {vs::Variant::I4(2), vs::Variant::Utf8("wide")}, DISP_E_TYPEMISMATCH},
      {"overflow", 1, DISPATCH_PROPERTYPUT, {vs::Variant::R8(1e12)}, DISP_E_OVERFLOW},
  };
  // Each row changes one thing about a valid call. SetText wants three arguments and Area two, not
  // counting the result pointer; 1e12 is beyond the LONG maximum of 2147483647.
  for (auto& c : cases) EXPECT_EQ(Call(c.id, c.flags, c.args, nullptr, &arg_error), c.expected) << c.what;
  // The position of the failing argument counts from the last one.
  arg_error = 99;
  // In reversed order the 0 sits at index 0, "many" at 1 and "t" at 2. "many" cannot become the
  // LONG size, so index 1 is reported.
  EXPECT_EQ(Call(2, DISPATCH_METHOD, {vs::Variant::Utf8("t"), vs::Variant::Utf8("many"), vs::Variant::I4(0)}, nullptr,
                 &arg_error),
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(arg_error, 1u);
  // Named arguments other than a put's value are refused.
  vs::Variant arg = vs::Variant::I4(1);
  // A put accepts one named argument only, DISPID_PROPERTYPUT; 3 is an ordinary id and is turned
  // down.
  DISPID named = 3;
  DISPPARAMS params{&arg, &named, 1, 1};
  EXPECT_EQ(caption_->Invoke(1, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr),
            DISP_E_NONAMEDARGS);
  // The same call with GUID_NULL succeeds below, so the interface argument alone causes this
  // failure.
  EXPECT_EQ(caption_->Invoke(5, IShape::iid, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
  // No parameter block at all is a call without arguments.
  vs::Variant result;
  EXPECT_EQ(caption_->Invoke(5, GUID_NULL, 0, DISPATCH_METHOD, nullptr, &result, nullptr, nullptr), S_OK);
  // Area needs two arguments, and a missing parameter block supplies none.
  EXPECT_EQ(caption_->Invoke(3, GUID_NULL, 0, DISPATCH_METHOD, nullptr, &result, nullptr, nullptr),
            DISP_E_BADPARAMCOUNT);
}

TEST_F(DispatchTest, TypeInformationDescribesTheTable) {
  UINT count = 0;
  ASSERT_EQ(caption_->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  ComPtr<ITypeInfo> info;
  // The only type description is at index 0, so 1 is already out of range.
  EXPECT_EQ(caption_->GetTypeInfo(1, 0, info.Put()), DISP_E_BADINDEX);
  ASSERT_EQ(caption_->GetTypeInfo(0, 0, info.Put()), S_OK);
  struct Case {
    DISPID id;
    const char* name;
    const char* doc;
  } cases[] = {
      {MEMBERID_NIL, "ICaption", "ICaption Interface"},
      {2, "SetText", "method SetText"},
      {1, "Duration", "property Duration"},
      {101, "Kind", "property Kind"},
  };
  // MEMBERID_NIL asks about the interface itself. The getter and putter of Duration are described
  // once as a property, and 101 shows that members of the base table are included.
  for (const auto& c : cases) {
    vs::Bstr name, doc;
    ASSERT_EQ(info->GetDocumentation(c.id, name.Put(), doc.Put(), nullptr, nullptr), S_OK) << c.name;
    EXPECT_EQ(name.Utf8(), c.name);
    EXPECT_EQ(doc.Utf8(), c.doc);
  }
  // An unknown DISPID fails even when the caller asks for none of the strings.
  EXPECT_EQ(info->GetDocumentation(555, nullptr, nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);
  DISPID id = 0;
  LPOLESTR names[] = {const_cast<LPOLESTR>(u"AREA")};
  EXPECT_EQ(info->GetIDsOfNames(names, 1, &id), S_OK);
  EXPECT_EQ(id, 3);
}

}  // namespace

namespace {

// Arguments beyond plain values: by-reference outputs, class identities,
// byte arrays and interface results.
struct IShapes : IDispatch {
  static constexpr IID iid = MakeGuid("{2B7C4E10-5A3D-4C6F-8E21-9D0B1A2C3E40}");
  // Only the last pointer becomes the call's result; width and height remain arguments that the
  // caller passes by reference.
  virtual HRESULT Bounds(LONG* width, LONG* height, LONG* area) = 0;
  virtual HRESULT Identify(const GUID* id, LONG* known) = 0;
  virtual HRESULT Sum(const BYTE* data, LONG size, LONG* sum) = 0;
  virtual HRESULT Self(IUnknown** self) = 0;
};

const vs::DispatchTable<IShapes> kShapesTable{"IShapes",
                                              {
                                                  VS_DISP_METHOD(IShapes, Bounds, 1),
                                                  VS_DISP_METHOD(IShapes, Identify, 2),
                                                  VS_DISP_METHOD(IShapes, Sum, 3),
                                                  VS_DISP_METHOD(IShapes, Self, 4),
                                              }};

class CShapes : public vs::DispatchImpl<IShapes> {
 public:
  using Interfaces = vs::InterfaceList<IShapes, IDispatch>;
  CShapes() : DispatchImpl(kShapesTable) {}
  HRESULT Bounds(LONG* width, LONG* height, LONG* area) override {
    *width = 4;
    *height = 3;
    *area = 12;
    return S_OK;
  }
  // Three distinct answers: -1 for no identity, 1 for this interface's own and 0 for another.
  HRESULT Identify(const GUID* id, LONG* known) override {
    *known = !id ? -1 : *id == IShapes::iid ? 1 : 0;
    return S_OK;
  }
  HRESULT Sum(const BYTE* data, LONG size, LONG* sum) override {
    *sum = 0;
    // A null pointer gives a sum of 0 whatever size says.
    for (LONG i = 0; data && i < size; ++i) *sum += data[i];
    return S_OK;
  }
  // Hands out a reference the caller must release. Converting through IShapes gives the same
  // IUnknown pointer that the test derives from its ComPtr.
  HRESULT Self(IUnknown** self) override {
    *self = static_cast<IShapes*>(this);
    AddRef();
    return S_OK;
  }
};

// Takes plain VARIANTs in call order and reverses its own copy of the list. Ownership stays with
// the caller, whose strings and arrays must live until the call returns.
HRESULT Invoke(IDispatch* object, DISPID id, std::vector<VARIANT> args, VARIANT* result) {
  std::reverse(args.begin(), args.end());
  DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
  return object->Invoke(id, GUID_NULL, 0, DISPATCH_METHOD, &params, result, nullptr, nullptr);
}

TEST(DispatchArguments, ReferencesIdentitiesBytesAndInterfaces) {
  ComPtr<IShapes> shapes;
  ASSERT_EQ((vs::MakeObject<CShapes>(shapes.Put())), S_OK);
  vs::Variant result;

  LONG width = 0, height = 0;
  VARIANT w, h;
  VariantInit(&w);
  VariantInit(&h);
  // The variants carry addresses of local LONGs, so the method's outputs go straight into width
  // and height.
  w.vt = h.vt = VT_BYREF | VT_I4;
  w.plVal = &width;
  h.plVal = &height;
  ASSERT_EQ(Invoke(shapes.Get(), 1, {w, h}, &result), S_OK);
  EXPECT_EQ(width, 4);
  EXPECT_EQ(height, 3);
  EXPECT_EQ(result.lVal, 12);
  // A plain integer has no place to write an output to, so it is refused for a by-reference
  // parameter.
  EXPECT_EQ(Invoke(shapes.Get(), 1, {vs::Variant::I4(0), h}, &result), DISP_E_TYPEMISMATCH);

  struct Case {
    const char* what;
    // A bitwise copy, so the variants named above have to outlive the table. The rows made from
    // temporaries hold nothing that needs freeing.
    VARIANT id;
    HRESULT hr;
    LONG known;
  };
  vs::Variant text = vs::Variant::Utf8(GuidToString(IShapes::iid));
  vs::Variant bytes;
  bytes.vt = VT_ARRAY | VT_UI1;
  // Sixteen elements, the size of a GUID in bytes.
  bytes.parray = SafeArrayCreateVector(VT_UI1, 0, 16);
  GuidToBytes(IShapes::iid, static_cast<std::uint8_t*>(bytes.parray->pvData));
  vs::Variant other = vs::Variant::Utf8("{00000000-0000-0000-0000-000000000001}");
  vs::Variant garbage = vs::Variant::Utf8("{zz}");
  Case cases[] = {
      {"as text", text, S_OK, 1},
      {"as 16 bytes", bytes, S_OK, 1},
      {"another class", other, S_OK, 0},
      {"nothing", vs::Variant(), S_OK, -1},
      {"malformed", garbage, DISP_E_TYPEMISMATCH, 0},
      {"a number", vs::Variant::I4(5), DISP_E_TYPEMISMATCH, 0},
  };
  for (const auto& c : cases) {
    // Cleared for each row, so a value left by the previous one cannot pass for this one's.
    result = vs::Variant();
    ASSERT_EQ(Invoke(shapes.Get(), 2, {c.id}, &result), c.hr) << c.what;
    if (SUCCEEDED(c.hr)) {
      EXPECT_EQ(result.lVal, c.known) << c.what;
    }
  }

  vs::Variant data;
  data.vt = VT_ARRAY | VT_UI1;
  data.parray = SafeArrayCreateVector(VT_UI1, 0, 3);
  std::memcpy(data.parray->pvData, "\x01\x02\x03", 3);
  // The byte array reaches the method as a pointer to its data while the length is an argument of
  // its own; 1 + 2 + 3 gives 6.
  ASSERT_EQ(Invoke(shapes.Get(), 3, {data, vs::Variant::I4(3)}, &result), S_OK);
  EXPECT_EQ(result.lVal, 6);
  // An empty variant arrives as a null pointer, so the sum is 0 although the size still says 3.
  ASSERT_EQ(Invoke(shapes.Get(), 3, {vs::Variant(), vs::Variant::I4(3)}, &result), S_OK);
  EXPECT_EQ(result.lVal, 0);

  // An interface result hands its reference to the caller's VARIANT.
  ASSERT_EQ(Invoke(shapes.Get(), 4, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_UNKNOWN);
  EXPECT_EQ(result.punkVal, static_cast<IUnknown*>(shapes.Get()));
  // Gives back the reference taken in Self before result goes out of use.
  VariantClear(&result);
  ASSERT_EQ(Invoke(shapes.Get(), 4, {}, nullptr), S_OK);  // dropped when nobody takes it
}

}  // namespace
