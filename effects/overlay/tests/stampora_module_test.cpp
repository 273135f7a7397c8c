// The overlay plug-in as the engine meets it: registered into a private
// registry by the registration tool, created by CLSID, given its properties
// by name with the engine's types and run frame by frame.
#include <gtest/gtest.h>

#include "base/run_program.h"
#include "base/temp_folder.h"
#include "com/creation.h"
#include "com/typelib.h"
#include "effects/common/tests/picture_fixture.h"
#include "overlay_fixture.h"
#include "registry/registry.h"
#include "registry/scoped_registry.h"

using namespace overlay_test;

namespace {

const std::string kModule = std::string(VISTREL_PROGRAM_DIR) + "/Stampora.so";
constexpr GUID kTypeLibrary = MakeGuid("{05258E0D-E528-468E-B2CC-234640636CBE}");

class StamporaModule : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(vs::RunProgram({std::string(VISTREL_PROGRAM_DIR) + "/vsregister", kModule}).exit_code, 0);
  }
  const std::string class_key_ = "CLSID\\" + GuidToString(CLSID_SpaceEffect);
  vs::ScopedRegistry registry_;
};

TEST_F(StamporaModule, RegistrationWritesTheClassKeys) {
  ExpectTransformClassRegistered(CLSID_SpaceEffect, "DXImageTransform.Varnoth.Stampora", "Varnoth Effect", kModule);
  EXPECT_EQ(vs::CheckTypeLibraryRegistered(kTypeLibrary, 1, 0), S_OK);

  // Unregistering removes the class and its category; the type library stays.
  ASSERT_EQ(vs::RunProgram({std::string(VISTREL_PROGRAM_DIR) + "/vsregister", "-u", kModule}).exit_code, 0);
  EXPECT_FALSE(vs::RegKeyExists(HKEY_CLASSES_ROOT, class_key_));
  EXPECT_FALSE(vs::RegKeyExists(HKEY_CLASSES_ROOT, "DXImageTransform.Varnoth.Stampora"));
  EXPECT_EQ(vs::CheckTypeLibraryRegistered(kTypeLibrary, 1, 0), S_OK);
  ComPtr<IUnknown> none;
  EXPECT_TRUE(FAILED(CoCreateInstance(CLSID_SpaceEffect, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, none.PutVoid())));
}

TEST_F(StamporaModule, CreatedByClsidPropertiesByNameRunPerFrame) {
  vs::TempFolder folder("stampora");
  ASSERT_TRUE(picture_test::MakeSolidEpn(folder.File("blue.epn"), "blue", 32, 24));
  ComPtr<IDispatch> effect;
  ASSERT_EQ(CoCreateInstance(CLSID_SpaceEffect, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, effect.PutVoid()), S_OK);
  // The engine's types and order; the path as a BSTR under the tag 12.
  Overlay o{1000, folder.File("blue.epn"), 50, Corner(1, 2), Corner(3, 4), 0x20005, 0x804020};
  Apply(effect.Get(), o);
  auto overlay = effect.As<ISpaceEffect>();
  ASSERT_TRUE(overlay);
  struct {
    LONG (*read)(ISpaceEffect*);
    LONG expected;
  } longs[] = {
      {[](ISpaceEffect* e) { LONG v = 0; e->get_Type(&v); return v; }, 1000},
      {[](ISpaceEffect* e) { LONG v = 0; e->get_AlphaValue(&v); return v; }, 50},
      {[](ISpaceEffect* e) { LONG v = 0; e->get_PointX(&v); return v; }, Corner(1, 2)},
      {[](ISpaceEffect* e) { LONG v = 0; e->get_PointY(&v); return v; }, Corner(3, 4)},
      {[](ISpaceEffect* e) { LONG v = 0; e->get_Width(&v); return v; }, 0x20005},
      {[](ISpaceEffect* e) { LONG v = 0; e->get_Height(&v); return v; }, 0x804020},
  };
  for (const auto& k : longs) EXPECT_EQ(k.read(overlay.Get()), k.expected);
  VARIANT path;
  ASSERT_EQ(overlay->get_FilePath(&path), S_OK);
  EXPECT_EQ(path.vt, VT_BSTR);
  EXPECT_EQ(vs::BstrToU16(path.bstrVal), std::u16string(o.path.begin(), o.path.end()));
  VariantClear(&path);
  // Names without regard to case; the base's members are still there.
  EXPECT_EQ(PutI4(effect.Get(), u"alphavalue", 0), S_OK);
  EXPECT_EQ(PutR4(effect.Get(), u"Duration", 4.0f), S_OK);  // the base's seconds: the overlay has none
  FLOAT seconds = 0;
  ASSERT_EQ(effect.As<IDXEffect>()->get_Duration(&seconds), S_OK);
  EXPECT_FLOAT_EQ(seconds, 4.0f);
  EXPECT_EQ(PutI4(effect.Get(), u"Colour", 1), DISP_E_UNKNOWNNAME);
  // A path longer than 259 units is cut there; a value that carries no
  // text is refused and leaves the path as it was.
  EXPECT_EQ(PutTaggedText(effect.Get(), u"FilePath", std::u16string(300, u'x')), S_OK);
  ASSERT_EQ(overlay->get_FilePath(&path), S_OK);
  EXPECT_EQ(SysStringLen(path.bstrVal), 259u);
  VariantClear(&path);
  VARIANT object{};
  object.vt = VT_UNKNOWN;
  EXPECT_EQ(Put(effect.Get(), u"FilePath", object), DISP_E_TYPEMISMATCH);

  // Drawn over the frames: opaque blue.
  ASSERT_EQ(PutTaggedText(effect.Get(), u"FilePath", std::u16string(o.path.begin(), o.path.end())), S_OK);
  for (int i = 0; i < 3; ++i) {
    Frame out = RunTransform(effect.Get(), 64, 48, 0.2f * i, nullptr, i == 0);
    EXPECT_GT(Blue(out.At(10, 10)), 240) << i;
    EXPECT_LT(Red(out.At(10, 10)), 20) << i;
  }
}

TEST_F(StamporaModule, ClassObjectsAndUnloading) {
  constexpr CLSID kCaptionClass = MakeGuid("{5273924B-A5C6-4D3B-B741-43A2DA6BFA22}");  // another module's
  ExpectClassObjectsAndUnloading(kModule, CLSID_SpaceEffect, kCaptionClass);
}

}  // namespace
