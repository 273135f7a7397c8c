// The MOV/MP4 source that the transcoders name for the QuickTime family of
// extensions (.mov, .qt, .3gp, .mp4, .k3g, .skm). The media graph's FFmpeg
// source reads all of them by content, so this class is that source under the
// identity the registry entries name.
#pragma once
#include "com/unknown.h"

constexpr CLSID CLSID_MovMp4Source = MakeGuid("{A1D7B242-1D47-4578-A125-62BB3DA073DB}");

namespace vs::components {
HRESULT CreateMovMp4Source(IUnknown* outer, REFIID iid, void** object);
}
