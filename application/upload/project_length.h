// How long the open project plays, as the upload length limits measure it:
// the later end of the last main clip and of the last music clip. Overlays
// and captions do not count.
#pragma once
#include <cstdint>

class CClipGeneralManager;

// Milliseconds; 0 for an empty project.
std::int64_t UploadProjectLength(const CClipGeneralManager& clips);
bool HasMainClips(const CClipGeneralManager& clips);
