// Properties of the picture-in-picture compositor, the key and the SMPTE wipe.
#pragma once
#include "contract/builtin_transforms.h"
#include "timeline/property_setter_base.h"
#include "timeline/timeline_model.h"

namespace vidrune {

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
