// Time services: a monotonic millisecond tick and sleeping.
#pragma once
#include <cstdint>

namespace vs {

// Milliseconds since an arbitrary start, monotonic (the platform's tick count).
std::uint32_t TickCount();
std::uint64_t TickCount64();
void SleepMs(std::uint32_t milliseconds);

}  // namespace vs
