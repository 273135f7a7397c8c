// Class objects for classes served from inside the process: one factory per
// CLSID, each calling a plain creation function. Used by the editing
// services and the built-in transforms to register themselves by CLSID.
#pragma once
#include "com/creation.h"

namespace vs {

// Makes a new object with one reference in *out.
using BuiltinCreateFn = HRESULT (*)(IUnknown** out);

// Registers `create` as the class object of `clsid` (no aggregation).
// Registering the same CLSID again replaces the earlier entry.
void RegisterBuiltinFactory(REFCLSID clsid, BuiltinCreateFn create);

}  // namespace vs
