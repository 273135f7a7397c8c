// The Glyphora plug-in module: its class table (the caption effect and the
// transition), registration scripts, type library and the in-process server
// entry points.
//
// The caption effect registers under one consistent pair of ProgIDs (the
// versioned one named by CurVer and by the CLSID key), in the DirectX
// Transform component category. Unregistering removes the classes and their
// category entries; the type library stays registered.
#include "com/server.h"
#include "contract/caption_effect.h"
#include "text/mm_effect.h"
#include "text/mm_transition.h"

namespace {

constexpr char kMMEffectScript[] = R"(
HKCR
{
  DXImageTransform.Varnoth.MMEffect.1 = s 'Movie Maker Varnoth Effect'
  {
    CLSID = s '%CLSID%'
  }
  DXImageTransform.Varnoth.MMEffect = s 'Movie Maker Varnoth Effect'
  {
    CLSID = s '%CLSID%'
    CurVer = s 'DXImageTransform.Varnoth.MMEffect.1'
  }
  NoRemove CLSID
  {
    ForceRemove %CLSID% = s 'Movie Maker Varnoth Effect'
    {
      ProgID = s 'DXImageTransform.Varnoth.MMEffect.1'
      VersionIndependentProgID = s 'DXImageTransform.Varnoth.MMEffect'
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

constexpr char kMMTransitionScript[] = R"(
HKCR
{
  DXImageTransform.Varnoth.MMTransition.1 = s 'Movie Maker Varnoth Transition'
  {
    CLSID = s '{5273924B-A5C6-4D3B-B741-43A2DA6BFA22}'
  }
  DXImageTransform.Varnoth.MMTransition = s 'Movie Maker Varnoth Transition'
  {
    CLSID = s '{5273924B-A5C6-4D3B-B741-43A2DA6BFA22}'
    CurVer = s 'DXImageTransform.Varnoth.MMTransition.1'
  }
  NoRemove CLSID
  {
    ForceRemove {5273924B-A5C6-4D3B-B741-43A2DA6BFA22} = s 'Movie Maker Varnoth Transition'
    {
      ProgID = s 'DXImageTransform.Varnoth.MMTransition.1'
      VersionIndependentProgID = s 'DXImageTransform.Varnoth.MMTransition'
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
    {CLSID_MMEffect, &vs::CreateDXObject<CMMEffect>, kMMEffectScript},
    {CLSID_MMTransition, &vs::CreateDXObject<CMMTransition>, kMMTransitionScript},
};

const vs::TypeLibInterface kInterfaces[] = {{IID_IMMEffect, "IMMEffect"}};

const vs::TypeLibInfo kTypeLibrary{LIBID_VarnothLib, 1, 0, 0x409, "MovieMaker Multimedia Effects Type Library",
                                   kInterfaces};

vs::ComServer g_server(kClasses, &kTypeLibrary);
// The same classes without the type library: what unregistering removes.
vs::ComServer g_classes(kClasses);

}  // namespace

VS_COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  return g_server.GetClassObject(clsid, iid, object);
}
VS_COM_EXPORT HRESULT DllCanUnloadNow() { return g_server.CanUnloadNow(); }
VS_COM_EXPORT HRESULT DllRegisterServer() { return g_server.RegisterServer(); }
VS_COM_EXPORT HRESULT DllUnregisterServer() { return g_classes.UnregisterServer(); }
