/*
 * Creates an empty profile of the given version for the caller.
 */
#pragma once
#include "wmf/wm_interfaces.h"

namespace vs::wmf {
HRESULT CreateProfile(WMT_VERSION version, IWMProfile** profile);
}
