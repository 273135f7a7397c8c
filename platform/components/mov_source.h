// The MOV/MP4 source that the transcoders name for the QuickTime family of
// extensions (.mov, .qt, .3gp, .mp4, .k3g, .skm). The media graph's FFmpeg
// source reads all of them by content, so this class is that source under the
// identity the registry entries name.
#pragma once
#include "com/unknown.h"
#include "contract/mov_source.h"

namespace vs::components {
HRESULT CreateMovMp4Source(IUnknown* outer, REFIID iid, void** object);
}
