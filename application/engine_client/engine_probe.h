// Whether the media engine can be made: its media-analysis class is created
// by ProgID through the component model and asked for its interface, then
// released. The editor's other engine work goes through the engine client;
// this check needs nothing but the class.
#pragma once
#include "com/hresult.h"

// S_OK when the class was made and answered its interface; else the first
// failing step's result (CO_E_CLASSSTRING when the ProgID is unknown,
// REGDB_E_CLASSNOTREG or a loader error when the server cannot be loaded).
HRESULT ProbeMediaEngine();
