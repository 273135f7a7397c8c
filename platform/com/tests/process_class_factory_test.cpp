// The class objects of built-in classes and the creation function of a
// class made by a plain maker.
#include "com/process_class_factory.h"

#include <gtest/gtest.h>

#include "com/creation.h"
#include "com/object.h"
#include "com/ptr.h"

namespace {

// An interface with its own iid and one method, so a test can tell a working object from a pointer
// that is merely non-null: Value() has to answer 7.
struct IProbe : IUnknown {
  static constexpr IID iid = MakeGuid("{6F1D2C44-0B7E-4C55-9E0A-3D2B5A1C7E01}");
  virtual int Value() = 0;
};

class CProbe : public IProbe {
 public:
  using Interfaces = vs::InterfaceList<IProbe>;
  int Value() override { return 7; }
};

constexpr CLSID CLSID_Probe = MakeGuid("{6F1D2C44-0B7E-4C55-9E0A-3D2B5A1C7E02}");
constexpr IID IID_Other = MakeGuid("{6F1D2C44-0B7E-4C55-9E0A-3D2B5A1C7E03}");

HRESULT MakeProbe(IProbe** out) { return vs::MakeObject<CProbe>(out); }
HRESULT FailToMake(IProbe**) { return E_ABORT; }
// Reports success yet hands back null, the one result a caller could mistake for an object;
// CreateThroughMaker has to turn it into E_OUTOFMEMORY.
HRESULT MakeNothing(IProbe** out) {
  *out = nullptr;
  return S_OK;
}

TEST(ProcessClassFactoryTest, CreationThroughAMakerAnswersOrCleansUp) {
  ComPtr<IProbe> outer;  // never called: aggregation is refused first
  ASSERT_EQ(MakeProbe(outer.Put()), S_OK);
  struct Case {
    const char* what;
    vs::CreateFunction create;
    IUnknown* outer;
    IID iid;
    HRESULT want;
  } cases[] = {
      {"made", &vs::CreateThroughMaker<IProbe, &MakeProbe>, nullptr, IProbe::iid, S_OK},
      {"as IUnknown", &vs::CreateThroughMaker<IProbe, &MakeProbe>, nullptr, IID_IUnknown, S_OK},
      {"an interface it lacks", &vs::CreateThroughMaker<IProbe, &MakeProbe>, nullptr, IID_Other, E_NOINTERFACE},
      {"aggregated", &vs::CreateThroughMaker<IProbe, &MakeProbe>, outer.Get(), IID_IUnknown, CLASS_E_NOAGGREGATION},
      {"the maker fails", &vs::CreateThroughMaker<IProbe, &FailToMake>, nullptr, IProbe::iid, E_ABORT},
      {"the maker makes nothing", &vs::CreateThroughMaker<IProbe, &MakeNothing>, nullptr, IProbe::iid, E_OUTOFMEMORY},
  };
  const long locks = vs::ModuleLockCount();  // the outer probe holds one
  for (const Case& c : cases) {
    // The slot starts non-null, so the null check after a failure proves that the create function
    // cleared it and did not just leave it alone.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(c.create(c.outer, c.iid, &object), c.want) << c.what;
    if (SUCCEEDED(c.want)) {
      ASSERT_NE(object, nullptr) << c.what;
      // The reference must go before the lock count is compared, since a probe still alive would
      // keep the count above its starting value.
      static_cast<IUnknown*>(object)->Release();
    } else {
      EXPECT_EQ(object, nullptr) << c.what;
    }
    EXPECT_EQ(vs::ModuleLockCount(), locks) << c.what << ": an object was left alive";
  }
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // template argument list.
  EXPECT_EQ((vs::CreateThroughMaker<IProbe, &MakeProbe>(nullptr, IProbe::iid, nullptr)), E_POINTER);
}

TEST(ProcessClassFactoryTest, ClassObjectsLiveForTheProcess) {
  vs::ProcessClassFactory factory(&vs::CreateThroughMaker<IProbe, &MakeProbe>);
  void* as = nullptr;
  EXPECT_EQ(factory.QueryInterface(IID_IClassFactory, &as), S_OK);
  EXPECT_EQ(as, static_cast<IClassFactory*>(&factory));
  EXPECT_EQ(factory.QueryInterface(IID_IUnknown, &as), S_OK);
  // The slot still holds the factory from the query before, so the null check that follows shows
  // that a refused query overwrites it.
  EXPECT_EQ(factory.QueryInterface(IProbe::iid, &as), E_NOINTERFACE);
  EXPECT_EQ(as, nullptr);
  for (int i = 0; i < 5; ++i) factory.Release();  // counts nothing: still usable
  EXPECT_EQ(factory.LockServer(TRUE), S_OK);
  EXPECT_EQ(factory.CreateInstance(nullptr, IProbe::iid, nullptr), E_POINTER);
  ComPtr<IProbe> probe;
  ASSERT_EQ(factory.CreateInstance(nullptr, IProbe::iid, probe.PutVoid()), S_OK);
  EXPECT_EQ(probe->Value(), 7);
}

TEST(ProcessClassFactoryTest, RegisteredClassesAreCreatedByIdentity) {
  // If this first entry survived the second registration, the creation below would give
  // E_OUTOFMEMORY instead of a probe.
  vs::RegisterProcessClass(CLSID_Probe, &vs::CreateThroughMaker<IProbe, &MakeNothing>);
  vs::RegisterProcessClass(CLSID_Probe, &vs::CreateThroughMaker<IProbe, &MakeProbe>);  // replaces
  ComPtr<IProbe> probe;
  ASSERT_EQ(vs::CreateInstance(CLSID_Probe, probe.Put()), S_OK);
  EXPECT_EQ(probe->Value(), 7);
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(CoGetClassObject(CLSID_Probe, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.PutVoid()), S_OK);
  ComPtr<IUnknown> inner;
  // The probe only serves as a non-null outer here; the refusal must also reach callers who go
  // through the class object.
  EXPECT_EQ(factory->CreateInstance(probe.Get(), IID_IUnknown, inner.PutVoid()), CLASS_E_NOAGGREGATION);
  // The registration is not tied to an object in this test, so it has to be taken back by hand or
  // later tests would still find the class.
  vs::UnregisterBuiltinClass(CLSID_Probe);
}

}  // namespace
