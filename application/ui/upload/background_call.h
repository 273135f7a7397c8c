// One call that may wait on the network, run off the interface thread. The
// page starts it and polls Done() from a timer; the call's result is read
// once it is done. The call keeps its result in a state of its own, so its
// owner may wait for it (Wait, and the destructor) or abandon it: an
// abandoned call runs on to its end, and its result is dropped.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class BackgroundCall {
 public:
  BackgroundCall() = default;
  ~BackgroundCall() { Wait(); }
  BackgroundCall(const BackgroundCall&) = delete;
  BackgroundCall& operator=(const BackgroundCall&) = delete;

  // False when a call still runs. The call must hold nothing that its owner
  // may take away before it returns, when it may be abandoned.
  bool Start(std::function<int()> call) {
    if (Running()) return false;
    Wait();
    state_ = std::make_shared<State>();
    thread_ = std::thread([state = state_, call = std::move(call)]() mutable {
      state->result = call();
      call = nullptr;  // what it held goes before it reports done
      state->done = true;
    });
    return true;
  }
  bool Running() const { return thread_.joinable() && !state_->done; }
  // True once a started call returned (until the next Start).
  bool Done() const { return thread_.joinable() && state_->done; }
  // The returned value; joins the finished thread.
  int Take() {
    Wait();
    return state_ ? state_->result : 0;
  }
  void Wait() {
    if (thread_.joinable()) thread_.join();
  }
  // Lets a running call go on alone: nothing waits for it and its result
  // is dropped.
  void Abandon() {
    if (thread_.joinable()) thread_.detach();
    state_.reset();
  }

 private:
  struct State {
    std::atomic<bool> done{false};
    int result = 0;  // written before done, read after
  };
  std::shared_ptr<State> state_;
  std::thread thread_;
};
