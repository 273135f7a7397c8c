// The in-process server of an effect plug-in: its class table and its type
// library (version 1.0, the effects' help string) behind the four exports.
// Registering writes the classes and the type library; unregistering removes
// the classes and their category entries (and reports a registry it could
// not write), while the type library stays registered.
//
//   const vs::ClassEntry kClasses[] = {{CLSID_Thing, &vs::CreateDXObject<CThing>, kThingScript}};
//   const vs::TypeLibInterface kInterfaces[] = {{IID_IThing, "IThing"}};
//   VS_EFFECT_MODULE(kClasses, LIBID_ThingLib, kInterfaces)
#pragma once
#include "com/server.h"

#define VS_EFFECT_MODULE(classes, libid, interfaces)                                                      \
  namespace {                                                                                             \
  const vs::TypeLibInfo g_type_library{libid, 1, 0, 0x409, "MovieMaker Multimedia Effects Type Library",   \
                                       interfaces};                                                       \
  vs::ComServer g_server(classes, &g_type_library);                                                       \
  vs::ComServer g_classes(classes); /* the same classes without the type library */                       \
  }                                                                                                       \
  VS_COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {                   \
    return g_server.GetClassObject(clsid, iid, object);                                                   \
  }                                                                                                       \
  VS_COM_EXPORT HRESULT DllCanUnloadNow() { return g_server.CanUnloadNow(); }                             \
  VS_COM_EXPORT HRESULT DllRegisterServer() { return g_server.RegisterServer(); }                         \
  VS_COM_EXPORT HRESULT DllUnregisterServer() { return g_classes.UnregisterServer(); }
