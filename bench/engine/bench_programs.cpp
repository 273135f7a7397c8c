/*
 * Starts outside programs for the benchmarks and times them, probes the media files they write,
 * and judges from Linux's /proc counters whether the machine was quiet enough for the figures to
 * count. The busy check keeps its last sample between calls, so each answer covers the interval
 * since the one before. Failures come back as values (false, "unknown", a negative number, an
 * unset ok) rather than as exceptions raised here.
 */
#include "bench_programs.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "base/run_program.h"

namespace vs::bench {

TimedRun RunTimed(const std::vector<std::string>& argv) {
  TimedRun run;
  const auto start = Clock::now();
  ProgramResult result = RunProgram(argv);
  // Read straight after the program returns, so that handling its output is not timed. A failed
  // run still gets its time and output, and only ok tells it apart.
  run.seconds = SecondsSince(start);
  run.ok = result.exit_code == 0;
  run.output = std::move(result.output);
  return run;
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // An empty entry, as in "/bin::/usr/bin", conventionally means the current folder; it is
    // skipped here.
    if (folder.empty()) continue;
    if (::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string LoadAverage() {
  std::FILE* file = std::fopen("/proc/loadavg", "r");
  if (!file) return "unknown";
  char text[32] = {};
  const int read = std::fscanf(file, "%31s", text);
  std::fclose(file);
  return read == 1 ? text : "unknown";
}

namespace {
// CPU seconds the whole machine has spent busy since boot (/proc/stat's
// first line: every state but idle and I/O wait); negative when unreadable.
double MachineBusySeconds() {
  std::FILE* file = std::fopen("/proc/stat", "r");
  if (!file) return -1;
  unsigned long long user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
  const int read = std::fscanf(file, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &user, &nice, &system, &idle, &iowait,
                               &irq, &softirq, &steal);
  std::fclose(file);
  // Seven values suffice: steal is the eighth, and stays 0 when the line lacks it.
  if (read < 7) return -1;
  // The counters are in clock ticks: at 100 ticks a second, 250 ticks are 2.5 s. Idle and iowait
  // are read only to reach the columns after them.
  return double(user + nice + system + irq + softirq + steal) / double(::sysconf(_SC_CLK_TCK));
}

double Seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

// CPU seconds (user + system) of this process and of the children it has
// waited for: the benchmark's own work, its sides included.
double OwnCpuSeconds() {
  rusage self{}, children{};
  ::getrusage(RUSAGE_SELF, &self);
  ::getrusage(RUSAGE_CHILDREN, &children);
  return Seconds(self.ru_utime) + Seconds(self.ru_stime) + Seconds(children.ru_utime) + Seconds(children.ru_stime);
}

// Readings taken together, so that differences between two samples cover the same interval.
struct BusySample {
  Clock::time_point when;
  double machine = 0, own = 0;
};
BusySample TakeBusySample() { return {Clock::now(), MachineBusySeconds(), OwnCpuSeconds()}; }
}  // namespace

// Subtracts this benchmark's CPU time from the machine's over the same interval. If the machine
// was busy for 6 s and the benchmark for 4 s within 2 s of wall time, other work kept (6 - 4) / 2
// = 1 core busy.
double OtherWorkCores(double first_sample_seconds) {
  static BusySample last{};
  static bool have_last = false;
  if (!have_last) {
    last = TakeBusySample();
    have_last = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(first_sample_seconds));
  }
  const BusySample now = TakeBusySample();
  const double wall = std::chrono::duration<double>(now.when - last.when).count();
  const bool readable = now.machine >= 0 && last.machine >= 0 && wall > 0;
  const double others = readable ? ((now.machine - last.machine) - (now.own - last.own)) / wall : -1;
  // Stored even when unreadable, so the next interval starts here in either case.
  last = now;
  // The two CPU times come from separate counters, so their difference can dip below zero; it is
  // raised to 0 because negative means unreadable.
  return readable ? std::max(others, 0.0) : -1;
}

void WarnWhenBusy() {
  const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
  const double others = OtherWorkCores();
  if (others < 0) {
    // No busy time to read: the load average, which counts this benchmark's own processes too.
    const double load = std::atof(LoadAverage().c_str());
    if (load > cores / 4.0)
      std::printf("WARNING: the machine is busy (load average %.2f on %ld cores): the figures below cannot be trusted\n",
                  load, cores);
    return;
  }
  // Dividing by 4.0 keeps the fraction: with 6 cores the limit is 1.5, not 1.
  if (others > cores / 4.0)
    std::printf("WARNING: the machine is busy: other work kept %.2f of its %ld cores busy since the last look (this "
                "benchmark's own processes left out): the figures cannot be trusted\n",
                others, cores);
}

int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return CPU_COUNT(&set);
}

namespace {
// The value of `key=` in ffprobe's flat "key=value" lines, or "".
std::string Field(const std::string& text, const std::string& key) {
  std::stringstream lines(text);
  std::string line;
  // Matching the "=" as well keeps "duration" from matching a line such as "duration_ts=...".
  while (std::getline(lines, line))
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return "";
}
}  // namespace

// The streams and the container are queried separately because all three report a "duration" key,
// and Field returns the first match.
ProbedFile Probe(const std::string& path) {
  ProbedFile file;
  ProgramResult video =
      RunProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                  "stream=codec_name,width,height,avg_frame_rate,nb_frames,duration", "-of", "default=nw=1", path});
  ProgramResult audio = RunProgram({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                                    "stream=codec_name,nb_frames,duration", "-of", "default=nw=1", path});
  ProgramResult format =
      RunProgram({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "default=nw=1", path});
  if (video.exit_code != 0 || audio.exit_code != 0 || format.exit_code != 0) return file;
  file.video_codec = Field(video.output, "codec_name");
  file.audio_codec = Field(audio.output, "codec_name");
  file.frame_rate = Field(video.output, "avg_frame_rate");
  // A missing field is "", which atoi and atof turn into 0, so a file without sound has 0 audio
  // frames and still counts as ok.
  file.width = std::atoi(Field(video.output, "width").c_str());
  file.height = std::atoi(Field(video.output, "height").c_str());
  file.duration = std::atof(Field(format.output, "duration").c_str());
  file.video_frames = std::atol(Field(video.output, "nb_frames").c_str());
  file.video_duration = std::atof(Field(video.output, "duration").c_str());
  file.audio_frames = std::atol(Field(audio.output, "nb_frames").c_str());
  file.audio_duration = std::atof(Field(audio.output, "duration").c_str());
  file.ok = true;
  return file;
}

std::string ProbedFile::Describe() const {
  if (!ok) return "unreadable";
  char text[300];
  std::snprintf(text, sizeof text, "%.2f s, %dx%d, %s+%s, %s fps; picture %ld frames, %.3f s; sound %ld frames, %.3f s",
                duration, width, height, video_codec.empty() ? "no video" : video_codec.c_str(),
                audio_codec.empty() ? "no audio" : audio_codec.c_str(), frame_rate.c_str(), video_frames,
                video_duration, audio_frames, audio_duration);
  return text;
}

}  // namespace vs::bench
