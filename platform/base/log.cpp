/*
 * Filters log lines by level, copies them to the registered captures and passes them to the
 * current sink or the standard error stream. The printf-style functions format their text and end
 * in Log, which does the delivery. Sink, captures and captured lines share one mutex, while the
 * threshold is atomic, so a line below it is dropped without locking.
 */
#include "base/log.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

namespace vs {

// The log holds plain pointers to these while their captures live; the lines are touched only
// under the log's mutex.
struct LogCapture::State {
  LogLevel least;
  bool ownThreadOnly;
  std::thread::id thread;
  std::vector<LogLine> lines;
};

namespace {

// Only the exact lower-case level names count; an unset or unknown value gives Info.
LogLevel ThresholdFromEnvironment() {
  const char* text = std::getenv("VISTREL_LOG_LEVEL");
  if (!text) return LogLevel::Info;
  for (LogLevel level : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error})
    if (std::strcmp(text, LogLevelName(level)) == 0) return level;
  return LogLevel::Info;
}

// Kept for the life of the process: modules may log from static destructors.
struct Shared {
  std::mutex mutex;
  std::function<void(const LogLine&)> sink;
  std::vector<LogCapture::State*> captures;
  std::atomic<LogLevel> threshold{ThresholdFromEnvironment()};
};

// Allocated on first use and never deleted, so it also outlasts static destructors.
Shared& TheLog() {
  static auto* shared = new Shared;
  return *shared;
}

std::string Formatted(const LogLine& line) {
  return std::string("[") + LogLevelName(line.level) + "] " + line.module + ": " + line.text + "\n";
}

void LogV(LogLevel level, const char* module, const char* format, va_list args) {
  // Tested before formatting, so dropped lines cost little; Log tests again for its direct
  // callers.
  if (level < TheLog().threshold.load()) return;
  char small[512];
  va_list copy;
  // The first vsnprintf uses up its argument list, and a long text needs the list a second time.
  va_copy(copy, args);
  const int length = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (length < 0) return;
  // The length leaves out the terminator, so 511 characters still fit the buffer and 512 take the
  // path below.
  if (static_cast<std::size_t>(length) < sizeof small) return Log(level, module, std::string_view(small, length));
  // One byte more for the terminator vsnprintf writes, cut off again afterwards.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<std::size_t>(length));
  Log(level, module, text);
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void SetLogThreshold(LogLevel level) { TheLog().threshold.store(level); }

LogLevel LogThreshold() { return TheLog().threshold.load(); }

void Log(LogLevel level, std::string_view module, std::string_view text) {
  Shared& log = TheLog();
  // This comes before the captures, so a capture of Debug lines gets none while the threshold is
  // Info.
  if (level < log.threshold.load()) return;
  // One line each: a line break inside the text would start a line that
  // names no module.
  std::string flat(text);
  // Breaks become spaces and trailing spaces go: "a\nb\n" is logged as "a b".
  std::replace(flat.begin(), flat.end(), '\n', ' ');
  while (!flat.empty() && flat.back() == ' ') flat.pop_back();
  LogLine line{level, std::string(module), std::move(flat)};
  std::function<void(const LogLine&)> sink;
  {
    std::lock_guard lock(log.mutex);
    const std::thread::id self = std::this_thread::get_id();
    for (LogCapture::State* capture : log.captures)
      if (level >= capture->least && (!capture->ownThreadOnly || capture->thread == self))
        capture->lines.push_back(line);
    // Copied under the lock, so another thread replacing the sink cannot disturb the call below.
    sink = log.sink;
  }
  // Outside the lock: a sink may log in turn.
  if (sink) {
    sink(line);
  } else {
    const std::string out = Formatted(line);
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
  }
}

#define VS_LOG_FORWARD(Name, Level)                        \
  void Name(const char* module, const char* format, ...) { \
    va_list args;                                          \
    va_start(args, format);                                \
    LogV(Level, module, format, args);                     \
    va_end(args);                                          \
  }
VS_LOG_FORWARD(LogError, LogLevel::Error)
VS_LOG_FORWARD(LogWarning, LogLevel::Warning)
VS_LOG_FORWARD(LogInfo, LogLevel::Info)
VS_LOG_FORWARD(LogDebug, LogLevel::Debug)
#undef VS_LOG_FORWARD

ScopedLogSink::ScopedLogSink(std::function<void(const LogLine&)> sink) {
  std::lock_guard lock(TheLog().mutex);
  // Each scope restores the sink it found, so nested scopes must end in reverse order.
  previous_ = std::exchange(TheLog().sink, std::move(sink));
}

ScopedLogSink::~ScopedLogSink() {
  std::lock_guard lock(TheLog().mutex);
  TheLog().sink = std::move(previous_);
}

// Notes the constructing thread, which is the one an Own capture listens to.
LogCapture::LogCapture(LogLevel least, Threads threads)
    : state_(new State{least, threads == Threads::Own, std::this_thread::get_id(), {}}) {
  std::lock_guard lock(TheLog().mutex);
  TheLog().captures.push_back(state_.get());
}

LogCapture::~LogCapture() {
  {
    // Taken off the list under the lock before the state is freed, so no thread can still be
    // adding a line to it.
    std::lock_guard lock(TheLog().mutex);
    auto& captures = TheLog().captures;
    captures.erase(std::remove(captures.begin(), captures.end(), state_.get()), captures.end());
  }
}

std::vector<LogLine> LogCapture::Lines() const {
  // Returns a copy, since other threads may add lines as soon as the lock is released.
  std::lock_guard lock(TheLog().mutex);
  return state_->lines;
}

std::string LogCapture::Text() const {
  std::string text;
  // Lines takes the lock itself. The mutex is not recursive, so it must not be held here.
  for (const LogLine& line : Lines()) text += Formatted(line);
  return text;
}

void LogCapture::Clear() {
  std::lock_guard lock(TheLog().mutex);
  state_->lines.clear();
}

}  // namespace vs
