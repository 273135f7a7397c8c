#include <mutex>

#include "dxt/builtin/alpha_setter_effect.h"
#include "dxt/builtin/basic_image_effect.h"
#include "dxt/builtin/blur_effect.h"
#include "dxt/builtin/brightness_effect.h"
#include "dxt/builtin/builtin_clsids.h"
#include "dxt/builtin/builtin_factory.h"
#include "dxt/builtin/compositor_transition.h"
#include "dxt/builtin/control_effect.h"
#include "dxt/builtin/fade_effect.h"
#include "dxt/builtin/fade_transition.h"
#include "dxt/builtin/key_transition.h"
#include "dxt/builtin/old_film_effect.h"
#include "dxt/builtin/pixelate_effect.h"
#include "dxt/builtin/wave_effect.h"
#include "dxt/builtin/wipe_transition.h"

namespace vs::dxt {
namespace {
template <class T>
HRESULT Make(IUnknown** out) {
  return CreateDXObject<T>(nullptr, IID_IUnknown, reinterpret_cast<void**>(out));
}
}  // namespace

void RegisterBuiltinTransforms() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterBuiltinFactory(CLSID_DxtFade, &Make<CFadeTransition>);
    RegisterBuiltinFactory(CLSID_DxtJpeg, &Make<CWipeTransition>);
    RegisterBuiltinFactory(CLSID_DxtCompositor, &Make<CCompositorTransition>);
    RegisterBuiltinFactory(CLSID_DxtKey, &Make<CKeyTransition>);
    RegisterBuiltinFactory(CLSID_OldFilmEffect, &Make<COldFilmEffect>);
    RegisterBuiltinFactory(CLSID_BrightnessEffect, &Make<CBrightnessEffect>);
    RegisterBuiltinFactory(CLSID_ControlEffect, &Make<CControlEffect>);
    RegisterBuiltinFactory(CLSID_DxtWave, &Make<CWaveEffect>);
    RegisterBuiltinFactory(CLSID_DxtAlphaSetter, &Make<CAlphaSetterEffect>);
    RegisterBuiltinFactory(CLSID_DxtBasicImage, &Make<CBasicImageEffect>);
    RegisterBuiltinFactory(CLSID_DxtPixelate, &Make<CPixelateEffect>);
    RegisterBuiltinFactory(CLSID_DxtBlur, &Make<CBlurEffect>);
    RegisterBuiltinFactory(CLSID_FadeEffect, &Make<CFadeEffect>);
  });
}

}  // namespace vs::dxt
