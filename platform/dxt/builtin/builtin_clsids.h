// The effects and transitions built into the layer: their class identities
// (in the contract, since the editor and the engine name them too) and
// their registration.
#pragma once
#include "contract/builtin_transforms.h"

namespace vs::dxt {

// Registers every built-in class for creation by CLSID (once per process).
void RegisterBuiltinTransforms();

}  // namespace vs::dxt
