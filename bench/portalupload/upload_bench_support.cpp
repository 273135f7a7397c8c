#include "upload_bench_support.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "bench/bench_support.h"

extern char** environ;

namespace upload_bench {

int RunCurl(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void PrintRatio(const char* ours_name, double ours, double curl, double goal) {
  double load = vs::bench::OneMinuteLoad();
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  std::printf("  ratio %s/curl: %.2f (goal: <= %.2f)\n", ours_name, ours / curl, goal);
  std::printf("  load average: %.2f on %u cores\n", load, cores);
  if (load > cores * 0.75)
    std::printf("  the machine was busy: the ratio is not to be trusted, run again when it is idle\n");
}

}  // namespace upload_bench
