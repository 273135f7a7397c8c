// Running the comparison programs (ffmpeg, melt, ffprobe) for the engine
// benchmarks: argument vectors, never a shell, and wall-clock timing.
#pragma once
#include <chrono>
#include <string>
#include <vector>

namespace vs::bench {

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct TimedRun {
  bool ok = false;
  double seconds = 0;
  std::string output;  // what the program wrote, for the failure message
};

TimedRun RunTimed(const std::vector<std::string>& argv);

// True when `program` names an executable file in one of the PATH folders.
bool OnPath(const std::string& program);

// The 1-minute load average (from /proc/loadavg), so a reader can tell a
// busy machine from a slow program; "unknown" when unreadable.
std::string LoadAverage();

// The cores that work other than this benchmark's kept busy, on average,
// since the previous call: the machine's busy CPU time (/proc/stat) less
// the CPU time of this process and of the children it has waited for (the
// sides it ran), over the wall time between. The first call samples for
// `first_sample_seconds`. Negative when the machine's time is unreadable.
double OtherWorkCores(double first_sample_seconds = 1.0);

// Prints a warning when work other than this benchmark's kept more than a
// quarter of the machine's cores busy since the last look (see
// OtherWorkCores): a busy machine slows the sides of a comparison unevenly,
// so its ratios cannot be trusted. The benchmark's own processes (a side
// running on every core it is pinned to) are not what the warning means.
void WarnWhenBusy();

// The cores this process may run on (its affinity mask, which taskset narrows).
int UsableCores();

// What ffprobe reports about a written file.
struct ProbedFile {
  bool ok = false;
  double duration = 0;
  int width = 0, height = 0;
  std::string video_codec, audio_codec, frame_rate;
  // Each stream's own frame count and duration.
  long video_frames = 0, audio_frames = 0;
  double video_duration = 0, audio_duration = 0;
  std::string Describe() const;
};

ProbedFile Probe(const std::string& path);

}  // namespace vs::bench
