// An in-process server module: its class table, the class objects it hands
// out, its registration and its four exported entry points.
//
//   static const vs::ClassEntry kClasses[] = {
//       {CLSID_Thing, &vs::CreateObject<CThing>, kThingScript},
//   };
//   static vs::ComServer g_server(kClasses, &kTypeLibrary);
//   VS_COM_SERVER_ENTRY_POINTS(g_server)
//
// Build the module with vistrel_com_server(<target>) (platform/com's CMake
// file) so that each module keeps its own copy of the layer's state (lock
// count, registry cache) even when several are loaded into one process.
//
// Registration runs each class's script (com/registry_script.h) in table
// order with %MODULE% replaced by the module's full path and %CLSID% by the
// class's identity ("{...}"), stopping at the first failure; then it registers the type library. Unregistration runs the
// scripts in reverse mode and unregisters the type library, and reports the
// first failure (the registry could not be written) instead of claiming
// success.
#pragma once
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "com/classfactory.h"
#include "com/object.h"
#include "com/typelib.h"

namespace vs {

struct ClassEntry {
  CLSID clsid;
  CreateFunction create;
  std::string_view registry_script;
};

class ComServer {
 public:
  ComServer(std::span<const ClassEntry> classes, const TypeLibInfo* type_library = nullptr)
      : classes_(classes), type_library_(type_library) {}
  ~ComServer();
  ComServer(const ComServer&) = delete;
  ComServer& operator=(const ComServer&) = delete;

  // E_POINTER for a null out-pointer, CLASS_E_CLASSNOTAVAILABLE for a class
  // not in the table. Each class object is made once and kept.
  HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object);
  // S_OK when no object and no server lock is alive, else S_FALSE.
  HRESULT CanUnloadNow() const;
  HRESULT RegisterServer();
  HRESULT UnregisterServer();
  // The full path of the shared library holding the class table.
  std::string ModulePath() const;

 private:
  std::span<const ClassEntry> classes_;
  const TypeLibInfo* type_library_;
  std::mutex mutex_;  // the class-object lock
  std::map<CLSID, IClassFactory*> factories_;
};

}  // namespace vs

#define VS_COM_SERVER_ENTRY_POINTS(server)                                              \
  VS_COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) { \
    return (server).GetClassObject(clsid, iid, object);                                 \
  }                                                                                     \
  VS_COM_EXPORT HRESULT DllCanUnloadNow() { return (server).CanUnloadNow(); }           \
  VS_COM_EXPORT HRESULT DllRegisterServer() { return (server).RegisterServer(); }       \
  VS_COM_EXPORT HRESULT DllUnregisterServer() { return (server).UnregisterServer(); }
