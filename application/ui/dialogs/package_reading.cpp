#include "ui/dialogs/package_reading.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

struct PackageReadState {
  PackageReading::Read read;
  HWND window = nullptr;
  PackageReading::Messages messages{};
  WPARAM serial = 0;
  // Set when the read is dropped, under post_mutex, so that no message is
  // posted once Drop returned.
  std::atomic<bool> stop{false};
  std::mutex post_mutex;
  std::atomic<bool> done{false}, progress_posted{false};
  // The picture in the high half, the count in the low one.
  std::atomic<std::uint64_t> progress{0};
  // Written by the read before done, taken after.
  PackageReading::Result result;
};

namespace {

// The reads' threads still running, for the program's end. Never freed: a
// thread left running past the statics' destruction still counts itself
// out.
struct ReadThreads {
  std::mutex mutex;
  std::condition_variable ended;
  int running = 0;
};

ReadThreads& Threads() {
  static ReadThreads* const threads = new ReadThreads;
  return *threads;
}

void CountThread(int change) {
  ReadThreads& threads = Threads();
  std::lock_guard lock(threads.mutex);
  threads.running += change;
  if (threads.running == 0) threads.ended.notify_all();
}

void Post(PackageReadState& state, UINT message) {
  std::lock_guard lock(state.post_mutex);
  if (!state.stop) ::PostMessage(state.window, message, state.serial, 0);
}

void Run(PackageReadState& state) {
  const PackageReadProgress progress = [&state](std::uint32_t picture, std::uint32_t pictures) {
    state.progress = std::uint64_t{picture} << 32 | pictures;
    // One message waits at a time: a package of many small pictures must
    // not flood the window's queue.
    if (!state.progress_posted.exchange(true)) Post(state, state.messages.progress);
  };
  try {
    state.result.code = state.read(*state.result.package, state.result.path, state.stop, progress);
  } catch (const std::bad_alloc&) {
    // A package whose parts claim more memory than there is.
    state.result.code = PACKAGE_NO_MEMORY;
  }
  // What the function holds goes on this thread, before anyone may see the
  // read done.
  state.read = nullptr;
  state.done = true;
  Post(state, state.messages.done);
}

}  // namespace

bool PackageReading::Start(Read read, const std::string& path, HWND window, Messages messages) {
  if (Running()) return false;
  auto state = std::make_shared<PackageReadState>();
  state->read = std::move(read);
  state->window = window;
  state->messages = messages;
  state->serial = ++serial_;
  state->result = Result{std::make_unique<CEffectPackageReader>(), EFFECT_FILE_OPEN_FAILED, path};
  CountThread(+1);
  try {
    std::thread([state]() mutable {
      Run(*state);
      // A dropped read's state, reader and function are freed here.
      state.reset();
      CountThread(-1);
    }).detach();
  } catch (const std::system_error&) {
    CountThread(-1);
    return false;
  }
  state_ = std::move(state);
  return true;
}

bool PackageReading::Finished() const { return state_ && state_->done; }

PackageReading::Progress PackageReading::LatestProgress() const {
  if (!state_) return {};
  // Cleared before the progress is read: a later one posts again.
  state_->progress_posted = false;
  const std::uint64_t progress = state_->progress;
  return {static_cast<std::uint32_t>(progress >> 32), static_cast<std::uint32_t>(progress)};
}

PackageReading::Result PackageReading::Take() {
  if (!Finished()) return {};
  Result result = std::move(state_->result);
  state_.reset();
  return result;
}

void PackageReading::Drop() {
  if (!state_) return;
  {
    std::lock_guard lock(state_->post_mutex);
    state_->stop = true;
  }
  state_.reset();
}

bool PackageReading::AllEndedWithin(std::chrono::milliseconds bound) {
  ReadThreads& threads = Threads();
  std::unique_lock lock(threads.mutex);
  return threads.ended.wait_for(lock, bound, [&] { return threads.running == 0; });
}

void PackageReading::ExitUnlessAllEndedWithin(std::chrono::milliseconds bound, int status) {
  if (AllEndedWithin(bound)) return;
  std::fflush(nullptr);
  std::_Exit(status);
}
