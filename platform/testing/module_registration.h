// Tests that create classes of the program's component modules register them
// with the registration tool into the registry VISTREL_REGISTRY names (a
// test's own temporary one). Header-only: the program folder comes from the
// test's own VISTREL_PROGRAM_DIR.
#pragma once
#include <string>

#include "base/run_program.h"

namespace vs::testing {

// True when vsregister registered the module (a file name in the program
// folder, such as "Glyphora.so").
inline bool RegisterProgramModule(const std::string& module) {
  const std::string folder = VISTREL_PROGRAM_DIR;
  return RunProgram({folder + "/vsregister", folder + "/" + module}).exit_code == 0;
}

}  // namespace vs::testing
