// What every benchmark program needs: a command line that answers --help,
// and temporary folders that are removed also when the run is interrupted.
#pragma once
#include <cstddef>
#include <ratio>
#include <string>
#include <vector>

#include "base/temp_folder.h"

namespace vs::bench {

// The operands of the command line. -h or --help prints the usage and ends
// the program (status 0); an unknown option or more than max_operands
// operands prints it to stderr and ends the program (status 2), so that no
// option is ever taken for a folder or a number.
std::vector<std::string> Operands(int argc, char** argv, const char* usage, std::size_t max_operands);

// Mean, median and worst of a set of times (not empty).
struct Times {
  double mean, median, worst;
};
Times Summarise(std::vector<double> times);
// The one-minute load average, -1 when unknown.
double OneMinuteLoad();

// This process's resident memory in KiB: now, and at its peak since it
// started or since the last ResetPeakMemory; -1 when unknown.
long ResidentKb();
long PeakResidentKb();
// Starts the peak afresh from what the process holds now.
void ResetPeakMemory();

// Wall time of one call, in milliseconds.
template <class F>
double Milliseconds(F&& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A private temporary folder (a vs::TempFolder: under TMPDIR, else /tmp,
// removed with all it holds when the object goes away) that is also removed
// when the program is stopped by SIGINT, SIGTERM or SIGHUP: the signal removes
// every live folder, then ends the program as the signal would have.
class ScratchFolder : public TempFolder {
 public:
  explicit ScratchFolder(const std::string& prefix);
  ~ScratchFolder();

 private:
  int slot_ = -1;
};

}  // namespace vs::bench
