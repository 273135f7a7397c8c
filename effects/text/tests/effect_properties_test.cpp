/*
 * Checks how the caption effect stores what callers send, without drawing a frame. Values go in by
 * name through IDispatch or straight through the interface's put methods, and come back through
 * Properties() or the getters. Each test makes its own effect, but within a test one effect takes
 * all the values in turn, so each check sees the latest put. The tests cover defaults, name
 * lookup, text in many variant forms, cut strings and colours sent as doubles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "caption_fixture.h"

using namespace caption_test;

namespace {

// The pointer is borrowed and holds no reference, so the ComPtr must outlive it.
IMMEffect* Iface(const ComPtr<CMMEffect>& e) { return static_cast<IMMEffect*>(e.Get()); }

// Reads through the getter, which must answer with a BSTR whatever type the text was put as.
std::u16string TextOf(CMMEffect* effect) {
  vs::Variant value;
  EXPECT_EQ(effect->get_Text(&value), S_OK);
  EXPECT_EQ(value.vt, VT_BSTR);
  return vs::BstrToU16(value.bstrVal);
}

TEST(CaptionEffect, DefaultsAndIdentity) {
  auto effect = MakeEffect();
  const auto& p = effect->Properties();
  EXPECT_EQ(p.type, 0);
  EXPECT_EQ(p.font, u"system");
  EXPECT_EQ(p.font_size, 10);
  EXPECT_EQ(p.box_fill_color, 0xFFFFFF);
  EXPECT_EQ(p.left, 30);
  EXPECT_EQ(p.top, 30);
  EXPECT_EQ(p.right, 240);
  EXPECT_EQ(p.bottom, 40);
  // This is the caption's own duration in milliseconds. The base keeps another in seconds, which
  // get_Duration reads below as 2.
  EXPECT_EQ(p.duration, 0);
  LONG caps = 0;
  effect->get_Capabilities(&caps);
  EXPECT_EQ(caps, 2);
  DWORD flags = 0;
  effect->GetMiscFlags(&flags);
  EXPECT_EQ(flags, 0x18000000u);
  FLOAT seconds = 0;
  effect->get_Duration(&seconds);
  EXPECT_FLOAT_EQ(seconds, 2.0f);
  // Each answer lands in a ComPtr that ends with the loop pass, so the references taken here are
  // given back.
  for (const IID& iid : {IID_IUnknown, IID_IDispatch, IID_IDXEffect, IID_IMMEffect, IID_IDXTransform}) {
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(effect->QueryInterface(iid, unknown.PutVoid()), S_OK);
  }
  // One input only.
  EXPECT_EQ(effect->Setup(2, 64, 48), E_INVALIDARG);
}

TEST(CaptionEffect, AllSeventeenPropertiesByName) {
  auto effect = MakeEffect();
  IDispatch* d = Iface(effect);
  ASSERT_EQ(PutI4(d, u"Type", 1004), S_OK);
  ASSERT_EQ(PutText(d, u"Text", u"Hello"), S_OK);
  ASSERT_EQ(PutText(d, u"Font", u"Tahoma"), S_OK);
  ASSERT_EQ(PutI4(d, u"FontSize", 33), S_OK);
  ASSERT_EQ(PutR8(d, u"FontColor", 255.9), S_OK);  // truncated: pure red
  ASSERT_EQ(PutI4(d, u"Bold", 0x111), S_OK);
  ASSERT_EQ(PutI4(d, u"Underline", 77), S_OK);
  // 4294967295 is 0xFFFFFFFF, whose 32 bits read as a signed LONG are -1.
  ASSERT_EQ(PutR8(d, u"BoxLineColor", 4294967295.0), S_OK);  // sent "as unsigned"
  // 16711935 is 0xFF00FF, the value that means no box.
  ASSERT_EQ(PutR8(d, u"BoxFillColor", 16711935.0), S_OK);
  ASSERT_EQ(PutI4(d, u"LEFT", 11), S_OK);  // names match without regard to case
  ASSERT_EQ(PutI4(d, u"top", 12), S_OK);
  ASSERT_EQ(PutI4(d, u"right", 13), S_OK);
  ASSERT_EQ(PutI4(d, u"bottom", 14), S_OK);
  ASSERT_EQ(PutI4(d, u"HorzAlign", 2), S_OK);
  ASSERT_EQ(PutI4(d, u"VertAlign", -7), S_OK);
  // The base has a duration as well; by name the caption's own one must win.
  ASSERT_EQ(PutR4(d, u"Duration", 5000.0f), S_OK);
  ASSERT_EQ(PutR4(d, u"Framerate", 30.0f), S_OK);
  const auto& p = effect->Properties();
  EXPECT_EQ(p.type, 1004);
  EXPECT_EQ(p.text, u"Hello");
  EXPECT_EQ(p.font, u"Tahoma");
  EXPECT_EQ(p.font_size, 33);
  EXPECT_EQ(p.font_color, 255);
  EXPECT_EQ(p.bold, 0x111);
  EXPECT_EQ(p.underline, 77);
  EXPECT_EQ(p.box_line_color, -1);
  EXPECT_EQ(p.box_fill_color, 0xFF00FF);
  EXPECT_EQ(p.left, 11);
  EXPECT_EQ(p.top, 12);
  EXPECT_EQ(p.right, 13);
  EXPECT_EQ(p.bottom, 14);
  EXPECT_EQ(p.horz_align, 2);
  EXPECT_EQ(p.vert_align, -7);
  EXPECT_EQ(p.duration, 5000);
  EXPECT_EQ(p.framerate, 30);
  // "Duration" reached the effect's milliseconds; the base's seconds stay.
  FLOAT seconds = 0;
  effect->get_Duration(&seconds);
  EXPECT_FLOAT_EQ(seconds, 2.0f);
  // The base's members stay reachable by name.
  ASSERT_EQ(PutR8(d, u"Progress", 0.75), S_OK);
  FLOAT progress = 0;
  effect->get_Progress(&progress);
  EXPECT_FLOAT_EQ(progress, 0.75f);
  // An unknown name is reported to the caller, not silently ignored.
  EXPECT_EQ(PutI4(d, u"Colour", 1), DISP_E_UNKNOWNNAME);

  // Getters by name hand back what was stored.
  DISPID id = DISPID_UNKNOWN;
  // The lookup takes non-const strings, hence the cast. The lower-case spelling must find the same
  // member as "Duration" did.
  LPOLESTR names[] = {const_cast<LPOLESTR>(u"duration")};
  ASSERT_EQ(d->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK);
  EXPECT_EQ(id, 16);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  vs::Variant result;
  ASSERT_EQ(d->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
  // The value was put as a float but is kept as a LONG, so the getter answers with VT_I4.
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 5000);
  vs::Bstr font;
  ASSERT_EQ(Iface(effect)->get_Font(font.Put()), S_OK);
  EXPECT_EQ(font.Utf8(), "Tahoma");
  EXPECT_EQ(TextOf(effect.Get()), u"Hello");
}

TEST(CaptionEffect, TextFromAVariantWhateverItsTag) {
  auto effect = MakeEffect();
  IDispatch* d = Iface(effect);
  vs::Bstr text(u"tagged twelve");

  // The property setter's form: tag 12 (VT_VARIANT) with a BSTR in the slot.
  VARIANT odd;
  VariantInit(&odd);
  odd.vt = VT_VARIANT;
  // The slot holds the string itself, not a pointer to a VARIANT as the tag says, so the tag alone
  // cannot decide how to read it. The string still belongs to text, so odd must not be cleared.
  odd.bstrVal = text.Get();
  ASSERT_EQ(Put(d, u"Text", odd), S_OK);
  EXPECT_EQ(TextOf(effect.Get()), u"tagged twelve");
  ASSERT_EQ(Iface(effect)->put_Text(odd), S_OK);  // and called directly
  EXPECT_EQ(TextOf(effect.Get()), u"tagged twelve");

  struct Case {
    VARIANT value;
    std::u16string expected;
  };
  // A by-reference variant points at the BSTR variable, not at its characters, so this local must
  // live as long as the cases do.
  BSTR by_ref = text.Get();
  vs::Variant inner = vs::Variant::String(u"inner");
  VARIANT cases_bstr_ref{}, cases_var_ref{}, empty{}, null{}, number{}, real{};
  cases_bstr_ref.vt = VT_BYREF | VT_BSTR;
  cases_bstr_ref.pbstrVal = &by_ref;
  cases_var_ref.vt = VT_BYREF | VT_VARIANT;
  cases_var_ref.pvarVal = &inner;
  empty.vt = VT_EMPTY;
  null.vt = VT_NULL;
  number.vt = VT_I4;
  number.lVal = 42;
  real.vt = VT_R8;
  real.dblVal = 2.5;
  // The table copies the VARIANT structs bit by bit. The strings behind them stay owned by text
  // and inner, and nothing here frees them.
  const Case cases[] = {{cases_bstr_ref, u"tagged twelve"}, {cases_var_ref, u"inner"}, {empty, u""},
                        {null, u""},                        {number, u"42"},         {real, u"2.5"}};
  for (const auto& c : cases) {
    ASSERT_EQ(Iface(effect)->put_Text(c.value), S_OK) << c.value.vt;
    EXPECT_EQ(TextOf(effect.Get()), c.expected) << c.value.vt;
  }
  // A null string pointer stores an empty text; objects carry no text.
  VARIANT null_bstr{};
  // By COM convention a null BSTR means the same as an empty string.
  null_bstr.vt = VT_BSTR;
  ASSERT_EQ(Iface(effect)->put_Text(null_bstr), S_OK);
  EXPECT_EQ(TextOf(effect.Get()), u"");
  VARIANT object{};
  object.vt = VT_UNKNOWN;
  // The pointer is lent without AddRef, so this variant must not be cleared either.
  object.punkVal = Iface(effect);
  EXPECT_EQ(Iface(effect)->put_Text(object), DISP_E_TYPEMISMATCH);
  ASSERT_EQ(Iface(effect)->put_Font(nullptr), S_OK);
  EXPECT_EQ(effect->Properties().font, u"");
}

TEST(CaptionEffect, LongStringsAreCutToTheirBuffers) {
  auto effect = MakeEffect();
  IDispatch* d = Iface(effect);
  ASSERT_EQ(PutText(d, u"Text", std::u16string(300, u'x')), S_OK);
  // The buffer takes 259 units of text, and 15 for the face name below.
  EXPECT_EQ(effect->Properties().text.size(), 259u);
  ASSERT_EQ(PutText(d, u"Font", u"A very long face name indeed"), S_OK);
  EXPECT_EQ(effect->Properties().font, u"A very long fac");
  // A surrogate pair straddling the limit is left out whole.
  std::u16string text(258, u'a');
  text += u"\U0001F600";
  ASSERT_EQ(PutText(d, u"Text", text), S_OK);
  EXPECT_EQ(effect->Properties().text, std::u16string(258, u'a'));
  // Text ends at its first zero unit, as the fixed buffer holds it.
  ASSERT_EQ(PutText(d, u"Text", std::u16string(u"ab\0cd", 5)), S_OK);
  // The explicit length of 5 carries the zero unit into the sent string, so it is the effect that
  // ends the text there.
  EXPECT_EQ(effect->Properties().text, u"ab");
}

TEST(CaptionEffect, ColourValuesKeepTheirLow32Bits) {
  auto effect = MakeEffect();
  // The fraction is dropped towards zero, then the low 32 bits are kept: -1.5 gives -1 and
  // 4294967303 gives 7. Huge values and NaN store 0.
  struct {
    DOUBLE sent;
    LONG stored;
  } cases[] = {{255.9, 255},          {-1.5, -1},        {16711935.0, 0xFF00FF}, {4294967295.0, -1},
               {4294967296.0 + 7, 7}, {1e300, 0},        {-1e300, 0},            {std::nan(""), 0}};
  for (const auto& c : cases) {
    // 1e300 comes right after the case that stores 7, so its 0 proves that the put wrote a value
    // and did not just skip it.
    Iface(effect)->put_BoxFillColor(c.sent);
    EXPECT_EQ(effect->Properties().box_fill_color, c.stored) << c.sent;
  }
}

}  // namespace
