// The test server module (TestServer.so).
#include <cstdio>

#include "com/dispatch_impl.h"
#include "com/server.h"
#include "test_server_interfaces.h"

namespace {

// Ties each name and dispatch id to a member function. The getter and the setter share id 2
// because they are two sides of one property.
const vs::DispatchTable<ITestCounter> kCounterTable{
    "ITestCounter",
    {
        vs::DispMethod<&ITestCounter::Add>("Add", 1),
        vs::DispGet<&ITestCounter::get_Name>("Name", 2),
        vs::DispPut<&ITestCounter::put_Name>("Name", 2),
        vs::DispMethod<&ITestCounter::Describe>("Describe", 3),
    }};

class CTestCounter : public vs::DispatchImpl<ITestCounter> {
 public:
  using Interfaces = vs::InterfaceList<ITestCounter, IDispatch>;
  CTestCounter() : DispatchImpl(kCounterTable) {}
  ~CTestCounter() { SysFreeString(name_); }

  HRESULT Add(LONG a, LONG b, LONG* sum) override {
    if (!sum) return E_POINTER;
    *sum = a + b;
    return S_OK;
  }
  // The caller gets a copy of its own to free. A name that was never set has length 0, so it reads
  // as an empty string.
  HRESULT get_Name(BSTR* name) override {
    if (!name) return E_POINTER;
    *name = SysAllocStringLen(name_, SysStringLen(name_));
    return S_OK;
  }
  HRESULT put_Name(BSTR name) override {
    // The condition groups as (reallocated or no name given), so a null name succeeds whatever
    // SysReAllocString returns; E_OUTOFMEMORY is left for a real string that could not be copied.
    return SysReAllocString(&name_, name) || !name ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT Describe(BSTR text, DOUBLE scale, FLOAT ratio, BSTR* out) override {
    if (!out) return E_POINTER;
    char buffer[128];
    // Text "a" with 1.5 and 0.25 gives "a|1.5|0.25". Output beyond 127 characters is cut off,
    // because snprintf keeps within the buffer and ends it with a zero.
    std::snprintf(buffer, sizeof buffer, "%s|%g|%g", vs::BstrToUtf8(text).c_str(), scale, double(ratio));
    *out = vs::AllocBstrUtf8(buffer);
    return S_OK;
  }

 private:
  BSTR name_ = nullptr;
};

// Offers no IDispatch, which makes it the counterpart to the counter: a class with a plain
// interface only.
class CTestPlain : public ITestPlain {
 public:
  using Interfaces = vs::InterfaceList<ITestPlain>;
  HRESULT Ping(LONG* value) override {
    *value = 7;
    return S_OK;
  }
};

// The CLSID written here has to stay equal to CLSID_TestCounter, because a ProgID lookup reads it
// from these keys. CLSID is NoRemove since other classes live there too.
constexpr char kCounterScript[] = R"(
HKCR
{
  TestServer.Counter.1 = s 'Counter Class'
  {
    CLSID = s '{EFFF8D27-9EC5-4856-9F62-7A65E823EFA9}'
  }
  TestServer.Counter = s 'Counter Class'
  {
    CLSID = s '{EFFF8D27-9EC5-4856-9F62-7A65E823EFA9}'
    CurVer = s 'TestServer.Counter.1'
  }
  NoRemove CLSID
  {
    ForceRemove {EFFF8D27-9EC5-4856-9F62-7A65E823EFA9} = s 'Counter Class'
    {
      ProgID = s 'TestServer.Counter.1'
      VersionIndependentProgID = s 'TestServer.Counter'
      ForceRemove 'Programmable'
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
      'TypeLib' = s '{832CCA4D-8F8F-4D54-94FE-2192822E509E}'
    }
  }
}
)";

// Here the class id comes in through %CLSID% instead of being spelled out, so both ways of writing
// a class script are exercised.
constexpr char kPlainScript[] = R"(
HKCR
{
  NoRemove CLSID
  {
    ForceRemove %CLSID% = s 'Plain Class'
    {
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
    }
  }
}
)";

// The creation function decides about aggregation: the counter accepts an outer object, the plain
// class refuses one.
const vs::ClassEntry kClasses[] = {
    {CLSID_TestCounter, &vs::CreateAggregatableObject<CTestCounter>, kCounterScript},
    {CLSID_TestPlain, &vs::CreateObject<CTestPlain>, kPlainScript},
};

const vs::TypeLibInterface kInterfaces[] = {{ITestCounter::iid, "ITestCounter"}};
// The tests look the library up as version 1.0, so the two numbers after the id must change
// together with them.
const vs::TypeLibInfo kTypeLibrary{LIBID_TestServer, 1, 0, 0x409, "TestServer 1.0 Type Library", kInterfaces};

// Defined after the tables it is given, because objects in one source file are initialized in the
// order of their definitions.
vs::ComServer g_server(kClasses, &kTypeLibrary);

}  // namespace

// Stands outside the unnamed namespace, since the entry points must be visible by name when the
// module is loaded.
VS_COM_SERVER_ENTRY_POINTS(g_server)
