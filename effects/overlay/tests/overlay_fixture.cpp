/*
 * Creation feeds straight into property setting, and one effect instance then serves every frame
 * of a run, so whatever it keeps between frames carries over.
 */
#include "overlay_fixture.h"

namespace overlay_test {

void Apply(IDispatch* effect, const Overlay& o) {
  // Widens byte by byte, so only ASCII paths arrive unchanged.
  const std::u16string path(o.path.begin(), o.path.end());
  // A failed assertion returns from here only, leaving later properties unset while the caller
  // carries on.
  ASSERT_EQ(PutI4(effect, u"Type", o.type), S_OK);
  ASSERT_EQ(PutTaggedText(effect, u"FilePath", path), S_OK);
  ASSERT_EQ(PutI4(effect, u"AlphaValue", o.alpha), S_OK);
  ASSERT_EQ(PutI4(effect, u"PointX", o.point_x), S_OK);
  ASSERT_EQ(PutI4(effect, u"PointY", o.point_y), S_OK);
  ASSERT_EQ(PutI4(effect, u"Width", o.width), S_OK);
  ASSERT_EQ(PutI4(effect, u"Height", o.height), S_OK);
}

ComPtr<CSpaceEffect> MakeOverlay(const Overlay& overlay) {
  ISpaceEffect* effect = nullptr;
  EXPECT_EQ(vs::CreateDXObject<CSpaceEffect>(nullptr, IID_ISpaceEffect, reinterpret_cast<void**>(&effect)), S_OK);
  auto made = ComPtr<CSpaceEffect>::Adopt(static_cast<CSpaceEffect*>(effect));
  if (made) Apply(static_cast<ISpaceEffect*>(made.Get()), overlay);
  return made;
}

OverlayRun::OverlayRun(const Overlay& overlay, LONG w, LONG h) : effect_(MakeOverlay(overlay)), w_(w), h_(h) {}

Frame OverlayRun::Next() {
  // Progress stays at 0.5; set-up is requested only on the first call.
  Frame out = RunTransform(static_cast<ISpaceEffect*>(effect_.Get()), w_, h_, 0.5f, nullptr, !set_up_);
  set_up_ = true;
  return out;
}

// Masking keeps a negative x out of y's half: Corner(-5, 7) is 0x0007FFFB.
LONG Corner(LONG x, LONG y) { return static_cast<LONG>((static_cast<ULONG>(y & 0xFFFF) << 16) | (x & 0xFFFF)); }

}  // namespace overlay_test
