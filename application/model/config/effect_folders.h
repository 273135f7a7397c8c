// The folders of the installed effects below the program folder, by category
// code (major x 10000 + minor x 100, plus 1 for the category's data folder).
#pragma once
#include <string>

// The folder (ending in "/") for a code; empty for a code without a folder.
std::string EffectFolderPath(const std::string& programFolder, int code);
