/*
 * Asks for a power-off through an installed handler, or by running systemctl when none is set.
 */
#include "ui/shell/power_off.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {
PowerOffHandler& Handler() {
  static PowerOffHandler handler;
  return handler;
}

bool SystemPowerOff() {
  char program[] = "systemctl";
  char verb[] = "poweroff";
  char* argv[] = {program, verb, nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  // Waits for systemctl to end; a signal or a non-zero exit code counts as failure.
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}  // namespace

void SetPowerOffHandler(PowerOffHandler handler) { Handler() = std::move(handler); }

bool RequestPowerOff() { return Handler() ? Handler()() : SystemPowerOff(); }
