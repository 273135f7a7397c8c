// A benchmark's command line and its temporary folders, in child processes
// (both may end the program on purpose).
#include "bench/bench_support.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

namespace {

// A child that exits leaves signal at 0; one killed by a signal leaves exit_code at -1.
struct Ended {
  int exit_code = -1;
  int signal = 0;
  std::string output;
};

// Runs body in a child process with stdout and stderr into a pipe; the child
// writes what it wants the parent to know and ends.
template <class Body>
Ended InChild(Body body, const std::function<void(pid_t, int)>& while_running = {}) {
  int out[2];
  EXPECT_EQ(::pipe(out), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(out[1], STDERR_FILENO);
    body();
    // _exit does not flush stdio, so buffered output would be lost without this. _exit is used so
    // that the child does not run the exit handlers it inherited from the test program.
    std::fflush(nullptr);
    ::_exit(0);
  }
  ::close(out[1]);
  // Runs before the output is collected, so whatever it reads from the pipe is missing from
  // ended.output.
  if (while_running) while_running(pid, out[0]);
  Ended ended;
  char buffer[512];
  // Reading ends when the last write end closes. The parent has closed its own copy, so that
  // happens once the child is gone. Waiting for the child only afterwards keeps it from blocking
  // on a full pipe.
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) ended.output.append(buffer, n);
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) ended.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
  return ended;
}

// Each case runs in a child because Operands may call exit. The "operands:" line appears only if
// Operands returned, which tells an accepted command line from a --help that also ends with status
// 0.
TEST(BenchCommandLine, HelpPrintsTheUsageAndOptionsAreNeverOperands) {
  struct Case {
    std::vector<const char*> args;
    int exit_code;
    const char* printed;
  } cases[] = {
      {{"bench", "--help"}, 0, "usage: bench [folder]"},
      {{"bench", "-h"}, 0, "usage: bench [folder]"},
      {{"bench", "out", "--help"}, 0, "usage: bench [folder]"},
      {{"bench", "--verbose"}, 2, "unknown option --verbose"},
      {{"bench", "one", "two"}, 2, "too many operands"},
      {{"bench", "out"}, 0, "operands: out"},
      {{"bench"}, 0, "operands:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    Ended ended = InChild([&] {
      std::vector<char*> argv;
      for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
      // Ends the list with a null pointer, as main's argv does; it is not counted in argc.
      argv.push_back(nullptr);
      auto operands = vs::bench::Operands(static_cast<int>(c.args.size()), argv.data(), "[folder]\n", 1);
      std::printf("operands:");
      for (const auto& o : operands) std::printf(" %s", o.c_str());
      std::printf("\n");
    });
    EXPECT_EQ(ended.exit_code, c.exit_code) << ended.output;
    EXPECT_NE(ended.output.find(c.printed), std::string::npos) << ended.output;
  }
}

// The run is stopped while its folder holds files and a subfolder: the
// folder goes, and the program ends by the signal.
TEST(BenchScratchFolder, InterruptedRunLeavesNoFolder) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    std::string path;
    Ended ended = InChild(
        [] {
          vs::bench::ScratchFolder folder("vs-bench-support-test");
          // A second live folder checks that the handler clears every used slot, not just the
          // first.
          vs::bench::ScratchFolder second("vs-bench-support-test");
          std::filesystem::create_directories(folder.File("inner/deeper"));
          for (const char* name : {"a.mp4", "inner/b.wav", "inner/deeper/c"})
            std::ofstream(folder.File(name)) << "data";
          // Printed only after the files are made, so a parent that has read both lines knows the
          // folders are filled.
          std::printf("%s\n%s\n", folder.Path().c_str(), second.Path().c_str());
          // Stdout is a pipe here and so fully buffered; without the flush the parent would wait
          // for lines that the pausing child never sends.
          std::fflush(stdout);
          for (;;) ::pause();
        },
        [&](pid_t pid, int out) {
          char buffer[PATH_MAX * 2 + 2] = {};
          std::size_t got = 0;
          // One read may bring only part of the two lines, so it goes on until both newlines are
          // in, or stops if the child ends early.
          while (std::count(buffer, buffer + got, '\n') < 2) {
            ssize_t n = ::read(out, buffer + got, sizeof buffer - 1 - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
          }
          path = std::string(buffer, got);
          std::string first = path.substr(0, path.find('\n'));
          // Seen to exist before the signal, so its absence later shows that the handler removed
          // it.
          EXPECT_TRUE(std::filesystem::exists(first + "/inner/deeper/c"));
          ::kill(pid, signal);
        });
    EXPECT_EQ(ended.signal, signal) << "the program ends as the signal would have it";
    std::size_t newline = path.find('\n');
    ASSERT_NE(newline, std::string::npos);
    // For "/a\n/b\n" the first newline is at 2 and the second at 5, so the second path starts at 3
    // and is 5 - 2 - 1 = 2 characters long.
    for (const std::string& folder : {path.substr(0, newline), path.substr(newline + 1, path.find('\n', newline + 1) - newline - 1)})
      EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
  }
}

// The ordinary way out, with no signal: the end of the inner scope must remove the folder along
// with its file.
TEST(BenchScratchFolder, RemovedWhenItGoesAway) {
  std::string path;
  {
    vs::bench::ScratchFolder folder("vs-bench-support-test");
    // Without a folder actually made, the final check would prove nothing.
    ASSERT_TRUE(folder.Valid());
    path = folder.Path();
    std::ofstream(folder.File("x")) << "x";
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
