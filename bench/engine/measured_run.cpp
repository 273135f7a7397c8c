/*
 * Runs a command through a second copy of the running program, so that wall time, CPU time and
 * peak memory are taken for that command alone. RunMeasured starts the copy with kMode, the limit
 * and the command; there MeasureChildMain forks, executes the command, polls until it ends and
 * prints a kReport line. RunMeasured then splits that line off the captured output. The program's
 * main must therefore call MeasureChildMain early and carry on only when it returns -1.
 */
#include "measured_run.h"

#include <limits.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "base/run_program.h"

namespace vs::bench {
namespace {
constexpr const char* kMode = "--measure-child";
// The leading newline keeps the report on its own line when the command's output ends without one.
constexpr const char* kReport = "\n@@measured ";
constexpr double kGraceSeconds = 5;  // after SIGTERM at the limit, before SIGKILL
}  // namespace

std::string OwnProgramPath() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, std::size_t(n)) : "";
}

MeasuredRun RunMeasured(const std::vector<std::string>& argv, double limit_seconds) {
  MeasuredRun run;
  std::vector<std::string> launcher{OwnProgramPath(), kMode, std::to_string(limit_seconds)};
  launcher.insert(launcher.end(), argv.begin(), argv.end());
  ProgramResult result = RunProgram(launcher);
  // Searches from the end because the command's own output may contain the marker too.
  const auto at = result.output.rfind(kReport);
  if (at == std::string::npos) {
    run.output = "the launcher gave no report: " + result.output;
    return run;
  }
  int timed_out = 0;
  std::sscanf(result.output.c_str() + at + std::strlen(kReport), "seconds=%lf cpu=%lf peak_kb=%ld timed_out=%d",
              &run.seconds, &run.cpu_seconds, &run.peak_kb, &timed_out);
  run.timed_out = timed_out != 0;
  run.output = result.output.substr(0, at);
  if (run.timed_out) run.output += "\nstopped at the time limit of " + std::to_string(int(limit_seconds)) + " s";
  // A command that exits with 0 after SIGTERM still counts as failed.
  run.ok = result.exit_code == 0 && !run.timed_out;
  return run;
}

int MeasureChildMain(int argc, char** argv) {
  if (argc < 4 || std::strcmp(argv[1], kMode) != 0) return -1;
  const double limit = std::atof(argv[2]);
  std::fflush(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) return 127;
  if (pid == 0) {
    ::execvp(argv[3], argv + 3);
    std::fprintf(stderr, "cannot start %s: %s\n", argv[3], std::strerror(errno));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  bool timed_out = false;
  double stopped_at = 0;
  for (;;) {
    const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return 127;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // With a limit of 10, SIGTERM goes out once just after 10 s, then SIGKILL just after 15 s,
    // repeated at each poll until wait4 reaps the process.
    if (!timed_out && seconds > limit) {
      timed_out = true;
      stopped_at = seconds;
      ::kill(pid, SIGTERM);
    } else if (timed_out && seconds > stopped_at + kGraceSeconds) {
      ::kill(pid, SIGKILL);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto cpu = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  std::printf("%sseconds=%.3f cpu=%.3f peak_kb=%ld timed_out=%d\n", kReport, seconds,
              cpu(usage.ru_utime) + cpu(usage.ru_stime), usage.ru_maxrss, timed_out ? 1 : 0);
  // A command ended by a signal has no exit code, so it yields 128.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

}  // namespace vs::bench
