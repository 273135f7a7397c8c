/*
 * Keeps a single atomic clock pointer that UiNowMs reads afresh at each call; while it is null the
 * system clock answers, so the time can be read without installing anything.
 */
#include "win/ui_clock.h"

#include "base/clock.h"

namespace vs {

namespace {
class SystemClock : public UiClock {
 public:
  std::uint64_t NowMs() const override { return TickCount64(); }
  bool AdvancesByItself() const override { return true; }
};
const SystemClock g_system_clock;
std::atomic<const UiClock*> g_clock{nullptr};
}  // namespace

void SetUiClock(const UiClock* clock) { g_clock.store(clock); }
const UiClock& CurrentUiClock() {
  const UiClock* c = g_clock.load();
  return c ? *c : g_system_clock;
}
std::uint64_t UiNowMs() { return CurrentUiClock().NowMs(); }

}  // namespace vs
