// Class objects: the factory an in-process server hands out per CLSID.
#pragma once
#include "com/unknown.h"

constexpr IID IID_IClassFactory = MakeGuid("{00000001-0000-0000-C000-000000000046}");

struct IClassFactory : IUnknown {
  static constexpr IID iid = IID_IClassFactory;
  // outer: the controlling unknown when the object is created as part of an
  // aggregate (iid must then be IID_IUnknown); CLASS_E_NOAGGREGATION when the
  // class does not support it.
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;
};

namespace vs {
// A class's creation function: vs::CreateObject<T> or
// vs::CreateAggregatableObject<T> (com/object.h), or a class's own.
using CreateFunction = HRESULT (*)(IUnknown* outer, REFIID iid, void** object);
}  // namespace vs

// The four entry points of an in-process server module.
using DllGetClassObjectFn = HRESULT (*)(REFCLSID clsid, REFIID iid, void** object);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();

#define VS_COM_EXPORT extern "C" __attribute__((visibility("default")))
