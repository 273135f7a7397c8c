// The Stampora plug-in module: its one class, registration script, type
// library and the in-process server entry points. Unregistering removes the
// class and its category entry (and reports a failure to do so); the type
// library stays registered.
#include "com/server.h"
#include "common/transform_script.h"
#include "contract/space_effect.h"
#include "overlay/space_effect.h"

namespace {

const std::string kSpaceEffectScript =
    effect_registration::TransformClassScript("DXImageTransform.Varnoth.Stampora", "Varnoth Effect");

constexpr GUID LIBID_StamporaLib = MakeGuid("{05258E0D-E528-468E-B2CC-234640636CBE}");

const vs::ClassEntry kClasses[] = {
    {CLSID_SpaceEffect, &vs::CreateDXObject<CSpaceEffect>, kSpaceEffectScript},
};

const vs::TypeLibInterface kInterfaces[] = {{IID_ISpaceEffect, "ISpaceEffect"}};

const vs::TypeLibInfo kTypeLibrary{LIBID_StamporaLib, 1, 0, 0x409, "MovieMaker Multimedia Effects Type Library",
                                   kInterfaces};

vs::ComServer g_server(kClasses, &kTypeLibrary);
// The same class without the type library: what unregistering removes.
vs::ComServer g_classes(kClasses);

}  // namespace

VS_COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  return g_server.GetClassObject(clsid, iid, object);
}
VS_COM_EXPORT HRESULT DllCanUnloadNow() { return g_server.CanUnloadNow(); }
VS_COM_EXPORT HRESULT DllRegisterServer() { return g_server.RegisterServer(); }
VS_COM_EXPORT HRESULT DllUnregisterServer() { return g_classes.UnregisterServer(); }
