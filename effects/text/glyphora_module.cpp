// The Glyphora plug-in module: its class table (the caption effect and the
// transition), registration scripts, type library and the in-process server
// entry points.
//
// The caption effect registers under one consistent pair of ProgIDs (the
// versioned one named by CurVer and by the CLSID key), in the DirectX
// Transform component category. Unregistering removes the classes and their
// category entries; the type library stays registered.
#include "common/effect_module.h"
#include "common/transform_script.h"
#include "contract/caption_effect.h"
#include "text/mm_effect.h"
#include "text/mm_transition.h"

namespace {

const std::string kMMEffectScript =
    effect_registration::TransformClassScript("DXImageTransform.Varnoth.MMEffect", "Movie Maker Varnoth Effect");
const std::string kMMTransitionScript = effect_registration::TransformClassScript(
    "DXImageTransform.Varnoth.MMTransition", "Movie Maker Varnoth Transition");

const vs::ClassEntry kClasses[] = {
    {CLSID_MMEffect, &vs::CreateDXObject<CMMEffect>, kMMEffectScript},
    {CLSID_MMTransition, &vs::CreateDXObject<CMMTransition>, kMMTransitionScript},
};

const vs::TypeLibInterface kInterfaces[] = {{IID_IMMEffect, "IMMEffect"}};

}  // namespace

VS_EFFECT_MODULE(kClasses, LIBID_VarnothLib, kInterfaces)
