#include "com/server.h"

#include <dlfcn.h>

#include <atomic>
#include <filesystem>
#include <new>

#include "com/registry_script.h"
#include "registry/registry.h"

namespace vs {

namespace {
std::atomic<long> g_module_locks{0};

// The class object of one class. A client that wants to keep the module
// loaded while it holds one calls LockServer.
class ClassFactory : public IClassFactory {
 public:
  using Interfaces = InterfaceList<IClassFactory>;
  explicit ClassFactory(CreateFunction create) : create_(create) {}

  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    return create_(outer, iid, object);
  }
  HRESULT LockServer(BOOL lock) override {
    if (lock)
      ModuleLock();
    else
      ModuleUnlock();
    return S_OK;
  }

 private:
  CreateFunction create_;
};
}  // namespace

void ModuleLock() { ++g_module_locks; }
void ModuleUnlock() { --g_module_locks; }
long ModuleLockCount() { return g_module_locks.load(); }

ComServer::~ComServer() {
  for (auto& [clsid, factory] : factories_) factory->Release();
}

HRESULT ComServer::GetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  const ClassEntry* entry = nullptr;
  for (const auto& c : classes_)
    if (c.clsid == clsid) entry = &c;
  if (!entry) return CLASS_E_CLASSNOTAVAILABLE;
  std::lock_guard lock(mutex_);
  IClassFactory*& factory = factories_[clsid];
  if (!factory) {
    // The table keeps one reference until the module goes.
    factory = new (std::nothrow) ComObject<ClassFactory, false>(entry->create);
    if (factory) factory->AddRef();
  }
  if (!factory) {
    factories_.erase(clsid);
    return E_OUTOFMEMORY;
  }
  return factory->QueryInterface(iid, object);
}

HRESULT ComServer::CanUnloadNow() const { return ModuleLockCount() == 0 ? S_OK : S_FALSE; }

std::string ComServer::ModulePath() const {
  Dl_info info{};
  if (!::dladdr(static_cast<const void*>(classes_.data()), &info) || !info.dli_fname) return {};
  std::error_code ec;
  auto path = std::filesystem::canonical(info.dli_fname, ec);
  return ec ? std::string(info.dli_fname) : path.string();
}

namespace {
// The changes of one (un)registration reach the file in one write; what was
// done before a failure is kept, as when each key is written on its own.
HRESULT Finish(RegistryTransaction& transaction, HRESULT hr) {
  LSTATUS status = transaction.Commit();
  if (FAILED(hr)) return hr;
  return status == ERROR_SUCCESS ? S_OK : HResultFromWin32(status);
}

// A class's script names its own identity as %CLSID%, so the identity is
// written once, in the class table.
HRESULT RunClassScript(const ClassEntry& entry, const std::string& module, bool register_server) {
  const std::string clsid = GuidToString(entry.clsid);
  const ScriptReplacement replacements[] = {{"MODULE", module}, {"CLSID", clsid}};
  return RunRegistryScript(entry.registry_script, register_server, replacements);
}
}  // namespace

HRESULT ComServer::RegisterServer() {
  const std::string module = ModulePath();
  if (module.empty()) return E_UNEXPECTED;
  RegistryTransaction transaction;
  for (const auto& c : classes_)
    if (HRESULT hr = RunClassScript(c, module, true); FAILED(hr)) return Finish(transaction, hr);
  return Finish(transaction, type_library_ ? RegisterTypeLibrary(*type_library_, module) : S_OK);
}

HRESULT ComServer::UnregisterServer() {
  const std::string module = ModulePath();
  RegistryTransaction transaction;
  HRESULT first = S_OK;
  for (const auto& c : classes_) {
    HRESULT hr = RunClassScript(c, module, false);
    if (FAILED(hr) && SUCCEEDED(first)) first = hr;
  }
  if (type_library_) {
    HRESULT hr = UnregisterTypeLibrary(*type_library_);
    if (FAILED(hr) && SUCCEEDED(first)) first = hr;
  }
  return Finish(transaction, first);
}

}  // namespace vs
