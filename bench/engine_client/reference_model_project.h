// The engine benchmarks' reference composition (three clips, two
// crossfades, a caption) laid into the open project with the model's own
// operations, as the editor's user would make it.
#pragma once
#include <string>
#include <vector>

#include "../engine/editor_client.h"
#include "clips/general_manager.h"
#include "config/app_config.h"
#include "effects/define_effect.h"

// What the export benchmarks set up before they make anything: the engine
// registered into a private registry (and checked to start), the default
// configuration without a logo (the comparisons have none), the effect
// library and the project's clip manager.
struct EditorBenchSession {
  vs::bench::EditorClient engine;
  CAppConfig config;
  CDefineEffect effects;
  CClipGeneralManager clips;  // the project the model operations fill
  // False, with the reason printed, when the engine does not start.
  bool Start();
};

// Replaces the clip manager's project; false when the model refused a clip.
bool MakeReferenceModelProject(const std::vector<std::string>& files, CDefineEffect& effects);
