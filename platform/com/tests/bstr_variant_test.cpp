/*
 * Checks who owns the contents of string blocks and variants, and what converting between variant
 * types gives. Strings are built with embedded zeros so that a copy stopping at the first zero
 * would show. Plain VARIANT and BSTR values are released by hand, while the vs::Variant wrapper
 * releases its contents when it goes out of scope. Ownership of interface pointers is read from
 * the count that Counted keeps.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "com/object.h"
#include "com/variant.h"

namespace {

TEST(Bstr, LengthPrefixEmbeddedZerosAndTerminator) {
  const char16_t text[] = {u'a', 0, u'b', 0, u'c'};
  BSTR b = SysAllocStringLen(text, 5);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), 5u);
  EXPECT_EQ(SysStringByteLen(b), 10u);
  std::uint32_t prefix;
  // Copied out byte by byte, since reading through a cast pointer would break the aliasing rules.
  // Five characters of two bytes give 10.
  std::memcpy(&prefix, reinterpret_cast<char*>(b) - 4, 4);
  EXPECT_EQ(prefix, 10u);  // the byte length sits right before the characters
  EXPECT_EQ(b[5], 0);      // and a terminator right after them
  EXPECT_EQ(vs::BstrToU16(b), std::u16string(text, 5));
  // Copies made by length keep the zeros; SysAllocString stops at the first.
  BSTR copy = SysAllocStringLen(b, SysStringLen(b));
  EXPECT_EQ(vs::BstrToU16(copy), std::u16string(text, 5));
  BSTR cut = SysAllocString(b);
  EXPECT_EQ(SysStringLen(cut), 1u);
  SysFreeString(cut);
  SysFreeString(copy);
  SysFreeString(b);

  // A null BSTR counts as an empty string, and freeing it does nothing.
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(vs::BstrToUtf8(nullptr), "");
  SysFreeString(nullptr);
  BSTR zeros = SysAllocStringLen(nullptr, 3);
  EXPECT_EQ(vs::BstrToU16(zeros), std::u16string(3, u'\0'));
  SysFreeString(zeros);
  // Three bytes hold one whole UTF-16 unit, so the byte length stays 3 while the character length
  // rounds down to 1.
  BSTR odd = SysAllocStringByteLen("abc", 3);
  EXPECT_EQ(SysStringByteLen(odd), 3u);
  EXPECT_EQ(SysStringLen(odd), 1u);
  SysFreeString(odd);

  BSTR target = vs::AllocBstrUtf8("old");
  // Replaces the pointer in target and frees the old block, so only the new string is left to
  // free.
  ASSERT_TRUE(SysReAllocString(&target, u"new text"));
  EXPECT_EQ(vs::BstrToUtf8(target), "new text");
  SysFreeString(target);
  vs::Bstr owned("caf\xC3\xA9 \xF0\x9F\x8E\xAC");
  EXPECT_EQ(owned.Length(), 7u);  // the emoji takes two UTF-16 units
  EXPECT_EQ(owned.Utf8(), "caf\xC3\xA9 \xF0\x9F\x8E\xAC");
}

// Counts references so copies and clears can be checked.
class Counted : public IUnknown {
 public:
  using Interfaces = vs::InterfaceList<IUnknown>;
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  // Starts at one for the test's own reference. The objects live on the stack, so Release only
  // counts and never deletes.
  ULONG refs = 1;
};

TEST(Variant, CopyAndClearOwnWhatTheyHold) {
  const char16_t text[] = {u'x', 0, u'y'};
  VARIANT a, b;
  VariantInit(&a);
  VariantInit(&b);
  a.vt = VT_BSTR;
  a.bstrVal = SysAllocStringLen(text, 3);
  ASSERT_EQ(VariantCopy(&b, &a), S_OK);
  EXPECT_EQ(b.vt, VT_BSTR);
  // Different pointers mean that each variant can be cleared without freeing the other's string.
  EXPECT_NE(b.bstrVal, a.bstrVal);
  EXPECT_EQ(vs::BstrToU16(b.bstrVal), std::u16string(text, 3));
  // Copying over a variant that holds a string frees that string first.
  ASSERT_EQ(VariantCopy(&b, &a), S_OK);
  EXPECT_EQ(VariantClear(&a), S_OK);
  EXPECT_EQ(a.vt, VT_EMPTY);
  EXPECT_EQ(vs::BstrToU16(b.bstrVal), std::u16string(text, 3));
  VariantClear(&b);

  Counted object;
  // The count goes from 1 to 2 for the holder, to 3 while the inner copy lives, and back to 1 once
  // the holder is cleared.
  vs::Variant holder = vs::Variant::Unknown(&object);
  EXPECT_EQ(object.refs, 2u);
  {
    vs::Variant copy = holder;
    EXPECT_EQ(object.refs, 3u);
  }
  EXPECT_EQ(object.refs, 2u);
  VariantClear(&holder);
  EXPECT_EQ(object.refs, 1u);

  // Arrays are copied deep.
  VARIANT array;
  VariantInit(&array);
  array.vt = VT_ARRAY | VT_UI1;
  array.parray = SafeArrayCreateVector(VT_UI1, 0, 4);
  std::memcpy(array.parray->pvData, "\x01\x02\x03\x04", 4);
  vs::Variant array_copy;
  ASSERT_EQ(VariantCopy(&array_copy, &array), S_OK);
  // The descriptor and the data block must both be new; sharing either would leave the copy
  // dangling after the original is cleared below.
  EXPECT_NE(array_copy.parray, array.parray);
  EXPECT_NE(array_copy.parray->pvData, array.parray->pvData);
  EXPECT_EQ(std::memcmp(array_copy.parray->pvData, "\x01\x02\x03\x04", 4), 0);
  VariantClear(&array);

  // A by-reference variant owns nothing.
  vs::Variant target = vs::Variant::Utf8("kept");
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &target;
  VariantClear(&ref);
  // The string is still readable, so clearing the reference did not follow it into target.
  EXPECT_EQ(vs::BstrToUtf8(target.bstrVal), "kept");
  EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}

TEST(Variant, ChangeTypeTable) {
  struct Case {
    const char* what;
    vs::Variant from;
    VARTYPE to;
    HRESULT hr;
    double number;      // expected value for numeric targets
    const char* text;   // expected value for VT_BSTR
  } cases[] = {
      {"int to text", vs::Variant::I4(-5), VT_BSTR, S_OK, 0, "-5"},
      {"float to text", vs::Variant::R4(1.5f), VT_BSTR, S_OK, 0, "1.5"},
      {"bool to text", vs::Variant::Bool(true), VT_BSTR, S_OK, 0, "True"},
      {"empty to text", vs::Variant(), VT_BSTR, S_OK, 0, ""},
      {"padded text to int", vs::Variant::Utf8(" 12 "), VT_I4, S_OK, 12, nullptr},
      {"text to double", vs::Variant::Utf8("3.25"), VT_R8, S_OK, 3.25, nullptr},
      {"word to int", vs::Variant::Utf8("abc"), VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
      {"empty text to int", vs::Variant::Utf8(""), VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
      {"half rounds to even", vs::Variant::R8(2.5), VT_I4, S_OK, 2, nullptr},
      {"half rounds to even up", vs::Variant::R8(3.5), VT_I4, S_OK, 4, nullptr},
      {"too big", vs::Variant::R8(1e10), VT_I4, DISP_E_OVERFLOW, 0, nullptr},
      {"negative unsigned", vs::Variant::I4(-1), VT_UI4, DISP_E_OVERFLOW, 0, nullptr},
      {"true is -1", vs::Variant::Bool(true), VT_I4, S_OK, -1, nullptr},
      {"zero is false", vs::Variant::I4(0), VT_BOOL, S_OK, VARIANT_FALSE, nullptr},
      {"empty is zero", vs::Variant(), VT_I4, S_OK, 0, nullptr},
      {"float to int", vs::Variant::R4(7.0f), VT_I4, S_OK, 7, nullptr},
      {"int to float", vs::Variant::I4(7), VT_R4, S_OK, 7, nullptr},
  };
  for (auto& c : cases) {
    vs::Variant out;
    ASSERT_EQ(VariantChangeType(&out, &c.from, 0, c.to), c.hr) << c.what;
    if (FAILED(c.hr)) {
      // A failed conversion must leave the fresh destination empty, not half filled.
      EXPECT_EQ(out.vt, VT_EMPTY) << c.what;
      continue;
    }
    ASSERT_EQ(out.vt, c.to) << c.what;
    if (c.text) {
      EXPECT_EQ(vs::BstrToUtf8(out.bstrVal), c.text) << c.what;
    } else {
      vs::Variant as_double;
      // Widening each numeric result to double lets one expected column serve all numeric targets;
      // a VT_BOOL false comes out as 0.
      ASSERT_EQ(VariantChangeType(&as_double, &out, 0, VT_R8), S_OK);
      EXPECT_DOUBLE_EQ(as_double.dblVal, c.number) << c.what;
    }
  }
  // Converting in place releases the string that was there.
  vs::Variant in_place = vs::Variant::Utf8("41");
  // Source and destination are the same variant, so the text has to be read before it is released.
  ASSERT_EQ(VariantChangeType(&in_place, &in_place, 0, VT_I4), S_OK);
  EXPECT_EQ(in_place.vt, VT_I4);
  EXPECT_EQ(in_place.lVal, 41);
  Counted object;
  vs::Variant unknown = vs::Variant::Unknown(&object);
  vs::Variant out;
  // The object refuses every QueryInterface, so it offers no value that could be converted.
  EXPECT_EQ(VariantChangeType(&out, &unknown, 0, VT_I4), DISP_E_TYPEMISMATCH);
}

}  // namespace
