// A shell command of a test (ffmpeg, ffprobe), its output kept.
#pragma once
#include <cstdio>
#include <string>

namespace xvfb_user {

// Runs the command through the shell; true when it ended with 0. What it
// wrote to its standard output goes to *out when given.
inline bool RunShell(const std::string& command, std::string* out = nullptr) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char buffer[4096];
  std::string text;
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  if (out) *out = text;
  return pclose(pipe) == 0;
}

}  // namespace xvfb_user
