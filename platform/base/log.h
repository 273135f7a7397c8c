// The program's log: one line per event, with its level and the module that
// writes it ("output", "toolkit", "upload"). Lines go to the standard error
// stream ("[error] output: ..."), or to the sink set in its place. The log
// lives in the process-wide library, so the program and the component
// modules it loads write to one log.
//
// Lines name what failed and why; they never carry passwords, session keys
// or other secrets.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vs {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string module;
  std::string text;
};

// The least level written. Info by default; VISTREL_LOG_LEVEL (debug, info,
// warning, error) sets it at start.
void SetLogThreshold(LogLevel level);
LogLevel LogThreshold();

void Log(LogLevel level, std::string_view module, std::string_view text);
void LogError(const char* module, const char* format, ...) __attribute__((format(printf, 2, 3)));
void LogWarning(const char* module, const char* format, ...) __attribute__((format(printf, 2, 3)));
void LogInfo(const char* module, const char* format, ...) __attribute__((format(printf, 2, 3)));
void LogDebug(const char* module, const char* format, ...) __attribute__((format(printf, 2, 3)));

// "error", "warning", ...
const char* LogLevelName(LogLevel level);

// While it lives, the log's lines go to `sink` instead of the standard error
// stream (or of the sink set before, which comes back after).
class ScopedLogSink {
 public:
  explicit ScopedLogSink(std::function<void(const LogLine&)> sink);
  ~ScopedLogSink();
  ScopedLogSink(const ScopedLogSink&) = delete;
  ScopedLogSink& operator=(const ScopedLogSink&) = delete;

 private:
  std::function<void(const LogLine&)> previous_;
};

// Keeps copies of the lines of at least `least` written while it lives, from
// every thread or only from the thread that made it; the lines still reach
// the sink. Tests read the log through it, and a caller reads what a step it
// ran has logged on its way to a failure.
class LogCapture {
 public:
  enum class Threads { All, Own };
  explicit LogCapture(LogLevel least = LogLevel::Debug, Threads threads = Threads::All);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  // Every kept line as the standard error stream shows it, one a line.
  std::string Text() const;
  void Clear();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace vs
