/*
 * Starts child programs without a shell, in three ways: waiting and collecting the output, leaving
 * the child to run alone, or handing the caller a pipe to read. Where output is wanted, one pipe
 * takes both standard output and standard error, so their text arrives mixed in the order written.
 * The marker reader picks one line out of such a stream.
 */
#include "base/run_program.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace vs {

ProgramResult RunProgram(const std::vector<std::string>& argv) {
  ProgramResult result;
  if (argv.empty()) return result;
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The pipe is close-on-exec, but copies made by dup2 are not, so the child keeps just its two
  // output streams.
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  // The parent's own write end is closed next; while it stayed open, read would never report the
  // end of the output.
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  if (spawned == 0) {
    char buffer[4096];
    while (true) {
      ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
      if (n > 0) {
        result.output.append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        break;
      }
    }
    // Waiting comes after reading to the end: a child blocked on a full pipe could not exit.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal has no exit status, so exit_code keeps its initial value.
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  }
  ::close(pipe_fds[0]);
  return result;
}

bool StartProgram(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
  return true;
}

RunningProgram StartProgramWithOutput(const std::vector<std::string>& argv,
                                      const std::vector<std::string>& environment) {
  RunningProgram program;
  if (argv.empty()) return program;
  std::vector<std::string> entries = environment;
  // The given entries stand first, so a lookup that takes the first match, as glibc's getenv does,
  // prefers them to inherited ones.
  for (char** e = environ; *e; ++e) entries.emplace_back(*e);
  std::vector<char*> envp, args;
  // Pointers are taken once entries is complete, as growth could move the strings.
  for (std::string& e : entries) envp.push_back(e.data());
  envp.push_back(nullptr);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return program;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  if (spawned != 0) {
    ::close(pipe_fds[0]);
    return program;
  }
  // From here the caller has the process to reap and the read end to close.
  program.pid = pid;
  program.output = pipe_fds[0];
  return program;
}

std::string ReadUntilMarker(std::FILE* from, std::string_view marker, std::string* transcript) {
  std::string line;
  for (int c; (c = std::fgetc(from)) != EOF;) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    transcript->append(line).append("\n");
    // With marker "PORT=", the line "PORT=80" returns "80" and the rest of the stream stays
    // unread.
    if (line.compare(0, marker.size(), marker) == 0) return line.substr(marker.size());
    line.clear();
  }
  // A last line without a newline is still recorded and tested.
  transcript->append(line);
  return line.compare(0, marker.size(), marker) == 0 ? line.substr(marker.size()) : std::string();
}

}  // namespace vs
