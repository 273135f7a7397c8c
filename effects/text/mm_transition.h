// MMTransition: the caption effect made into a transition between two
// inputs. Its renderer ("Simple3D") draws the inputs as a scene that
// cross-fades from A to B over the transition's progress, and the caption of
// `Type` over it; the properties are the caption effect's.
#pragma once
#include "text/mm_effect.h"

class CMMTransition : public CMMEffect {
 public:
  HRESULT FinalConstruct() override;
};
