// The desktop's save chooser for one output file: one format's filter, the
// proposed name, a question before overwriting. The program's working
// folder stays where it was, whatever the chooser does to it.
#pragma once
#include <string>

#include "base/types.h"

// The chosen path, with ".<extension>" added when the user typed no
// extension; empty when the user cancelled.
std::string ChooseOutputFile(HWND owner, const std::string& proposed_name, const std::string& extension);
