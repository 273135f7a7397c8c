// Runs a piece of work in a forked child under a time limit and, outside
// sanitizer builds, a limit on the memory it may map. Tests use it for code
// that, when faulty, would hang or take all the machine's memory: the fault
// then shows as a failed test within seconds.
#pragma once
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <functional>

namespace vs {

inline constexpr int kChildTimedOut = 128 + SIGALRM;
inline constexpr int kChildThrew = 125;

// The child's exit status (work's result), or 128 + the signal that ended
// it (kChildTimedOut after `seconds`); kChildThrew when work throws. extra_bytes, when not 0, is how much
// memory the child may map beyond what it has at the start.
inline int RunInBoundedChild(const std::function<int()>& work, unsigned seconds, std::size_t extra_bytes = 0) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // Sanitizers reserve vast address ranges up front; there the time limit
    // alone stands.
    if (extra_bytes > 0) {
      unsigned long pages = 0;
      if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
        std::fclose(statm);
      }
      const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + extra_bytes;
      const rlimit bound{limit, limit};
      ::setrlimit(RLIMIT_AS, &bound);
    }
#endif
    ::alarm(seconds);
    // Nothing may leave the child but its status: an exception would reach
    // the parent's test framework, running on in the child.
    int result = kChildThrew;
    try {
      result = work();
    } catch (...) {
    }
    ::_exit(result);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vs
