// The logins that run off the interface thread. A login page takes a pass
// before it starts one and the login gives it back when it returns, so the
// holder of the clients, which waits for every pass when it goes, outlives a
// login whose page has gone meanwhile. Logins take turns: one left running
// by a closed wizard and one the user starts again never share a client.
#pragma once
#include <condition_variable>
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
  // Runs `login` when no other login runs.
  template <typename Login>
  int InTurn(Login&& login) {
    std::lock_guard<std::mutex> turn(turn_);
    return login();
  }
  // Logins started and not yet returned.
  int Count() const;
  // Returns once every pass is given back (each login is bounded by its
  // library's time limits).
  void WaitForAll();

 private:
  void Leave();

  mutable std::mutex mutex_;
  std::condition_variable left_;
  int count_ = 0;
  std::mutex turn_;
};
