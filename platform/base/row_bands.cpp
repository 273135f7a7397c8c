#include "base/row_bands.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace vs {

namespace {
// Below this much memory per band, waking threads costs more than it saves.
constexpr std::size_t kMinBandBytes = 256 * 1024;

thread_local bool inside_band = false;
std::atomic<int> thread_cap{0};

// Half the cores the process may run on (a process pinned to fewer cores
// than the machine has gains nothing from more threads, and pays for their
// wake-ups).
int DefaultThreads() { return std::clamp(UsableCores() / 2, 1, 4); }

class BandPool {
 public:
  explicit BandPool(int workers) {
    for (int i = 0; i < workers; ++i) std::thread([this] { Serve(); }).detach();
    workers_ = workers;
  }
  int Workers() const { return workers_; }

  void Run(int rows, int bands, const std::function<void(int, int)>& work) {
    // One job at a time: a second caller waits for the pool (its picture
    // would otherwise compete for the same cores).
    std::unique_lock job_hold(job_lock_);
    std::unique_lock hold(lock_);
    work_ = &work;
    rows_ = rows;
    bands_ = bands;
    next_ = 0;
    done_ = 0;
    ++generation_;
    wake_.notify_all();
    hold.unlock();
    TakeBands();
    hold.lock();
    finished_.wait(hold, [this] { return done_ == bands_; });
    work_ = nullptr;
  }

 private:
  void Serve() {
    inside_band = true;
    std::uint64_t seen = 0;
    std::unique_lock hold(lock_);
    for (;;) {
      wake_.wait(hold, [&] { return generation_ != seen; });
      seen = generation_;
      hold.unlock();
      TakeBands();
      hold.lock();
    }
  }

  void TakeBands() {
    const bool was_inside = inside_band;
    inside_band = true;
    for (;;) {
      int band, bands, rows;
      const std::function<void(int, int)>* work;
      {
        std::lock_guard hold(lock_);
        if (!work_ || next_ >= bands_) break;
        band = next_++;
        bands = bands_;
        rows = rows_;
        work = work_;
      }
      const int first = int(std::int64_t(rows) * band / bands), end = int(std::int64_t(rows) * (band + 1) / bands);
      (*work)(first, end);
      std::lock_guard hold(lock_);
      if (++done_ == bands_) finished_.notify_all();
    }
    inside_band = was_inside;
  }

  std::mutex job_lock_;
  std::mutex lock_;
  std::condition_variable wake_, finished_;
  const std::function<void(int, int)>* work_ = nullptr;
  int rows_ = 0, bands_ = 0, next_ = 0, done_ = 0;
  std::uint64_t generation_ = 0;
  int workers_ = 0;
};

BandPool& Pool() {
  // Never destroyed: its threads wait for work until the process ends.
  static BandPool* const pool = new BandPool(DefaultThreads() - 1);
  return *pool;
}
}  // namespace

int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
  return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}

int RowBandThreads() {
  const int cap = thread_cap.load(std::memory_order_relaxed);
  return cap > 0 ? std::min(cap, DefaultThreads()) : DefaultThreads();
}

void SetRowBandThreads(int threads) { thread_cap.store(std::max(threads, 0), std::memory_order_relaxed); }

void ForEachRowBand(int rows, std::size_t row_bytes, const std::function<void(int, int)>& work) {
  if (rows <= 0) return;
  const std::size_t total = row_bytes * std::size_t(rows);
  int bands = int(std::min<std::size_t>(std::size_t(RowBandThreads()), total / kMinBandBytes));
  bands = std::min(bands, rows);
  if (bands <= 1 || inside_band || Pool().Workers() == 0) {
    work(0, rows);
    return;
  }
  Pool().Run(rows, bands, work);
}

}  // namespace vs
