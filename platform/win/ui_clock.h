// The clock of the user-interface thread: timers, hover delays, tool-tip
// delays and message times read it. Tests install a manual clock and advance
// it, so timer-driven behaviour is deterministic.
#pragma once
#include <atomic>
#include <cstdint>

namespace vs {

class UiClock {
 public:
  virtual ~UiClock() = default;
  virtual std::uint64_t NowMs() const = 0;
  // True when waiting in real time makes the clock advance.
  virtual bool AdvancesByItself() const = 0;
};

class ManualClock : public UiClock {
 public:
  std::uint64_t NowMs() const override { return now_.load(); }
  bool AdvancesByItself() const override { return false; }
  void Advance(std::uint64_t ms) { now_ += ms; }

 private:
  std::atomic<std::uint64_t> now_{1000};
};

// Null restores the system's monotonic clock. The caller keeps the clock
// alive while it is installed.
void SetUiClock(const UiClock* clock);
const UiClock& CurrentUiClock();
std::uint64_t UiNowMs();

}  // namespace vs
