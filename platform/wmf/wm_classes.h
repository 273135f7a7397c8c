// Makes the Windows Media classes creatable by class identifier in this
// process: the ASF writer and the language look-up. Idempotent.
#pragma once

namespace vs::wmf {
void RegisterWindowsMediaClasses();
}
