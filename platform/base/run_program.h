// Runs a program with an argument vector (never through a shell) and waits
// for it, collecting what it writes to stdout and stderr.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vs {

struct ProgramResult {
  int exit_code = -1;  // -1 when it could not be started or did not exit normally
  std::string output;  // stdout and stderr, interleaved as written
};

// argv[0] is the program's path (or a name looked up on PATH).
ProgramResult RunProgram(const std::vector<std::string>& argv);
// Starts a program and does not wait for it (it is reaped in the
// background); false when it could not be started.
bool StartProgram(const std::vector<std::string>& argv);

// A program started with its stdout and stderr readable through a pipe, for
// a caller that follows it while it runs (and may signal it); the caller
// reaps it (waitpid) and closes the pipe.
struct RunningProgram {
  int pid = -1;     // -1 when it could not be started
  int output = -1;  // the pipe's read end
};
// `environment` entries ("NAME=value") come before this process's own.
RunningProgram StartProgramWithOutput(const std::vector<std::string>& argv,
                                      const std::vector<std::string>& environment = {});

// Reads lines from `from` until one starts with `marker` and answers the
// rest of that line without its line end; empty when the output ends first.
// Every line read is appended to *transcript, for the caller's messages.
std::string ReadUntilMarker(std::FILE* from, std::string_view marker, std::string* transcript);

}  // namespace vs
