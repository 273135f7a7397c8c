// Runs a shell command for a test under Xvfb (ffmpeg, ffprobe, a helper
// program) and reads what it printed.
#pragma once
#include <string>

namespace xvfb_user {

// True when the command ended with 0; its standard output goes to `out`.
bool RunCommand(const std::string& command, std::string* out = nullptr);

}  // namespace xvfb_user
