/*
 * Takes ticks from steady_clock, which changes to the system time do not move.
 */
#include "base/clock.h"

#include <thread>

namespace vs {

std::uint64_t TickCount64() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Keeps the low 32 bits, so it wraps to 0 after about 49.7 days.
std::uint32_t TickCount() { return static_cast<std::uint32_t>(TickCount64()); }

void SleepMs(std::uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

}  // namespace vs
