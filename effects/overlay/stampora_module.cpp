// The Stampora plug-in module: its one class, registration script, type
// library and the in-process server entry points. Unregistering removes the
// class and its category entry (and reports a failure to do so); the type
// library stays registered.
#include "common/effect_module.h"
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

}  // namespace

VS_EFFECT_MODULE(kClasses, LIBID_StamporaLib, kInterfaces)
