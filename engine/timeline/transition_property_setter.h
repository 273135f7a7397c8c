// Properties of the picture-in-picture compositor, the key and the SMPTE wipe.
#pragma once
#include "timeline/property_setter_base.h"
#include "timeline/timeline_model.h"

namespace vidrune {

constexpr CLSID CLSID_DxtCompositor = MakeGuid("{BB44391D-6ABD-422F-9E2E-385C9DFF51FC}");
constexpr CLSID CLSID_DxtKey = MakeGuid("{C5B19592-145E-11D3-9F04-006008039E37}");
constexpr CLSID CLSID_DxtJpeg = MakeGuid("{DE75D012-7A65-11D2-8CEA-00A0C9441E20}");

class CTransitionPropertySetter : public CPropertySetterBase {
 public:
  // Rectangles are {left, top, right, bottom, width, height} in output pixels.
  int32_t SetCompositorProps(IAMTimelineObj* object, const RectSix& source, const RectSix& dest);
  int32_t SetKeyProps(IAMTimelineObj* object);
  int32_t SetWipeProps(IAMTimelineObj* object, LONG mask_number, LONG border_softness, LONG border_width);
  // The properties for a transition record by its class: 1 always (a class
  // without properties gets none).
  int32_t SetPropsFor(IAMTimelineObj* object, const TransitionRecord& record);
};

}  // namespace vidrune
