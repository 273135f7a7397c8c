#include "des/registration.h"

#include <mutex>

#include "des/amtimeline.h"
#include "des/property_setter.h"
#include "des/render_engine.h"
#include "dxt/builtin/builtin_clsids.h"
#include "dxt/builtin/builtin_factory.h"
#include "dshow/builtin.h"

namespace vs::des {

void RegisterEditingServicesClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterBuiltinFactory(CLSID_AMTimeline, [](IUnknown** out) {
      IAMTimeline* t = nullptr;
      HRESULT hr = CAMTimeline::Create(&t);
      *out = t;
      return hr;
    });
    RegisterBuiltinFactory(CLSID_PropertySetter, [](IUnknown** out) {
      IPropertySetter* s = nullptr;
      HRESULT hr = CPropertySetter::Create(&s);
      *out = s;
      return hr;
    });
    RegisterBuiltinFactory(CLSID_RenderEngine, [](IUnknown** out) {
      IRenderEngine* e = nullptr;
      HRESULT hr = CRenderEngine::Create(&e);
      *out = e;
      return hr;
    });
    dxt::RegisterBuiltinTransforms();
    // The render engine builds its front end in a filter graph of the media layer.
    dshow::RegisterBuiltinClasses();
  });
}

}  // namespace vs::des
