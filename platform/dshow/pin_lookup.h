// Finding a filter's pins by direction, as graph building needs them.
#pragma once
#include "com/ptr.h"
#include "dshow/interfaces.h"

namespace vs::dshow {

// The filter's first pin of that direction, in enumeration order; null when
// it has none.
ComPtr<IPin> FirstPin(IBaseFilter* filter, PIN_DIRECTION direction);

}  // namespace vs::dshow
