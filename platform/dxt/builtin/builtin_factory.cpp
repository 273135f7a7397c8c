/*
 * Keeps a table from CLSID to factory and hands out those factories as class objects. Registration
 * fills the table first and then names GetClassObject as the way in for that CLSID; a later
 * request looks the factory up, and its CreateInstance runs the stored creation function. One
 * mutex guards the table, but not the factories, which do not change once built.
 */
#include "dxt/builtin/builtin_factory.h"

#include <map>
#include <mutex>
#include <new>

namespace vs {
namespace {

class BuiltinFactory final : public IClassFactory {
 public:
  explicit BuiltinFactory(BuiltinCreateFn create) : create_(create) {}
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The factories live as long as the process.
  ULONG AddRef() override { return 2; }
  // Constant counts: no Release ever destroys a factory, so callers may balance their references
  // as usual.
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    IUnknown* created = nullptr;
    HRESULT hr = create_(&created);
    if (FAILED(hr)) return hr;
    if (!created) return E_OUTOFMEMORY;
    hr = created->QueryInterface(iid, object);
    // Drops the creation reference. After a successful query the caller's reference keeps the
    // object alive; after a failed one nothing is left holding it here.
    created->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  BuiltinCreateFn create_;
};

std::mutex& Lock() {
  static std::mutex m;
  return m;
}
std::map<GUID, BuiltinFactory*>& Table() {
  // Allocated and never deleted, so lookups still work while static objects are being destroyed at
  // exit.
  static auto* table = new std::map<GUID, BuiltinFactory*>();
  return *table;
}

HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  BuiltinFactory* factory = nullptr;
  {
    std::lock_guard<std::mutex> hold(Lock());
    auto it = Table().find(clsid);
    if (it != Table().end()) factory = it->second;
  }
  if (!factory) return CLASS_E_CLASSNOTAVAILABLE;
  return factory->QueryInterface(iid, object);
}

}  // namespace

void RegisterBuiltinFactory(REFCLSID clsid, BuiltinCreateFn create) {
  {
    std::lock_guard<std::mutex> hold(Lock());
    auto& slot = Table()[clsid];
    // Factories are never freed: a pointer handed out may still be in use.
    slot = new BuiltinFactory(create);
  }
  // Called after the lock is released: std::mutex is not recursive, and GetClassObject takes the
  // same one.
  RegisterBuiltinClass(clsid, &GetClassObject);
}

}  // namespace vs
