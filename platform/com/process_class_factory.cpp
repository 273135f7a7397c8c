/*
 * Keeps a process-wide table from class id to factory and serves class objects from it.
 * Registration stores a factory under the lock, then registers GetClassObject as the built-in
 * entry for that id. A request looks the factory up there and queries it, and CreateInstance
 * forwards to the stored creation function.
 */
#include "com/process_class_factory.h"

#include <map>
#include <mutex>
#include <vector>

#include "com/creation.h"

namespace vs {

namespace {
std::mutex& Lock() {
  static std::mutex m;
  return m;
}
std::map<CLSID, ProcessClassFactory*>& Table() {
  static auto* table = new std::map<CLSID, ProcessClassFactory*>();
  return *table;
}

HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  ProcessClassFactory* factory = nullptr;
  {
    std::lock_guard hold(Lock());
    auto it = Table().find(clsid);
    if (it != Table().end()) factory = it->second;
  }
  // The lock is already released here; the pointer stays good even if the class is registered
  // again meanwhile, because factories are never deleted.
  if (!factory) return CLASS_E_CLASSNOTAVAILABLE;
  return factory->QueryInterface(iid, object);
}
}  // namespace

HRESULT ProcessClassFactory::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IClassFactory) {
    *object = static_cast<IClassFactory*>(this);
    // No AddRef is needed, as this class's counts are fixed.
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT ProcessClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  return create_(outer, iid, object);
}

void RegisterProcessClass(REFCLSID clsid, CreateFunction create) {
  {
    std::lock_guard hold(Lock());
    // Factories are never freed: a pointer handed out may still be in use.
    // A replaced one stays listed, so nothing counts it as lost.
    static auto* replaced = new std::vector<ProcessClassFactory*>();
    ProcessClassFactory*& slot = Table()[clsid];
    if (slot) replaced->push_back(slot);
    slot = new ProcessClassFactory(create);
  }
  // Done after the slot is filled, so a lookup through GetClassObject finds the factory, and
  // outside the lock, which GetClassObject takes itself.
  RegisterBuiltinClass(clsid, &GetClassObject);
}

}  // namespace vs
