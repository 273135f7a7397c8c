/*
 * Runs curl as a child process, times it, and turns the best times into a printed verdict.
 * Argument lists are built or altered first, then passed to TimeCurl, which wraps RunCurl with a
 * steady clock. Nothing is kept between calls, so callers collect the times themselves and hand
 * them to PrintRatio at the end.
 */
#include "upload_bench_support.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "bench/bench_support.h"

// Declared at global scope, since inside the namespace it would name a different variable.
extern char** environ;

namespace upload_bench {

int RunCurl(const std::vector<std::string>& arguments) {
  // Borrows the strings' own memory, so arguments must outlive the spawn; the list must end with a
  // null pointer.
  std::vector<char*> argv;
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit code and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> FirstPortalCurl(const std::string& file, const std::string& address) {
  return {"curl",    "-s", "-o",        "/dev/null", "-H",
          "Expect:", "-F", "id=tester", "-F",        "InputFile=@" + file + ";type=video/mp4",
          address};
}

double TimeCurl(const std::vector<std::string>& arguments) {
  const auto started = std::chrono::steady_clock::now();
  const int exit_code = RunCurl(arguments);
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (exit_code != 0) {
    std::fprintf(stderr, "curl failed (%d)\n", exit_code);
    return -1;
  }
  return took;
}

std::vector<std::string> WithFilePart(std::vector<std::string> arguments, const std::string& file,
                                      const std::string& empty) {
  // In "video=@/tmp/a.mp4;type=video/mp4" the match is at 6; replacing from 7 keeps the "@" and
  // the type.
  for (auto& argument : arguments)
    if (auto at = argument.find("@" + file); at != std::string::npos) argument.replace(at + 1, file.size(), empty);
  return arguments;
}

void PrintRatio(const char* ours_name, double ours, double curl, double curl_startup, double goal) {
  double load = vs::bench::OneMinuteLoad();
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // The floor keeps the division valid when start-up took as long as the whole run. With 0.55 s,
  // 0.55 s and 0.05 s, the ratios are 1.00 and 1.10.
  const double curl_bytes = std::max(curl - curl_startup, 1e-6);
  std::printf("  curl's start-up (the same form with an empty file): best %.3f s\n", curl_startup);
  std::printf("  ratio %s/curl: %.2f; against curl less its start-up (%.3f s): %.2f (goal: <= %.2f, %s)\n", ours_name,
              ours / curl, curl_bytes, ours / curl_bytes, goal, ours / curl_bytes <= goal ? "met" : "missed");
  std::printf("  load average: %.2f on %u cores\n", load, cores);
  // On 8 cores the warning appears above a load of 6.
  if (load > cores * 0.75)
    std::printf("  the machine was busy: the ratio is not to be trusted, run again when it is idle\n");
}

}  // namespace upload_bench
