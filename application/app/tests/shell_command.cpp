/*
 * Drains a shell command's standard output through a pipe before pclose collects the exit status
 * that decides the result.
 */
#include "shell_command.h"

#include <cstdio>

namespace xvfb_user {

bool RunCommand(const std::string& command, std::string* out) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char buffer[4096];
  std::string text;
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  if (out) *out = text;
  return pclose(pipe) == 0;
}

}  // namespace xvfb_user
