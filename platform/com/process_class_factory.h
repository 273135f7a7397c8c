// Class objects of the classes served from inside the process (built-in
// filters, editing-services objects, transforms): one per class, made once
// and kept for the life of the process, since a pointer handed out may be
// used at any time. They count no references and lock no module.
#pragma once
#include "com/classfactory.h"

namespace vs {

class ProcessClassFactory final : public IClassFactory {
 public:
  explicit ProcessClassFactory(CreateFunction create) : create_(create) {}
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  CreateFunction create_;
};

// Makes `create` the built-in class `clsid` (com/creation.h) through a
// process class factory; registering a class again replaces its factory.
void RegisterProcessClass(REFCLSID clsid, CreateFunction create);

// The creation function of a class made by a plain maker that answers a new
// object with one reference in *out. Such a class is never aggregated.
template <class I, HRESULT (*Make)(I**)>
HRESULT CreateThroughMaker(IUnknown* outer, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  I* made = nullptr;
  HRESULT hr = Make(&made);
  if (FAILED(hr)) return hr;
  if (!made) return E_OUTOFMEMORY;
  hr = made->QueryInterface(iid, object);
  made->Release();
  return hr;
}

}  // namespace vs
