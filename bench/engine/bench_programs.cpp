#include "bench_programs.h"

#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "base/run_program.h"

namespace vs::bench {

TimedRun RunTimed(const std::vector<std::string>& argv) {
  TimedRun run;
  const auto start = Clock::now();
  ProgramResult result = RunProgram(argv);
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

void WarnWhenBusy() {
  const double load = std::atof(LoadAverage().c_str());
  const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
  if (load > cores / 4.0)
    std::printf("WARNING: the machine is busy (load average %.2f on %ld cores): the figures below cannot be trusted\n",
                load, cores);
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
  while (std::getline(lines, line))
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return "";
}
}  // namespace

ProbedFile Probe(const std::string& path) {
  ProbedFile file;
  ProgramResult video = RunProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                    "stream=codec_name,width,height,avg_frame_rate", "-of", "default=nw=1", path});
  ProgramResult audio = RunProgram(
      {"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries", "stream=codec_name", "-of", "default=nw=1", path});
  ProgramResult format =
      RunProgram({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "default=nw=1", path});
  if (video.exit_code != 0 || audio.exit_code != 0 || format.exit_code != 0) return file;
  file.video_codec = Field(video.output, "codec_name");
  file.audio_codec = Field(audio.output, "codec_name");
  file.frame_rate = Field(video.output, "avg_frame_rate");
  file.width = std::atoi(Field(video.output, "width").c_str());
  file.height = std::atoi(Field(video.output, "height").c_str());
  file.duration = std::atof(Field(format.output, "duration").c_str());
  file.ok = true;
  return file;
}

std::string ProbedFile::Describe() const {
  if (!ok) return "unreadable";
  char text[200];
  std::snprintf(text, sizeof text, "%.2f s, %dx%d, %s+%s, %s fps", duration, width, height,
                video_codec.empty() ? "no video" : video_codec.c_str(), audio_codec.empty() ? "no audio" : audio_codec.c_str(),
                frame_rate.c_str());
  return text;
}

}  // namespace vs::bench
