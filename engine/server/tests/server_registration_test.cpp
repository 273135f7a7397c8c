/*
 * Checks what registering the engine writes, what COM can then do with it, and what unregistering
 * leaves behind. The first tests resolve ProgIDs, create the classes and compare registry values
 * with fixed text; the next runs the tool that unregisters and expects the same lookups to fail.
 * EngineModule goes below COM: it opens the module itself and calls its exports, so the counts
 * that decide unloading can be watched while objects and locks come and go. Aggregate plays the
 * outer object in the last test, where identity and reference counting must pass from the engine's
 * object to its owner.
 */
#include <functional>
#include <set>

#include "base/dynlib.h"
#include "base/paths.h"
#include "com/creation.h"
#include "com/ptr.h"
#include "com/typelib.h"
#include "interfaces/all.h"
#include "registered_engine.h"
#include "registry/registry.h"

namespace {

// Gathers the full path of each key below root, parents included. The set is sorted, so a
// comparison does not depend on the order in which the registry lists its keys.
std::set<std::string> AllKeys(HKEY root) {
  std::set<std::string> keys;
  // The lambda calls itself, which needs a named std::function captured by reference; an auto
  // variable could not be used in its own initializer.
  std::function<void(const std::string&)> walk = [&](const std::string& path) {
    for (const auto& name : vs::RegSubkeyNames(root, path)) {
      // At the root the path is empty and no separator is put in front: "CLSID" first, then
      // "CLSID\{...}" one level down.
      std::string child = path.empty() ? name : path + "\\" + name;
      keys.insert(child);
      walk(child);
    }
  };
  walk("");
  return keys;
}

// An empty name reads the key's default value. A failed read gives "<missing>", so it cannot be
// mistaken for a value that is present but empty.
std::string Value(const std::string& key, const std::string& name = "") {
  std::string value;
  return vs::RegGetString(HKEY_CLASSES_ROOT, key, name, &value) == ERROR_SUCCESS ? value : "<missing>";
}

using EngineRegistration = RegisteredEngine;

TEST_F(EngineRegistration, EveryClassByEveryProgIdAndByClsid) {
  for (const auto& c : kVidruneClasses) {
    const std::string name = c.name;
    // Only the prefix changes case here, as in "VIDRUNE.MMUtil", while the next line lowers the
    // whole name and adds the version: "vidrune.mmutil.1".
    std::string upper = "VIDRUNE." + name;
    std::string lower = vs::AsciiLower("Vidrune." + name + ".1");
    for (const std::string& progid : {"Vidrune." + name, "Vidrune." + name + ".1", upper, lower}) {
      CLSID clsid;
      ASSERT_EQ(CLSIDFromProgID(vs::Utf8ToUtf16(progid).c_str(), &clsid), S_OK) << progid;
      EXPECT_EQ(clsid, c.clsid) << progid;
    }
    ComPtr<IUnknown> object;
    // The class's own interface is requested although the pointer is typed IUnknown, so
    // object.Get() is the address the three queries below are compared with.
    ASSERT_EQ(CoCreateInstance(c.clsid, nullptr, CLSCTX_ALL, c.iid, object.PutVoid()), S_OK) << name;
    // One pointer answers IUnknown, the class's own interface and IDispatch.
    void* own = nullptr;
    void* unknown = nullptr;
    void* dispatch = nullptr;
    void* other = nullptr;
    ASSERT_EQ(object->QueryInterface(c.iid, &own), S_OK);
    ASSERT_EQ(object->QueryInterface(IID_IUnknown, &unknown), S_OK);
    ASSERT_EQ(object->QueryInterface(IID_IDispatch, &dispatch), S_OK);
    EXPECT_EQ(own, object.Get());
    EXPECT_EQ(unknown, own);
    EXPECT_EQ(dispatch, own);
    // Gives back the references the three successful queries took; the one held by object stays.
    for (int i = 0; i < 3; ++i) object->Release();
    for (const auto& o : kVidruneClasses) {
      if (o.iid == c.iid) continue;
      // A refusal takes no reference, so there is nothing to release, and the pointer must be null
      // afterwards.
      EXPECT_EQ(object->QueryInterface(o.iid, &other), E_NOINTERFACE) << name << " as " << o.interface_name;
      EXPECT_EQ(other, nullptr);
    }
  }
  // The editor's spelling of the three classes it uses.
  for (const char16_t* progid : {u"VIDRUNE.TimelineEditor", u"VIDRUNE.MediaAnalysis", u"VIDRUNE.MMUtil"}) {
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID(progid, &clsid), S_OK);
  }
}

// The expected GUIDs and names are spelled out instead of taken from kVidruneClasses, so a changed
// constant shows up as a failure.
TEST_F(EngineRegistration, KeysHaveTheRegisteredShape) {
  const std::string clsid = "CLSID\\{0F73B161-9CFD-45F2-8181-51B0919E68CE}";
  struct Case {
    std::string key, name, value;
  } cases[] = {
      {"Vidrune.TimelineEditor.1", "", "TimelineEditor Class"},
      {"Vidrune.TimelineEditor.1\\CLSID", "", "{0F73B161-9CFD-45F2-8181-51B0919E68CE}"},
      {"Vidrune.TimelineEditor", "", "TimelineEditor Class"},
      {"Vidrune.TimelineEditor\\CLSID", "", "{0F73B161-9CFD-45F2-8181-51B0919E68CE}"},
      {"Vidrune.TimelineEditor\\CurVer", "", "Vidrune.TimelineEditor.1"},
      {clsid, "", "TimelineEditor Class"},
      {clsid + "\\ProgID", "", "Vidrune.TimelineEditor.1"},
      {clsid + "\\VersionIndependentProgID", "", "Vidrune.TimelineEditor"},
      {clsid + "\\InprocServer32", "ThreadingModel", "Apartment"},
      {clsid + "\\TypeLib", "", "{D0A19C7D-C7C4-47B9-8426-D2BC289624D5}"},
      {"CLSID\\{1EEBC41E-236C-45C9-86A0-08FB6EB75239}", "", "MMUtil Class"},
      {"Vidrune.MP4Transcoding\\CurVer", "", "Vidrune.MP4Transcoding.1"},
      {"TypeLib\\{D0A19C7D-C7C4-47B9-8426-D2BC289624D5}\\1.0", "", "Vidrune 1.0 Type Library"},
      {"Interface\\{26DE99E2-28C2-48E8-AB98-645898B32C88}", "", "ITimelineEditor"},
  };
  for (const auto& c : cases) EXPECT_EQ(Value(c.key, c.name), c.value) << c.key;
  EXPECT_TRUE(vs::RegKeyExists(HKEY_CLASSES_ROOT, clsid + "\\Programmable"));
  std::string module = Value(clsid + "\\InprocServer32");
  // Compares the part after the last slash. Without a slash rfind gives npos, and npos + 1 wraps
  // to 0, so the whole text is compared.
  EXPECT_TRUE(vs::EqualsIgnoreCase(module.substr(module.rfind('/') + 1), "Vidrune.so")) << module;
  EXPECT_TRUE(vs::FileExists(module));
  EXPECT_EQ(vs::CheckTypeLibraryRegistered(LIBID_VIDRUNELib, 1, 0), S_OK);
  // An equal count means that no key besides those of the classes stands under CLSID.
  EXPECT_EQ(vs::RegSubkeyNames(HKEY_CLASSES_ROOT, "CLSID").size(), std::size(kVidruneClasses));
}

TEST_F(EngineRegistration, UnregistrationLeavesNothingOfTheEngine) {
  ComPtr<IUnknown> object;
  // The class is created once while still registered, so the failures below come from
  // unregistering and not from a class that never worked.
  ASSERT_EQ(CoCreateInstance(CLSID_MediaAnalysis, nullptr, CLSCTX_ALL, IID_IUnknown, object.PutVoid()), S_OK);
  object = nullptr;
  vs::ProgramResult r = Tool(true);
  ASSERT_EQ(r.exit_code, 0) << r.output;

  // Only the shared parents stay, empty.
  EXPECT_EQ(AllKeys(HKEY_CLASSES_ROOT), (std::set<std::string>{"CLSID", "Interface", "TypeLib"}));
  for (const auto& c : kVidruneClasses) {
    // REGDB_E_CLASSNOTREG is expected even for MediaAnalysis, created above: an earlier success
    // must not keep a class available.
    EXPECT_EQ(CoCreateInstance(c.clsid, nullptr, CLSCTX_ALL, c.iid, object.PutVoid()), REGDB_E_CLASSNOTREG) << c.name;
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID(vs::Utf8ToUtf16(std::string("VIDRUNE.") + c.name).c_str(), &clsid), CO_E_CLASSSTRING);
  }
  EXPECT_EQ(vs::CheckTypeLibraryRegistered(LIBID_VIDRUNELib, 1, 0), TYPE_E_LIBNOTREGISTERED);
}

class EngineModule : public RegisteredEngine {
 protected:
  void SetUp() override {
    RegisteredEngine::SetUp();
    ASSERT_TRUE(module_.Open(Module())) << module_.Error();
    get_class_object_ = module_.Function<DllGetClassObjectFn>("DllGetClassObject");
    can_unload_ = module_.Function<DllCanUnloadNowFn>("DllCanUnloadNow");
    ASSERT_TRUE(get_class_object_ && can_unload_);
  }
  // The two function pointers below point into this library and are valid only while it stays
  // open.
  vs::DynamicLibrary module_;
  DllGetClassObjectFn get_class_object_ = nullptr;
  DllCanUnloadNowFn can_unload_ = nullptr;
};

TEST_F(EngineModule, ClassObjectsAndUnloading) {
  // Starts as a non-null value, so finding null afterwards proves that the failed call cleared it.
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(get_class_object_(MakeGuid("{00000000-0000-0000-0000-0000000000AA}"), IID_IClassFactory, &out),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(get_class_object_(CLSID_TimelineEditor, IID_IClassFactory, nullptr), E_POINTER);

  EXPECT_EQ(can_unload_(), S_OK);
  ComPtr<ITimelineEditor> editor;
  ASSERT_EQ(vs::CreateInstance(CLSID_TimelineEditor, editor.Put()), S_OK);
  // The editor was made through CreateInstance, yet the export fetched from module_ counts it, so
  // both must be using the same loaded module.
  EXPECT_EQ(can_unload_(), S_FALSE);
  editor = nullptr;
  EXPECT_EQ(can_unload_(), S_OK);

  ComPtr<IClassFactory> factory;
  ASSERT_EQ(get_class_object_(CLSID_MMUtil, IID_IClassFactory, factory.PutVoid()), S_OK);
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(can_unload_(), S_FALSE);
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  // The factory is still held here: a reference to it does not keep the module loaded, only a lock
  // or a living object does. Each LockServer(TRUE) therefore needs its LockServer(FALSE).
  EXPECT_EQ(can_unload_(), S_OK);
}

// An outer object holding an engine class as part of itself.
class Aggregate final : public IUnknown {
 public:
  // IUnknown is answered by the outer object itself, which gives the pair one identity; other
  // interfaces come from the inner object.
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown) {
      *object = this;
      AddRef();
      return S_OK;
    }
    return inner->QueryInterface(iid, object);
  }
  ULONG AddRef() override { return ++refs; }
  // Does not delete at zero, because the object lives on the test's stack.
  ULONG Release() override { return --refs; }
  // The starting 1 stands for the test's own hold.
  ULONG refs = 1;
  ComPtr<IUnknown> inner;
};

TEST_F(EngineModule, ClassesCanBeAggregated) {
  for (const auto& c : kVidruneClasses) {
    Aggregate outer;
    // With an outer object COM allows only IID_IUnknown to be requested. The pointer returned is
    // the inner object's own IUnknown, the one that does not forward to the outer object.
    ASSERT_EQ(CoCreateInstance(c.clsid, &outer, CLSCTX_ALL, IID_IUnknown, outer.inner.PutVoid()), S_OK) << c.name;
    IDispatch* dispatch = nullptr;
    ASSERT_EQ(outer.QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
    // 1 at the start plus 1 for dispatch: the inner object's interface counts on the outer object.
    EXPECT_EQ(outer.refs, 2u);
    IUnknown* identity = nullptr;
    ASSERT_EQ(dispatch->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    // Asking the inner object's interface for IUnknown must lead back to the outer object, which
    // raises refs to 3; the two releases below bring it back to 1.
    EXPECT_EQ(identity, &outer);
    identity->Release();
    dispatch->Release();
    EXPECT_EQ(outer.refs, 1u);
    outer.inner = nullptr;
  }
  EXPECT_EQ(can_unload_(), S_OK);
}

}  // namespace
