/*
 * Ties the CLSID of each built-in effect and transition to code that creates its class. Each class
 * gets its own instance of the Make template, which is passed on as a template argument to
 * CreateThroughMaker, and the resulting function is registered under the CLSID. Adding a transform
 * therefore takes its header and one more line in the list.
 */
#include <mutex>

#include "com/process_class_factory.h"
#include "dxt/builtin/alpha_setter_effect.h"
#include "dxt/builtin/basic_image_effect.h"
#include "dxt/builtin/blur_effect.h"
#include "dxt/builtin/brightness_effect.h"
#include "dxt/builtin/builtin_clsids.h"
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
  // Asks for IID_IUnknown, so the pointer written through the cast is an IUnknown, as the type of
  // out promises.
  return CreateDXObject<T>(nullptr, IID_IUnknown, reinterpret_cast<void**>(out));
}
}  // namespace

void RegisterBuiltinTransforms() {
  static std::once_flag once;
  // Threads that arrive during the first call wait until the list is complete. If an exception
  // leaves the lambda, the flag stays unset and the next call runs the list again.
  std::call_once(once, [] {
    RegisterProcessClass(CLSID_DxtFade, &CreateThroughMaker<IUnknown, &Make<CFadeTransition>>);
    // The two names differ: this CLSID creates the wipe transition.
    RegisterProcessClass(CLSID_DxtJpeg, &CreateThroughMaker<IUnknown, &Make<CWipeTransition>>);
    RegisterProcessClass(CLSID_DxtCompositor, &CreateThroughMaker<IUnknown, &Make<CCompositorTransition>>);
    RegisterProcessClass(CLSID_DxtKey, &CreateThroughMaker<IUnknown, &Make<CKeyTransition>>);
    RegisterProcessClass(CLSID_OldFilmEffect, &CreateThroughMaker<IUnknown, &Make<COldFilmEffect>>);
    RegisterProcessClass(CLSID_BrightnessEffect, &CreateThroughMaker<IUnknown, &Make<CBrightnessEffect>>);
    RegisterProcessClass(CLSID_ControlEffect, &CreateThroughMaker<IUnknown, &Make<CControlEffect>>);
    RegisterProcessClass(CLSID_DxtWave, &CreateThroughMaker<IUnknown, &Make<CWaveEffect>>);
    RegisterProcessClass(CLSID_DxtAlphaSetter, &CreateThroughMaker<IUnknown, &Make<CAlphaSetterEffect>>);
    RegisterProcessClass(CLSID_DxtBasicImage, &CreateThroughMaker<IUnknown, &Make<CBasicImageEffect>>);
    RegisterProcessClass(CLSID_DxtPixelate, &CreateThroughMaker<IUnknown, &Make<CPixelateEffect>>);
    RegisterProcessClass(CLSID_DxtBlur, &CreateThroughMaker<IUnknown, &Make<CBlurEffect>>);
    // Separate from CLSID_DxtFade above, which creates CFadeTransition.
    RegisterProcessClass(CLSID_FadeEffect, &CreateThroughMaker<IUnknown, &Make<CFadeEffect>>);
  });
}

}  // namespace vs::dxt
