/*
 * Reads a benchmark's command line, sums up its times, reads load and memory figures from the
 * system, and keeps scratch folders from outliving an interrupted run. A ScratchFolder copies its
 * path into a fixed slot and then raises the slot's flag; the first one to get a slot also
 * installs the signal handlers. On SIGINT, SIGTERM or SIGHUP the handler walks the flagged slots,
 * empties and removes each folder with plain system calls, and raises the signal again. The path
 * must be in place before the flag, because the handler reads both without a lock.
 */
#include "bench_support.h"

#include <algorithm>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <mutex>

namespace vs::bench {

// Options are judged as they come and the operands counted only after the loop, so a --help behind
// too many operands still prints the usage with status 0. The usage text must bring its own
// newline.
std::vector<std::string> Operands(int argc, char** argv, const char* usage, std::size_t max_operands) {
  std::vector<std::string> operands;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::printf("usage: %s %s", argv[0], usage);
      std::exit(0);
    }
    // A lone "-" passes as an operand, while a negative number such as "-5" is refused as an
    // option.
    if (arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "%s: unknown option %s\nusage: %s %s", argv[0], arg.c_str(), argv[0], usage);
      std::exit(2);
    }
    operands.push_back(arg);
  }
  if (operands.size() > max_operands) {
    std::fprintf(stderr, "%s: too many operands\nusage: %s %s", argv[0], argv[0], usage);
    std::exit(2);
  }
  return operands;
}

namespace {

// The live folders, readable from a signal handler: fixed slots, each taken
// by one folder and freed when it goes.
constexpr int kSlots = 8;
char g_paths[kSlots][PATH_MAX];
std::atomic<bool> g_used[kSlots];
// Keeps two threads from claiming the same slot. The handler must not take it: the thread it
// interrupted may hold it.
std::mutex g_slots_mutex;

// Empties a folder with calls that are safe in a signal handler (no memory is
// allocated, no lock taken). Removing entries while listing may hide others,
// so it lists again until nothing is left.
void EmptyFolder(int folder, int depth) {
  // Records are read in place, hence the alignment. Each level of nesting puts another 4 KiB
  // buffer on the stack, which the depth limit of 16 bounds.
  alignas(8) char buffer[4096];
  bool removed = true;
  // A pass that removes nothing ends the loop, so an entry that cannot be deleted does not keep it
  // running.
  while (removed) {
    removed = false;
    ::lseek(folder, 0, SEEK_SET);
    for (;;) {
      long n = ::syscall(SYS_getdents64, folder, buffer, sizeof buffer);
      if (n <= 0) break;
      for (long at = 0; at < n;) {
        auto* entry = reinterpret_cast<dirent64*>(buffer + at);
        at += entry->d_reclen;
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        if (::unlinkat(folder, name, 0) == 0) {
          removed = true;
          continue;
        }
        // EISDIR is how Linux's unlinkat reports a directory when AT_REMOVEDIR is not given.
        if (errno != EISDIR || depth >= 16) continue;
        int inner = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner < 0) continue;
        EmptyFolder(inner, depth + 1);
        ::close(inner);
        if (::unlinkat(folder, name, AT_REMOVEDIR) == 0) removed = true;
      }
    }
  }
}

void RemoveNow(const char* path) {
  int folder = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return;
  EmptyFolder(folder, 0);
  ::close(folder);
  ::rmdir(path);
}

// The signal stays blocked while its handler runs, so the raise takes effect only once this
// function returns.
void OnStop(int signal) {
  const int saved = errno;
  for (int i = 0; i < kSlots; ++i)
    if (g_used[i].load()) RemoveNow(g_paths[i]);
  errno = saved;
  // End as the signal would have, so the caller sees how the run ended.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void InstallHandlersOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    // Blocking all three keeps a second stop signal from interrupting the removal on the same
    // thread.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, signal);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
  });
}

}  // namespace

ScratchFolder::ScratchFolder(const std::string& prefix) : TempFolder(prefix) {
  // A path of PATH_MAX - 1 characters still fits its slot with the terminator.
  if (!Valid() || Path().size() >= PATH_MAX) return;
  std::lock_guard lock(g_slots_mutex);
  for (int i = 0; i < kSlots && slot_ < 0; ++i) {
    if (g_used[i].load()) continue;
    std::memcpy(g_paths[i], Path().c_str(), Path().size() + 1);
    g_used[i].store(true);
    slot_ = i;
  }
  if (slot_ < 0) {
    std::fprintf(stderr, "warning: more than %d scratch folders; %s stays if the run is interrupted\n", kSlots,
                 Path().c_str());
    return;
  }
  InstallHandlersOnce();
}

// TempFolder's destructor runs after this body, so the slot is given up first and the folder
// removed next.
ScratchFolder::~ScratchFolder() {
  if (slot_ < 0) return;
  std::lock_guard lock(g_slots_mutex);
  g_used[slot_].store(false);
}

// An even count takes the upper middle value: 1, 2, 3, 10 gives mean 4, median 3, worst 10.
Times Summarise(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  double sum = 0;
  for (double t : times) sum += t;
  return Times{sum / static_cast<double>(times.size()), times[times.size() / 2], times.back()};
}

double OneMinuteLoad() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

namespace {
// A field of /proc/self/status in KiB (VmRSS resident now, VmHWM its peak).
long StatusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    // The key is compared with its colon, as the callers pass it.
    if (key == field) return status >> value ? value : -1;
    status.ignore(1 << 10, '\n');
  }
  return -1;
}
}  // namespace

long ResidentKb() { return StatusKb("VmRSS:"); }
long PeakResidentKb() { return StatusKb("VmHWM:"); }
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace vs::bench
