// Object creation by CLSID and ProgID. Classes come from two places:
//  - built-in classes of the platform layer (filters, editing-services
//    objects, transforms) registered in-process with RegisterBuiltinClass;
//  - in-process servers (.so modules in the program folder) found through the
//    registry: HKCR\CLSID\{...}\InprocServer32 names the module, which is
//    loaded once (RTLD_NOW | RTLD_LOCAL) and asked through DllGetClassObject.
// ProgIDs are matched without regard to case; "CurVer" is followed.
#pragma once
#include <cstddef>

#include "com/classfactory.h"

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_ALL = 0x17;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
constexpr DWORD COINIT_MULTITHREADED = 0x0;

HRESULT CoInitialize(void* reserved);
HRESULT CoInitializeEx(void* reserved, DWORD flags);
void CoUninitialize();

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* reserved, REFIID iid, void** object);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
// CO_E_CLASSSTRING when the ProgID is not registered.
HRESULT CLSIDFromProgID(LPCOLESTR progid, CLSID* clsid);
// Parses "{...}" into a CLSID; CO_E_CLASSSTRING when malformed.
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);

void* CoTaskMemAlloc(std::size_t bytes);
void* CoTaskMemRealloc(void* block, std::size_t bytes);
void CoTaskMemFree(void* block);

namespace vs {
// A class served from inside the process (no registry entry needed).
using BuiltinGetClassObject = HRESULT (*)(REFCLSID clsid, REFIID iid, void** object);
void RegisterBuiltinClass(REFCLSID clsid, BuiltinGetClassObject get_class_object);
void UnregisterBuiltinClass(REFCLSID clsid);

// Typed creation helper: CoCreateInstance for interface T (declares `iid`).
template <class T>
HRESULT CreateInstance(REFCLSID clsid, T** object) {
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, T::iid, reinterpret_cast<void**>(object));
}
}  // namespace vs
