// TEMPORARY profiling accumulators.
#pragma once
#include <chrono>
#include <cstdio>
namespace xvfb_prof {
struct Acc { double ms = 0; int n = 0; };
inline Acc sleep_, xdo, grab, png, wait, start, cmd;
inline double Now() { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
// Taken during static initialisation, so the total that Print shows runs from about the start of
// the program.
inline const double t0 = Now();
// Adds its own lifetime in milliseconds, and one call, to the accumulator when it leaves scope.
// The accumulator must outlive it, and the additions aren't synchronised between threads.
struct Scope { Acc& a; double s = Now(); ~Scope() { a.ms += Now() - s; ++a.n; } };
inline void Print() {
  std::printf("PROFILE total %.1fs | sleep %.1fs/%d | xdotool %.1fs/%d | grab %.1fs/%d | png %.1fs/%d | waitfor %.1fs/%d | start %.1fs/%d | cmd %.1fs/%d\n",
    (Now()-t0)/1000, sleep_.ms/1000, sleep_.n, xdo.ms/1000, xdo.n, grab.ms/1000, grab.n, png.ms/1000, png.n, wait.ms/1000, wait.n, start.ms/1000, start.n, cmd.ms/1000, cmd.n);
  std::fflush(stdout);
}
}
