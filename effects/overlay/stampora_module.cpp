// The Stampora plug-in module: its one class, registration script, type
// library and the in-process server entry points. Unregistering removes the
// class and its category entry (and reports a failure to do so); the type
// library stays registered.
#include "com/server.h"
#include "overlay/space_effect.h"
#include "overlay/stampora_ids.h"

namespace {

constexpr char kSpaceEffectScript[] = R"(
HKCR
{
  DXImageTransform.Varnoth.Stampora.1 = s 'Varnoth Effect'
  {
    CLSID = s '{ABC50B96-0E4B-4DC7-8954-4C1F6C5CFB58}'
  }
  DXImageTransform.Varnoth.Stampora = s 'Varnoth Effect'
  {
    CLSID = s '{ABC50B96-0E4B-4DC7-8954-4C1F6C5CFB58}'
    CurVer = s 'DXImageTransform.Varnoth.Stampora.1'
  }
  NoRemove CLSID
  {
    ForceRemove {ABC50B96-0E4B-4DC7-8954-4C1F6C5CFB58} = s 'Varnoth Effect'
    {
      ProgID = s 'DXImageTransform.Varnoth.Stampora.1'
      VersionIndependentProgID = s 'DXImageTransform.Varnoth.Stampora'
      ForceRemove 'Programmable'
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Both'
      }
      'Implemented Categories'
      {
        {C501EDBE-9E70-11D1-9053-00C04FD9189D}
      }
    }
  }
}
)";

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
