// The logins that run off the interface thread. A login page takes a pass
// before it starts one and the login gives it back when it returns, so the
// holder of the clients, which waits for every pass when it goes, outlives a
// login whose page has gone meanwhile. Logins take turns: one left running
// by a closed wizard and one the user starts again never share a client.
// When the program ends the holder ends them all: a login waiting for its
// turn never starts, and the running one is cut short by its client.
#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class PendingLogins {
 public:
  PendingLogins() = default;
  PendingLogins(const PendingLogins&) = delete;
  PendingLogins& operator=(const PendingLogins&) = delete;
  ~PendingLogins() { WaitForAll(); }

  // Held by the login until it returns; copies share the one pass.
  using Pass = std::shared_ptr<void>;
  Pass Enter();
  // Runs `login` when no other login runs; once the logins are ending it
  // answers `not_run` instead, without running it.
  template <typename Login>
  int InTurn(int not_run, Login&& login) {
    std::lock_guard<std::mutex> turn(turn_);
    if (Ending()) return not_run;
    return login();
  }
  // Logins started and not yet returned.
  int Count() const;
  // Returns once every pass is given back (each login is bounded by its
  // library's time limits).
  void WaitForAll();
  // The program's end: no login starts any more, and `cut` (which makes a
  // running login return early) is called until every pass is given back.
  // A login may enter its library just after a cut, so the cut comes again
  // every kCutAgain while one is left.
  void EndAll(const std::function<void()>& cut);
  static constexpr std::chrono::milliseconds kCutAgain{50};

 private:
  void Leave();
  bool Ending() const;

  mutable std::mutex mutex_;
  std::condition_variable left_;
  int count_ = 0;
  bool ending_ = false;
  std::mutex turn_;
};
