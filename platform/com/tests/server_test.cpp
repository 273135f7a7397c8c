// Creation through the registry and the server kit, against the test server
// module registered into a private registry.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>

#include "base/atomic_file.h"
#include "base/dynlib.h"
#include "com/creation.h"
#include "com/ptr.h"
#include "com/typelib.h"
#include "registry/registry.h"
#include "registry/scoped_registry.h"
#include "test_server_interfaces.h"

namespace {

// Every key below a root, as "A\B\C" paths.
std::set<std::string> AllKeys(HKEY root) {
  // The walk is held in a std::function because a lambda cannot call itself by name otherwise. The
  // root's own children get no leading backslash: "CLSID" comes first, then "CLSID\X" below it.
  std::set<std::string> keys;
  std::function<void(const std::string&)> walk = [&](const std::string& path) {
    for (const auto& name : vs::RegSubkeyNames(root, path)) {
      std::string child = path.empty() ? name : path + "\\" + name;
      keys.insert(child);
      walk(child);
    }
  };
  walk("");
  return keys;
}

// Loads the test server and looks up its four entry points, so tests can call them directly as
// well as through CoCreateInstance. Registration is left to each test, because several of them
// check what happens without it.
class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(module_.Open(VISTREL_TEST_SERVER)) << module_.Error();
    register_ = module_.Function<DllRegisterServerFn>("DllRegisterServer");
    unregister_ = module_.Function<DllUnregisterServerFn>("DllUnregisterServer");
    can_unload_ = module_.Function<DllCanUnloadNowFn>("DllCanUnloadNow");
    get_class_object_ = module_.Function<DllGetClassObjectFn>("DllGetClassObject");
    // A fatal failure in SetUp keeps the test body from running, so no test calls a null entry
    // point.
    ASSERT_TRUE(register_ && unregister_ && can_unload_ && get_class_object_);
  }

  vs::ScopedRegistry registry_;
  vs::DynamicLibrary module_;
  DllRegisterServerFn register_ = nullptr;
  DllUnregisterServerFn unregister_ = nullptr;
  DllCanUnloadNowFn can_unload_ = nullptr;
  DllGetClassObjectFn get_class_object_ = nullptr;
};

TEST_F(ServerTest, CreationByProgIdAndClsidAfterRegistration) {
  ComPtr<ITestCounter> counter;
  // Nothing is registered yet, so the class must be unknown; this also shows that the later
  // success comes from register_() and not from the loaded module.
  EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_ALL, ITestCounter::iid, counter.PutVoid()),
            REGDB_E_CLASSNOTREG);
  EXPECT_FALSE(counter);
  ASSERT_EQ(register_(), S_OK);

  // Both the versioned and the version-independent name must resolve, whatever their case.
  for (const char16_t* progid : {u"TestServer.Counter", u"TESTSERVER.COUNTER", u"testserver.counter.1",
                                 u"TestServer.Counter.1"}) {
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(progid, &clsid), S_OK) << vs::Utf16ToUtf8(progid);
    EXPECT_EQ(clsid, CLSID_TestCounter);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, ITestCounter::iid, counter.PutVoid()), S_OK);
    LONG sum = 0;
    EXPECT_EQ(counter->Add(2, 3, &sum), S_OK);
    EXPECT_EQ(sum, 5);
  }
  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID(u"TestServer.Nothing", &clsid), CO_E_CLASSSTRING);

  ComPtr<ITestPlain> plain;
  // The plain class registers no ProgID, so it can be created by CLSID only.
  ASSERT_EQ(vs::CreateInstance(CLSID_TestPlain, plain.Put()), S_OK);
  LONG value = 0;
  EXPECT_EQ(plain->Ping(&value), S_OK);
  EXPECT_EQ(value, 7);

  // The registration's shape.
  std::string text;
  EXPECT_EQ(vs::RegGetString(HKEY_CLASSES_ROOT, "CLSID\\" + GuidToString(CLSID_TestCounter) + "\\InprocServer32",
                             "ThreadingModel", &text),
            ERROR_SUCCESS);
  EXPECT_EQ(text, "Apartment");
  // Programmable is a key without a value, so its existence is all there is to check.
  EXPECT_TRUE(vs::RegKeyExists(HKEY_CLASSES_ROOT, "CLSID\\" + GuidToString(CLSID_TestCounter) + "\\Programmable"));
  EXPECT_EQ(vs::CheckTypeLibraryRegistered(LIBID_TestServer, 1, 0), S_OK);
}

TEST_F(ServerTest, UnregistrationLeavesNothingBehind) {
  // A foreign class gives the snapshot some content, so the comparison below also catches an
  // unregistration that removes too much.
  ASSERT_EQ(vs::RegSetString(HKEY_CLASSES_ROOT, "Unrelated.Class\\CLSID", "", "{00000000-0000-0000-0000-000000000001}"),
            ERROR_SUCCESS);
  const auto before = AllKeys(HKEY_CLASSES_ROOT);
  ASSERT_EQ(register_(), S_OK);
  ASSERT_EQ(unregister_(), S_OK);
  auto after = AllKeys(HKEY_CLASSES_ROOT);
  // The shared parents stay (as the platform keeps HKCR\CLSID); nothing below them.
  for (const char* parent : {"CLSID", "TypeLib", "Interface"}) after.erase(parent);
  EXPECT_EQ(after, before);
  // The comparison above ignores the parent keys themselves, so this confirms that CLSID was left
  // empty.
  EXPECT_TRUE(vs::RegSubkeyNames(HKEY_CLASSES_ROOT, "CLSID").empty());
  EXPECT_EQ(vs::CheckTypeLibraryRegistered(LIBID_TestServer, 1, 0), TYPE_E_LIBNOTREGISTERED);

  ComPtr<ITestCounter> counter;
  EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_ALL, ITestCounter::iid, counter.PutVoid()),
            REGDB_E_CLASSNOTREG);
  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID(u"TestServer.Counter", &clsid), CO_E_CLASSSTRING);
  // Unregistering what is not registered is no failure.
  EXPECT_EQ(unregister_(), S_OK);
}

TEST_F(ServerTest, ReRegistrationReplacesTheClassKeyWhole) {
  const std::string key = "CLSID\\" + GuidToString(CLSID_TestCounter);
  ASSERT_EQ(register_(), S_OK);
  // A subkey that the script never writes can disappear only if ForceRemove drops the whole class
  // key before writing it again.
  ASSERT_EQ(vs::RegSetString(HKEY_CLASSES_ROOT, key + "\\Stale", "", "left over"), ERROR_SUCCESS);
  ASSERT_EQ(register_(), S_OK);
  EXPECT_FALSE(vs::RegKeyExists(HKEY_CLASSES_ROOT, key + "\\Stale"));
  EXPECT_TRUE(vs::RegKeyExists(HKEY_CLASSES_ROOT, key + "\\InprocServer32"));
}

TEST_F(ServerTest, RegistrationFailuresAreReported) {
  ASSERT_EQ(register_(), S_OK);
  // Registration succeeded first, so the failures that follow come from the damaged file alone.
  ASSERT_TRUE(vs::WriteFileAtomically(registry_.File(), "damaged"));
  EXPECT_EQ(unregister_(), HResultFromWin32(ERROR_BADDB));
  EXPECT_EQ(register_(), HResultFromWin32(ERROR_BADDB));
  std::string bytes;
  vs::ReadWholeFile(registry_.File(), bytes);
  // Neither failed call may replace the unreadable file with a fresh one, which would lose
  // whatever could still be recovered from it.
  EXPECT_EQ(bytes, "damaged");
}

// Calls the module's entry points directly, so no registration is needed. It follows can_unload_
// through the life of a class object, an instance and a server lock.
TEST_F(ServerTest, ClassObjectsAndTheModuleLock) {
  IClassFactory* factory = nullptr;
  EXPECT_EQ(get_class_object_(CLSID_TestCounter, IID_IClassFactory, nullptr), E_POINTER);
  // A non-null start value shows that the failing call clears the pointer itself.
  factory = reinterpret_cast<IClassFactory*>(0x1);
  EXPECT_EQ(get_class_object_(MakeGuid("{00000000-0000-0000-0000-00000000ABCD}"), IID_IClassFactory,
                              reinterpret_cast<void**>(&factory)),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(factory, nullptr);

  ASSERT_EQ(get_class_object_(CLSID_TestCounter, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  IClassFactory* again = nullptr;
  ASSERT_EQ(get_class_object_(CLSID_TestCounter, IID_IClassFactory, reinterpret_cast<void**>(&again)), S_OK);
  EXPECT_EQ(factory, again);  // made once and kept
  again->Release();

  // The factory is still held here, yet the module says it may be unloaded: class objects do not
  // keep it loaded, only instances and LockServer do.
  EXPECT_EQ(can_unload_(), S_OK);
  ITestCounter* counter = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, ITestCounter::iid, reinterpret_cast<void**>(&counter)), S_OK);
  EXPECT_EQ(can_unload_(), S_FALSE);

  // One pointer for IUnknown, the own interface and IDispatch; nothing else.
  void* unknown = nullptr;
  void* own = nullptr;
  void* dispatch = nullptr;
  void* other = reinterpret_cast<void*>(0x1);
  ASSERT_EQ(counter->QueryInterface(IID_IUnknown, &unknown), S_OK);
  ASSERT_EQ(counter->QueryInterface(ITestCounter::iid, &own), S_OK);
  ASSERT_EQ(counter->QueryInterface(IID_IDispatch, &dispatch), S_OK);
  EXPECT_EQ(unknown, own);
  EXPECT_EQ(own, dispatch);
  EXPECT_EQ(counter->QueryInterface(ITestPlain::iid, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(counter->QueryInterface(ITestPlain::iid, nullptr), E_POINTER);
  // CreateInstance gave one reference and the three successful queries one each, while the refused
  // ones added none. That makes four: three releases leave one, and the fourth returns 0 and ends
  // the object.
  for (int i = 0; i < 3; ++i) counter->Release();
  EXPECT_EQ(counter->Release(), 0u);
  EXPECT_EQ(can_unload_(), S_OK);

  // The lock holds the module without any instance alive, and has to be paired with
  // LockServer(FALSE).
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(can_unload_(), S_FALSE);
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(can_unload_(), S_OK);
  factory->Release();
}

// An outer object that aggregates the counter and exposes its interface.
class Outer final : public IUnknown {
 public:
  // Passes itself as the controlling outer and asks for IID_IUnknown, which is the only interface
  // an aggregated creation may request. What comes back is the inner object's own unknown; Outer
  // keeps it for as long as it lives.
  HRESULT Init() { return CoCreateInstance(CLSID_TestCounter, this, CLSCTX_ALL, IID_IUnknown, inner_.PutVoid()); }
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown) {
      *object = this;
      AddRef();
      return S_OK;
    }
    // The inner object answers the query, but the reference it adds is counted here, because its
    // interface delegates AddRef and Release to the outer.
    if (iid == ITestCounter::iid) return inner_->QueryInterface(iid, object);
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override {
    // The new count is copied first, since refs no longer exists once the object has deleted
    // itself.
    ULONG left = --refs;
    if (left == 0) delete this;
    return left;
  }
  // Starts at 1 for the creator's reference. It is public so that the test can watch which calls
  // reach the outer.
  ULONG refs = 1;

 private:
  ComPtr<IUnknown> inner_;
};

TEST_F(ServerTest, AggregationDelegatesToTheOuterObject) {
  ASSERT_EQ(register_(), S_OK);
  // Allocated with new because Release deletes the object when the count reaches zero.
  auto* outer = new Outer;
  ASSERT_EQ(outer->Init(), S_OK);
  EXPECT_EQ(outer->refs, 1u);  // the inner object holds no reference on its outer

  ITestCounter* counter = nullptr;
  ASSERT_EQ(outer->QueryInterface(ITestCounter::iid, reinterpret_cast<void**>(&counter)), S_OK);
  EXPECT_EQ(outer->refs, 2u);  // the aggregated interface counts on the outer object
  LONG sum = 0;
  EXPECT_EQ(counter->Add(20, 22, &sum), S_OK);
  EXPECT_EQ(sum, 42);
  IUnknown* identity = nullptr;
  // Asking the aggregated interface for IUnknown must lead to the outer; otherwise one object
  // would show two identities.
  ASSERT_EQ(counter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  EXPECT_EQ(identity, static_cast<IUnknown*>(outer));
  // The count is 3 here: the creator, counter and identity. These two releases bring it back to 1.
  identity->Release();
  counter->Release();
  EXPECT_EQ(can_unload_(), S_FALSE);
  // The last reference goes, so Outer deletes itself and its inner_ member lets go of the counter,
  // after which the module may be unloaded.
  outer->Release();
  EXPECT_EQ(can_unload_(), S_OK);

  // The inner unknown is the only thing an aggregate may ask for; a class
  // without the aggregatable form refuses.
  IUnknown* out = nullptr;
  // Lives on the stack, so its first reference must not be released: reaching zero would delete an
  // object that new did not make.
  Outer stack_outer;
  EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, &stack_outer, CLSCTX_ALL, ITestCounter::iid,
                             reinterpret_cast<void**>(&out)),
            CLASS_E_NOAGGREGATION);
  // This request does ask for IID_IUnknown, so the refusal comes from the class and not from the
  // interface asked for.
  EXPECT_EQ(CoCreateInstance(CLSID_TestPlain, &stack_outer, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&out)),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);
}

TEST_F(ServerTest, BrokenRegistrationsGiveTheirOwnCodes) {
  const CLSID missing = MakeGuid("{31F89646-7F7F-4A30-ADB9-CED87EB3C899}");
  const CLSID not_a_library = MakeGuid("{7DC7E273-B26F-4CAB-901A-135B683A737B}");
  // The file exists but cannot be loaded, unlike absent.so, so the two registrations fail at
  // different steps and need different codes.
  const std::string text_file = registry_.Folder().File("text.so");
  { std::ofstream(text_file) << "not a library"; }
  ASSERT_EQ(vs::RegSetString(HKEY_CLASSES_ROOT, "CLSID\\" + GuidToString(missing) + "\\InprocServer32", "",
                             registry_.Folder().File("absent.so")),
            ERROR_SUCCESS);
  ASSERT_EQ(vs::RegSetString(HKEY_CLASSES_ROOT, "CLSID\\" + GuidToString(not_a_library) + "\\InprocServer32", "",
                             text_file),
            ERROR_SUCCESS);
  IUnknown* out = nullptr;
  EXPECT_EQ(CoCreateInstance(missing, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&out)),
            CO_E_DLLNOTFOUND);
  EXPECT_EQ(CoCreateInstance(not_a_library, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&out)),
            CO_E_ERRORINDLL);
  EXPECT_EQ(CoCreateInstance(missing, nullptr, CLSCTX_ALL, IID_IUnknown, nullptr), E_POINTER);
  // A damaged registry is a read failure, not "not registered".
  ASSERT_TRUE(vs::WriteFileAtomically(registry_.File(), "damaged"));
  // The same CLSID gave CO_E_DLLNOTFOUND a moment ago; only the state of the registry file has
  // changed.
  EXPECT_EQ(CoCreateInstance(missing, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&out)),
            REGDB_E_READREGDB);
}

TEST_F(ServerTest, CurVerIsFollowed) {
  const std::string clsid = GuidToString(CLSID_TestPlain);
  ASSERT_EQ(vs::RegSetString(HKEY_CLASSES_ROOT, "Thing.Plain.2\\CLSID", "", clsid), ERROR_SUCCESS);
  // Thing.Plain has no CLSID subkey of its own, so the lookup can succeed only by going on to
  // Thing.Plain.2.
  ASSERT_EQ(vs::RegSetString(HKEY_CLASSES_ROOT, "Thing.Plain\\CurVer", "", "Thing.Plain.2"), ERROR_SUCCESS);
  // A CurVer that points at itself cannot loop.
  ASSERT_EQ(vs::RegSetString(HKEY_CLASSES_ROOT, "Thing.Loop\\CurVer", "", "thing.loop"), ERROR_SUCCESS);
  CLSID found;
  EXPECT_EQ(CLSIDFromProgID(u"THING.PLAIN", &found), S_OK);
  EXPECT_EQ(found, CLSID_TestPlain);
  // The CurVer text differs from the key name in case only, and the search must still end with an
  // error instead of going round.
  EXPECT_EQ(CLSIDFromProgID(u"Thing.Loop", &found), CO_E_CLASSSTRING);
  EXPECT_EQ(CLSIDFromProgID(nullptr, &found), E_INVALIDARG);
}

// Built-in classes are found before the registry is consulted.
HRESULT BuiltinPlain(REFCLSID, REFIID, void**) { return E_ABORT; }

TEST_F(ServerTest, BuiltinClassesComeFirst) {
  // The registry route is made to work first, so the built-in entry really has something to take
  // precedence over.
  ASSERT_EQ(register_(), S_OK);
  vs::RegisterBuiltinClass(CLSID_TestPlain, &BuiltinPlain);
  IUnknown* out = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_TestPlain, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&out)),
            E_ABORT);
  vs::UnregisterBuiltinClass(CLSID_TestPlain);
  // With the built-in entry gone, the same call falls through to the registered module. The
  // removal above also keeps the entry from reaching later tests.
  ASSERT_EQ(CoCreateInstance(CLSID_TestPlain, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&out)), S_OK);
  out->Release();
}

TEST(ComInitialization, CountsPerThread) {
  // The first call on the thread gives S_OK and a nested one S_FALSE, but S_FALSE counts as
  // success too and needs its own CoUninitialize. After two of them the count is back at zero, so
  // the next call is a first one again and gives S_OK.
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  CoUninitialize();
}

}  // namespace
