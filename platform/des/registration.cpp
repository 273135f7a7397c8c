#include "des/registration.h"

#include <mutex>

#include "com/process_class_factory.h"
#include "des/amtimeline.h"
#include "des/property_setter.h"
#include "des/render_engine.h"
#include "dxt/builtin/builtin_clsids.h"
#include "dshow/builtin.h"

namespace vs::des {

void RegisterEditingServicesClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterProcessClass(CLSID_AMTimeline, &CreateThroughMaker<IAMTimeline, &CAMTimeline::Create>);
    RegisterProcessClass(CLSID_PropertySetter, &CreateThroughMaker<IPropertySetter, &CPropertySetter::Create>);
    RegisterProcessClass(CLSID_RenderEngine, &CreateThroughMaker<IRenderEngine, &CRenderEngine::Create>);
    dxt::RegisterBuiltinTransforms();
    // The render engine builds its front end in a filter graph of the media layer.
    dshow::RegisterBuiltinClasses();
  });
}

}  // namespace vs::des
