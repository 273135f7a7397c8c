// Small helpers for pixel tests of the built-in effects and transitions.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/utf.h"
#include "com/ptr.h"
#include "dxt/base/effect_base.h"

namespace vs::dxt::test {

// The frame points into the pixels, which therefore must not be resized. A copied TestFrame would
// still point at the buffer of the one it was copied from.
struct TestFrame {
  std::vector<std::uint32_t> pixels;
  DXFrame frame;
  TestFrame(LONG w, LONG h, std::uint32_t fill) : pixels(std::size_t(w) * h, fill) {
    frame = {reinterpret_cast<BYTE*>(pixels.data()), w, h, std::ptrdiff_t(w) * 4};
  }
  std::uint32_t& At(LONG x, LONG y) { return pixels[std::size_t(y) * frame.width + x]; }
};

// A failed creation is recorded as a test failure but does not stop the caller, which then gets
// whatever pointer t holds.
template <class T>
ComPtr<IDXTransform> Make() {
  ComPtr<IDXTransform> t;
  EXPECT_EQ(CreateDXObject<T>(nullptr, IID_IDXTransform, t.PutVoid()), S_OK);
  return t;
}

// Goes by name through IDispatch, so a test also covers the effect's dispatch table and the
// conversion of the value.
inline HRESULT SetProp(IUnknown* object, const char* name, const VARIANT& value) {
  ComPtr<IDispatch> d;
  HRESULT hr = object->QueryInterface(IID_IDispatch, d.PutVoid());
  if (FAILED(hr)) return hr;
  std::u16string n = Utf8ToUtf16(name);
  LPOLESTR names[1] = {n.data()};
  DISPID id = DISPID_UNKNOWN;
  hr = d->GetIDsOfNames(GUID_NULL, names, 1, 0, &id);
  if (FAILED(hr)) return hr;
  VARIANT arg = value;
  // IDispatch wants the new value of a property put passed as a named argument with this id.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&arg, &named, 1, 1};
  return d->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
}

inline HRESULT SetLong(IUnknown* object, const char* name, LONG value) { return SetProp(object, name, Variant::I4(value)); }

// Runs one frame at the given progress over one or two inputs.
inline void RunFrame(IDXTransform* t, float progress, std::vector<TestFrame*> inputs, TestFrame& out) {
  // A failed ASSERT below leaves this helper only; the calling test carries on.
  ComPtr<IDXEffect> e;
  ASSERT_EQ(t->QueryInterface(IID_IDXEffect, e.PutVoid()), S_OK);
  ASSERT_EQ(e->put_Progress(progress), S_OK);
  ASSERT_EQ(t->Setup(ULONG(inputs.size()), out.frame.width, out.frame.height), S_OK);
  // Copies the frame descriptions, not the pixels.
  std::vector<DXFrame> in;
  for (auto* f : inputs) in.push_back(f->frame);
  ASSERT_EQ(t->Execute(in.data(), ULONG(in.size()), &out.frame), S_OK);
}

constexpr std::uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u, kWhite = 0xFFFFFFFFu,
                        kBlack = 0xFF000000u;

}  // namespace vs::dxt::test
