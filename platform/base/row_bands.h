// Splits per-row work on large pictures across a small pool of threads
// shared by the process: the caller's thread takes a band itself, so a call
// returns when every band is done. Small pictures, and calls made from
// inside a band, run on the caller's thread alone.
#pragma once
#include <cstddef>
#include <functional>

namespace vs {

// Calls work(first_row, end_row) for bands that together cover [0, rows)
// exactly once. `row_bytes` (the bytes one row touches) decides whether the
// job is worth splitting.
void ForEachRowBand(int rows, std::size_t row_bytes, const std::function<void(int, int)>& work);

// Threads that work on one picture, the caller's included.
int RowBandThreads();
// The cores the process may run on now (its affinity mask, which taskset
// narrows), at least 1.
int UsableCores();
// Caps the threads of later calls (1: every band on the caller's thread; 0
// or less: the default, half the usable cores up to 4). The results do not change,
// only who computes them.
void SetRowBandThreads(int threads);

}  // namespace vs
