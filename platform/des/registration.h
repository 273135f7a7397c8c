// Makes the editing-services classes creatable by CLSID.
#pragma once

namespace vs::des {

// Registers the timeline, the property setter, the render engine, the
// built-in effects and transitions and the media graph's classes (once per
// process; later calls do nothing).
void RegisterEditingServicesClasses();

}  // namespace vs::des
