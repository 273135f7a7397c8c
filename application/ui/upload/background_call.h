// One call that may wait on the network, run off the interface thread. The
// page starts it and polls Done() from a timer; the call's result is read
// once it is done. Destroying it waits for the call to return (every call it
// runs is bounded by the upload library's time limits).
#pragma once
#include <atomic>
#include <functional>
#include <thread>

class BackgroundCall {
 public:
  BackgroundCall() = default;
  ~BackgroundCall() { Wait(); }
  BackgroundCall(const BackgroundCall&) = delete;
  BackgroundCall& operator=(const BackgroundCall&) = delete;

  // False when a call still runs.
  bool Start(std::function<int()> call) {
    if (Running()) return false;
    Wait();
    done_ = false;
    thread_ = std::thread([this, call = std::move(call)] {
      result_ = call();
      done_ = true;
    });
    return true;
  }
  bool Running() const { return thread_.joinable() && !done_; }
  // True once a started call returned (until the next Start).
  bool Done() const { return thread_.joinable() && done_; }
  // The returned value; joins the finished thread.
  int Take() {
    Wait();
    return result_;
  }
  void Wait() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
  std::atomic<bool> done_{false};
  int result_ = 0;  // written before done_, read after
};
