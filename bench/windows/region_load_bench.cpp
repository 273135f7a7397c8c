// Region files: load time per rectangle as the count grows to the largest a
// file may hold (2^20), in the banded order the platform writes and in an
// order that is not banded, against adding the rectangles one by one (the
// way a naive reader builds the region). Near-linear loading keeps the time
// per rectangle flat as the count quadruples. Runs each side alternately,
// five times, and reports the best.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <ratio>
#include <vector>

#include "bench/bench_support.h"
#include "gfx/region.h"

namespace {

using Clock = std::chrono::steady_clock;

void PutI32(std::vector<std::uint8_t>& out, std::int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

std::vector<std::uint8_t> RgnData(const std::vector<RECT>& rects) {
  std::vector<std::uint8_t> out;
  out.reserve(32 + 16 * rects.size());
  for (std::int32_t v : {32, 1, static_cast<std::int32_t>(rects.size()), static_cast<std::int32_t>(rects.size() * 16),
                         0, 0, 65536, 65536})
    PutI32(out, v);
  for (const RECT& r : rects)
    for (std::int32_t v : {r.left, r.top, r.right, r.bottom}) PutI32(out, v);
  return out;
}

// A grid of single pixels, one per rectangle: rows of 1024 (fewer for small
// counts), banded; reversed, the rows come bottom to top.
std::vector<RECT> Grid(int count, bool reversed) {
  const int per_row = std::min(count, 1024);
  std::vector<RECT> rects;
  for (int i = 0; i < count; ++i) {
    int row = i / per_row, column = i % per_row;
    rects.push_back(RECT{2 * column, 2 * row, 2 * column + 1, 2 * row + 1});
  }
  if (reversed) std::reverse(rects.begin(), rects.end());
  return rects;
}

double BestMs(int runs, const std::function<void()>& body) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    body();
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return best;
}

double LoadAverage() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

}  // namespace

int main(int argc, char** argv) {
  vs::bench::Operands(argc, argv, "\n  Times loading region files of 2^12 to 2^20 rectangles.\n", 0);
  const double load_before = LoadAverage();
  std::printf("%10s  %18s  %18s  %18s\n", "rectangles", "banded ns/rect", "reversed ns/rect", "one by one ns/rect");
  for (int count = 1 << 12; count <= 1 << 20; count <<= 2) {
    const auto banded = RgnData(Grid(count, false));
    const auto reversed = RgnData(Grid(count, true));
    const auto rects = Grid(count, false);
    double banded_ms = 1e300, reversed_ms = 1e300, naive_ms = -1;
    for (int round = 0; round < 5; ++round) {
      banded_ms = std::min(banded_ms, BestMs(1, [&] { (void)vs::Region::FromRgnData(banded); }));
      reversed_ms = std::min(reversed_ms, BestMs(1, [&] { (void)vs::Region::FromRgnData(reversed); }));
      if (count <= 1 << 14)  // the quadratic side takes minutes beyond this
        naive_ms = std::max(0.0, BestMs(1, [&] {
          vs::Region region;
          for (const RECT& r : rects) region.Union(vs::Region::FromRect(r));
        }));
    }
    auto per = [count](double ms) { return ms * 1e6 / count; };
    if (naive_ms >= 0)
      std::printf("%10d  %18.1f  %18.1f  %18.1f\n", count, per(banded_ms), per(reversed_ms), per(naive_ms));
    else
      std::printf("%10d  %18.1f  %18.1f  %18s\n", count, per(banded_ms), per(reversed_ms), "-");
  }
  const double load_after = LoadAverage();
  std::printf("load average %.2f before, %.2f after", load_before, load_after);
  std::printf("%s\n", std::max(load_before, load_after) > 4 ? " (machine busy: compare ratios, not times)" : "");
  return 0;
}
