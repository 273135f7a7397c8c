// The media graph's built-in classes and how to reach them.
//
// vs::dshow::RegisterBuiltinClasses() registers, once per process, the filter
// graph, the capture graph builder, the system clock, the renderers ("Video
// Renderer", "Default DirectSound Device", "Null Renderer"), the media
// detector, the colour-space and audio converters and the FFmpeg source with
// vs::RegisterBuiltinClass, so that CoCreateInstance finds them.
// CreateBuiltinObject creates them directly without the COM runtime.
#pragma once
#include "com/unknown.h"

namespace vs::dshow {

void RegisterBuiltinClasses();

// Creates a built-in class directly (no class factory, no registry):
// CLASS_E_CLASSNOTAVAILABLE when clsid is not one of them.
HRESULT CreateBuiltinObject(REFCLSID clsid, REFIID iid, void** object);

// Creates clsid: built-in classes directly, others through CoCreateInstance.
HRESULT CreateObject(REFCLSID clsid, REFIID iid, void** object);

template <class T>
HRESULT Create(REFCLSID clsid, T** object) {
  return CreateObject(clsid, T::iid, reinterpret_cast<void**>(object));
}

}  // namespace vs::dshow
