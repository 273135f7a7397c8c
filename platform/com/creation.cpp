/*
 * Finds a class's factory and creates objects through it. CoCreateInstance goes through
 * CoGetClassObject, which tries the built-in table first and then the module named in the
 * registry, loading it on first use. One mutex guards both the built-in table and the loaded
 * modules, while the initialization count belongs to each thread. The two CLSIDFrom functions turn
 * text into the CLSID these calls take.
 */
#include "com/creation.h"

#include <map>
#include <memory>
#include <mutex>

#include "base/dynlib.h"
#include "base/log.h"
#include "base/paths.h"
#include "base/utf.h"
#include "registry/registry.h"

namespace {

std::mutex g_mutex;

std::map<CLSID, vs::BuiltinGetClassObject>& Builtins() {
  // Built on first use, so classes can be registered from static initializers in other source
  // files.
  static std::map<CLSID, vs::BuiltinGetClassObject> table;
  return table;
}

// Servers stay loaded for the life of the process, even through its exit:
// objects and factories they handed out may live anywhere (also in other
// static objects being destroyed), and unloading under them would crash.
std::map<std::string, std::unique_ptr<vs::DynamicLibrary>>& Modules() {
  static auto* modules = new std::map<std::string, std::unique_ptr<vs::DynamicLibrary>>;
  return *modules;
}

thread_local int t_init_count = 0;

// The module registered for a class, or the failure to report.
HRESULT ModuleOf(REFCLSID clsid, std::string& path) {
  const std::string key = "CLSID\\" + GuidToString(clsid) + "\\InprocServer32";
  LSTATUS status = vs::RegGetString(HKEY_CLASSES_ROOT, key, "", &path);
  // A key with an empty value counts as not registered; other registry errors are reported
  // separately.
  if (status == ERROR_FILE_NOT_FOUND || (status == ERROR_SUCCESS && path.empty())) return REGDB_E_CLASSNOTREG;
  if (status != ERROR_SUCCESS) return REGDB_E_READREGDB;
  return S_OK;
}

HRESULT LoadServer(const std::string& path, DllGetClassObjectFn* entry) {
  // Held across the load, so two threads asking for one path open it once. The mutex is not
  // recursive: code run by the load must not register classes or request factories.
  std::lock_guard lock(g_mutex);
  auto& slot = Modules()[path];
  if (!slot) {
    auto library = std::make_unique<vs::DynamicLibrary>();
    if (!library->Open(path)) {
      vs::LogError("com", "the server %s cannot be loaded: %s", path.c_str(), library->Error().c_str());
      // Drops the empty entry made by the lookup above; slot dangles from here on.
      Modules().erase(path);
      // Tells a module that is present but fails to load from one that is absent.
      return vs::FileExists(path) ? CO_E_ERRORINDLL : CO_E_DLLNOTFOUND;
    }
    slot = std::move(library);
  }
  *entry = slot->Function<DllGetClassObjectFn>("DllGetClassObject");
  if (!*entry) vs::LogError("com", "the server %s has no DllGetClassObject", path.c_str());
  return *entry ? S_OK : CO_E_ERRORINDLL;
}

}  // namespace

HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

// Both results are successes, so each call needs its own CoUninitialize; the flags have no effect.
HRESULT CoInitializeEx(void*, DWORD) { return t_init_count++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {
  // Without the guard a surplus call would leave -1, and the next first initialization would
  // answer S_FALSE.
  if (t_init_count > 0) --t_init_count;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // CLSCTX_ALL (0x17) passes through its low two bits; CLSCTX_LOCAL_SERVER (0x4) alone is refused.
  if (!(context & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER))) return REGDB_E_CLASSNOTREG;
  vs::BuiltinGetClassObject builtin = nullptr;
  {
    // Only the lookup is locked. The function is called after release, so it may itself register
    // classes or ask for other factories.
    std::lock_guard lock(g_mutex);
    auto it = Builtins().find(clsid);
    if (it != Builtins().end()) builtin = it->second;
  }
  if (builtin) return builtin(clsid, iid, object);

  std::string path;
  HRESULT hr = ModuleOf(clsid, path);
  if (FAILED(hr)) {
    vs::LogDebug("com", "class %s is not registered (0x%08X)", GuidToString(clsid).c_str(), static_cast<unsigned>(hr));
    return hr;
  }
  DllGetClassObjectFn entry = nullptr;
  hr = LoadServer(path, &entry);
  if (FAILED(hr)) return hr;
  return entry(clsid, iid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(outer, iid, object);
  // The factory is needed only for this one call, so its reference is dropped whether or not
  // creation succeeded.
  factory->Release();
  return hr;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
  if (!clsid) return E_INVALIDARG;
  *clsid = GUID_NULL;
  if (!text) return S_OK;  // a null string is the null class
  std::string utf8 = vs::Utf16ToUtf8(text);
  // 32 digits, 4 hyphens and 2 braces make 38.
  if (utf8.size() != 38) return CO_E_CLASSSTRING;
  auto parsed = ParseGuid(utf8);
  if (!parsed) return CO_E_CLASSSTRING;
  *clsid = *parsed;
  return S_OK;
}

HRESULT CLSIDFromProgID(LPCOLESTR progid, CLSID* clsid) {
  if (!progid || !clsid) return E_INVALIDARG;
  *clsid = GUID_NULL;
  std::string name = vs::Utf16ToUtf8(progid);
  // A backslash would make the name reach into a subkey.
  if (name.empty() || name.find('\\') != std::string::npos) return CO_E_CLASSSTRING;
  // A version-independent ProgID names its current version under CurVer;
  // follow it (a few steps at most, so a loop in the registry cannot hang us)
  // and fall back to the ProgID's own CLSID.
  std::string text;
  bool found = false;
  std::string current = name;
  for (int step = 0; step < 4; ++step) {
    std::string value;
    if (vs::RegGetString(HKEY_CLASSES_ROOT, current + "\\CLSID", "", &value) == ERROR_SUCCESS) {
      // A later step overwrites an earlier one: if App names App.2 under CurVer, App.2's CLSID
      // wins, and App's own stays when App.2 has none.
      text = value;
      found = true;
    }
    std::string next;
    if (vs::RegGetString(HKEY_CLASSES_ROOT, current + "\\CurVer", "", &next) != ERROR_SUCCESS || next.empty() ||
        vs::EqualsIgnoreCase(next, current) || next.find('\\') != std::string::npos)
      break;
    current = next;
  }
  if (!found) return CO_E_CLASSSTRING;
  auto parsed = ParseGuid(text);
  // A registered but unparsable CLSID gives the same code as an unknown ProgID, and *clsid stays
  // GUID_NULL.
  if (!parsed) return CO_E_CLASSSTRING;
  *clsid = *parsed;
  return S_OK;
}

namespace vs {

void RegisterBuiltinClass(REFCLSID clsid, BuiltinGetClassObject get_class_object) {
  std::lock_guard lock(g_mutex);
  // Registering a CLSID again replaces its earlier function.
  Builtins()[clsid] = get_class_object;
}

void UnregisterBuiltinClass(REFCLSID clsid) {
  std::lock_guard lock(g_mutex);
  // Does nothing for an unknown CLSID. A CoGetClassObject call that has already copied the
  // function may still run it afterwards.
  Builtins().erase(clsid);
}

}  // namespace vs
