// The MOV/MP4 source filter of the stand-in components, under the identity
// that the registry entries for the QuickTime family of extensions (.mov,
// .qt, .3gp, .mp4, .k3g, .skm) name as their source filter.
#pragma once
#include "com/guid.h"

constexpr CLSID CLSID_MovMp4Source = MakeGuid("{A1D7B242-1D47-4578-A125-62BB3DA073DB}");
