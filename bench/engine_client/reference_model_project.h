// The engine benchmarks' reference composition (three clips, two
// crossfades, a caption) laid into the open project with the model's own
// operations, as the editor's user would make it.
#pragma once
#include <string>
#include <vector>

#include "effects/define_effect.h"

// Replaces the clip manager's project; false when the model refused a clip.
bool MakeReferenceModelProject(const std::vector<std::string>& files, CDefineEffect& effects);
