/*
 * Tests the effect base through a small probe effect whose drawing can be made to fail or throw.
 * The cases create it with CreateDXObject, then drive it through its typed interfaces, by member
 * name through IDispatch, or through Setup followed by Execute on frames held in memory. A shared
 * live-object count shows whether references balance, both for a stand-alone object and for one
 * inside an aggregate.
 */
#include "dxt/base/effect_base.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "com/classfactory.h"
#include "com/ptr.h"

namespace {

// Raised by LockModule in the probe's constructor and lowered by the base destructor, so it
// follows object lifetime rather than reference counts.
std::atomic<LONG> g_live{0};

// A two-input test effect: writes input A + 1 per pixel, or fails on demand.
// It carries its own "Duration" (whole milliseconds) like the caption effect.
class CProbeEffect : public vs::DXBaseNTo1<IDXEffect> {
 public:
  enum class Mode { kDraw, kFail, kThrow };
  CProbeEffect() {
    SetInputCounts(1, 2);
    SetCapabilities(DXTET_MORPH);
    SetMiscFlags(DXTMF_QUALITY_SUPPORTED | DXTMF_OPAQUE_RESULT);
    UseDispatchTable(Members(), this);
    LockModule(g_live);
  }
  HRESULT get_OwnDuration(LONG* v) { *v = own_duration_; return S_OK; }
  HRESULT put_OwnDuration(LONG v) { own_duration_ = v; return S_OK; }

  Mode mode = Mode::kDraw;
  int setups = 0;
  LONG own_duration_ = 0;

 protected:
  HRESULT OnSetup() override {
    ++setups;
    return S_OK;
  }
  HRESULT WorkProc(const DXFrame* inputs, ULONG, DXFrame* output) override {
    // Throwing comes before the first pixel is written, whereas kFail returns after the whole
    // output was filled with a marker; the pass-through copy has to cover both.
    if (mode == Mode::kThrow) throw std::runtime_error("drawing failed");
    for (LONG y = 0; y < output->height; ++y)
      for (LONG x = 0; x < output->width; ++x) output->Row(y)[x] = 0x12345678;  // half-drawn
    if (mode == Mode::kFail) return E_FAIL;
    for (LONG y = 0; y < output->height; ++y)
      for (LONG x = 0; x < output->width; ++x) output->Row(y)[x] = inputs[0].Row(y)[x] + 1;
    return S_OK;
  }

 private:
  static const vs::DispatchTable<CProbeEffect>& Members() {
    static const vs::DispatchTable<CProbeEffect> table{{
        vs::DispGet<&CProbeEffect::get_OwnDuration>("Duration", 16),
        vs::DispPut<&CProbeEffect::put_OwnDuration>("Duration", 16),
    }};
    return table;
  }
};

struct Image {
  // The frame points into this image's own pixels, so it is usable only while the image lives, and
  // a copied Image would still point at the original's pixels. Rows are packed: width 4 gives a
  // stride of 16.
  Image(LONG w, LONG h, std::uint32_t fill) : pixels(static_cast<std::size_t>(w * h), fill), frame{nullptr, w, h, w * 4} {
    frame.data = reinterpret_cast<BYTE*>(pixels.data());
  }
  std::vector<std::uint32_t> pixels;
  DXFrame frame;
};

ComPtr<CProbeEffect> MakeEffect() {
  IDXEffect* effect = nullptr;
  EXPECT_EQ(vs::CreateDXObject<CProbeEffect>(nullptr, IID_IDXEffect, reinterpret_cast<void**>(&effect)), S_OK);
  // Adopt takes over the reference that CreateDXObject handed out. The downcast holds because the
  // object was created as a CProbeEffect just above.
  return ComPtr<CProbeEffect>::Adopt(static_cast<CProbeEffect*>(effect));
}

// Sets a property the way a script does: the name is resolved to an id first, and a failed lookup
// is returned without calling Invoke.
HRESULT PutByName(IDispatch* d, const char16_t* name, vs::Variant value, DISPID* id_out = nullptr) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = d->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  if (id_out) *id_out = id;
  // Automation expects the new value of a property put as a named argument with this id, hence one
  // argument and one named argument below.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&value, &named, 1, 1};
  return d->Invoke(id, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
}

TEST(DXBaseNTo1, ProgressAndDurationAreRangeChecked) {
  auto effect = MakeEffect();
  FLOAT value = -1;
  EXPECT_EQ(effect->get_Duration(&value), S_OK);
  EXPECT_FLOAT_EQ(value, 2.0f);
  for (FLOAT bad : {-0.01f, 1.01f, std::numeric_limits<FLOAT>::quiet_NaN()})
    EXPECT_EQ(effect->put_Progress(bad), E_INVALIDARG) << bad;
  // Zero is refused here although it is a valid Progress, since a duration must be greater than
  // zero.
  for (FLOAT bad : {0.0f, -3.0f, std::numeric_limits<FLOAT>::quiet_NaN()})
    EXPECT_EQ(effect->put_Duration(bad), E_INVALIDARG) << bad;
  EXPECT_EQ(effect->put_Progress(1.0f), S_OK);
  EXPECT_EQ(effect->put_Duration(0.5f), S_OK);
  effect->get_Progress(&value);
  EXPECT_FLOAT_EQ(value, 1.0f);
  effect->get_Duration(&value);
  EXPECT_FLOAT_EQ(value, 0.5f);
  LONG caps = 0;
  effect->get_Capabilities(&caps);
  EXPECT_EQ(caps, DXTET_MORPH);
}

TEST(DXBaseNTo1, OwnDurationWinsOverTheBaseByName) {
  auto effect = MakeEffect();
  DISPID id = 0;
  // The upper-case name shows that lookup ignores case, and the float 5000.0 reaches the LONG
  // setter as 5000. Id 16 proves that the probe's own member was found, and the base duration read
  // below keeps its default.
  ASSERT_EQ(PutByName(effect.Get(), u"DURATION", vs::Variant::R4(5000.0f), &id), S_OK);
  EXPECT_EQ(id, 16);
  EXPECT_EQ(effect->own_duration_, 5000);
  FLOAT seconds = 0;
  effect->get_Duration(&seconds);
  EXPECT_FLOAT_EQ(seconds, 2.0f);
  // The base members stay reachable by name.
  ASSERT_EQ(PutByName(effect.Get(), u"progress", vs::Variant::R8(0.25), &id), S_OK);
  EXPECT_EQ(id, DISPID_DXE_PROGRESS);
  effect->get_Progress(&seconds);
  EXPECT_FLOAT_EQ(seconds, 0.25f);
  // The name resolves this time, so the error comes from put_Progress and has passed through
  // Invoke unchanged.
  EXPECT_EQ(PutByName(effect.Get(), u"Progress", vs::Variant::R8(3.0)), E_INVALIDARG);
  EXPECT_EQ(PutByName(effect.Get(), u"NoSuchThing", vs::Variant::I4(1)), DISP_E_UNKNOWNNAME);
}

TEST(DXBaseNTo1, SetupChecksInputCountAndSize) {
  auto effect = MakeEffect();
  Image a(4, 3, 0), out(4, 3, 0);
  EXPECT_EQ(effect->Execute(&a.frame, 1, &out.frame), E_UNEXPECTED);
  // The probe accepts one or two inputs, so 0 and 3 fall just outside on either side.
  EXPECT_EQ(effect->Setup(0, 4, 3), E_INVALIDARG);
  EXPECT_EQ(effect->Setup(3, 4, 3), E_INVALIDARG);
  EXPECT_EQ(effect->Setup(1, 0, 3), E_INVALIDARG);
  EXPECT_EQ(effect->Setup(1, 4, -1), E_INVALIDARG);
  // Refused calls return before OnSetup, so the counter has not moved.
  EXPECT_EQ(effect->setups, 0);
  ASSERT_EQ(effect->Setup(1, 4, 3), S_OK);
  EXPECT_EQ(effect->setups, 1);
  Image small(3, 3, 0);
  EXPECT_EQ(effect->Execute(&small.frame, 1, &out.frame), E_INVALIDARG);
  EXPECT_EQ(effect->Execute(&a.frame, 1, &small.frame), E_INVALIDARG);
  // The probe could take two inputs, but Setup announced one. The count is compared before any
  // frame is read, so passing the address of a single frame is enough here.
  EXPECT_EQ(effect->Execute(&a.frame, 2, &out.frame), E_INVALIDARG);
  DXFrame null_frame{nullptr, 4, 3, 16};
  EXPECT_EQ(effect->Execute(&null_frame, 1, &out.frame), E_INVALIDARG);
  // A stride of 18 would hold the 16-byte row but is no multiple of 4, so the second row would be
  // misaligned.
  DXFrame odd_stride{a.frame.data, 4, 3, 18};
  EXPECT_EQ(effect->Execute(&odd_stride, 1, &out.frame), E_INVALIDARG);
  DXFrame odd_start{a.frame.data + 1, 4, 2, 16};
  EXPECT_EQ(effect->Execute(&a.frame, 1, &odd_start), E_INVALIDARG);
  EXPECT_EQ(effect->Execute(&a.frame, 1, &out.frame), S_OK);
  // The input pixels are 0 and the probe adds 1.
  EXPECT_EQ(out.pixels[0], 1u);
  DWORD flags = 0;
  effect->GetMiscFlags(&flags);
  EXPECT_EQ(flags, 0x18000000u);
}

TEST(DXBaseNTo1, FailedFramePassesTheRightInputThrough) {
  // With two inputs the switch happens exactly at 0.5: 0.4999 still gives A and 0.5 gives B. With
  // one input there is no B, so even 0.9 gives A.
  struct Case {
    CProbeEffect::Mode mode;
    ULONG inputs;
    FLOAT progress;
    std::uint32_t expected;
  } cases[] = {
      {CProbeEffect::Mode::kFail, 1, 0.9f, 0xAAAAAAAA},  {CProbeEffect::Mode::kFail, 2, 0.4999f, 0xAAAAAAAA},
      {CProbeEffect::Mode::kFail, 2, 0.5f, 0xBBBBBBBB},  {CProbeEffect::Mode::kThrow, 2, 1.0f, 0xBBBBBBBB},
      {CProbeEffect::Mode::kThrow, 1, 0.0f, 0xAAAAAAAA},
  };
  for (const auto& c : cases) {
    auto effect = MakeEffect();
    effect->mode = c.mode;
    Image a(5, 2, 0xAAAAAAAA), b(5, 2, 0xBBBBBBBB), out(5, 2, 0);
    // Both frames are always present; the count given to Setup and Execute decides whether the
    // second is used.
    DXFrame inputs[] = {a.frame, b.frame};
    ASSERT_EQ(effect->Setup(c.inputs, 5, 2), S_OK);
    effect->put_Progress(c.progress);
    EXPECT_TRUE(FAILED(effect->Execute(inputs, c.inputs, &out.frame)));
    for (auto p : out.pixels) ASSERT_EQ(p, c.expected) << c.inputs << " inputs at " << c.progress;
  }
}

TEST(DXBaseNTo1, IdentityAggregationAndModuleCount) {
  LONG before = g_live.load();
  {
    auto effect = MakeEffect();
    EXPECT_EQ(g_live.load(), before + 1);
    ComPtr<IUnknown> unknown_a, unknown_b;
    ComPtr<IDXTransform> transform = effect.As<IDXTransform>();
    ASSERT_TRUE(transform);
    transform->QueryInterface(IID_IUnknown, unknown_a.PutVoid());
    effect->QueryInterface(IID_IUnknown, unknown_b.PutVoid());
    // COM identity: asking for IUnknown through different interfaces of one object must give the
    // same pointer.
    EXPECT_EQ(unknown_a.Get(), unknown_b.Get());
    ComPtr<IDispatch> dispatch = effect.As<IDispatch>();
    EXPECT_TRUE(dispatch);
    // Starting from a non-null value shows that a failed query clears the pointer.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(effect->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
  }
  EXPECT_EQ(g_live.load(), before);

  // Aggregated creation only hands out the inner unknown.
  IUnknown* outer = static_cast<IDXEffect*>(MakeEffect().Detach());
  void* object = nullptr;
  // Refused before anything is constructed, which is why the count further down rises only for the
  // two real objects.
  EXPECT_EQ(vs::CreateDXObject<CProbeEffect>(outer, IID_IDXEffect, &object), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(object, nullptr);
  ASSERT_EQ(vs::CreateDXObject<CProbeEffect>(outer, IID_IUnknown, &object), S_OK);
  auto* inner = static_cast<IUnknown*>(object);
  IDXEffect* inner_effect = nullptr;
  // The inner unknown answers from the inner object itself, but the AddRef on the returned effect
  // interface is forwarded to the outer object.
  ASSERT_EQ(inner->QueryInterface(IID_IDXEffect, reinterpret_cast<void**>(&inner_effect)), S_OK);
  EXPECT_EQ(g_live.load(), before + 2);
  // References taken on the inner effect interface count on the outer object.
  ComPtr<IUnknown> through;
  inner_effect->QueryInterface(IID_IUnknown, through.PutVoid());
  ComPtr<IUnknown> outer_identity;
  outer->QueryInterface(IID_IUnknown, outer_identity.PutVoid());
  EXPECT_EQ(through.Get(), outer_identity.Get());
  outer_identity.Reset();
  through.Reset();
  // The order matters: this release is forwarded to the outer object, which must still exist, and
  // is made through the inner object, which the next line destroys. The outer object's own
  // reference therefore goes last.
  inner_effect->Release();
  inner->Release();
  outer->Release();
  EXPECT_EQ(g_live.load(), before);
}

}  // namespace
