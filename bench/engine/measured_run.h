// Running a comparison side as a process of its own, so that its own peak
// memory can be read. Linux carries a process's high-water mark of resident
// memory across fork and exec, so a program started straight from a large
// benchmark process reports the benchmark's peak as its own. The side is
// therefore started by a fresh, small launcher (this benchmark program
// started again in its measuring mode), which times it, stops it at a time
// limit, and reads its peak from wait4().
#pragma once
#include <string>
#include <vector>

namespace vs::bench {

struct MeasuredRun {
  bool ok = false;         // started, exited with status 0, within the limit
  bool timed_out = false;  // stopped at the limit
  double seconds = 0;      // start to exit, as the launcher saw it
  double cpu_seconds = 0;  // user + system time of the side and the programs it waited for
  long peak_kb = -1;       // the side's own peak resident memory (KiB), -1 when unknown
  std::string output;      // what the side wrote (stdout and stderr)
};

MeasuredRun RunMeasured(const std::vector<std::string>& argv, double limit_seconds);

// This program's own file, to start it again in another mode.
std::string OwnProgramPath();

// The launcher: when argv[1] is "--measure-child", runs argv[3..] and returns
// main's exit status; otherwise -1 (not this mode).
int MeasureChildMain(int argc, char** argv);

}  // namespace vs::bench
