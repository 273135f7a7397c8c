// A signal that ends every wait of the connections watching it (through
// SocketTimeouts::cancel): a connect, a TLS handshake, a send or a receive
// under way or still to come fails at once with WSAECONNABORTED. Fired from
// any thread, once for good; it must outlive the connections watching it.
#pragma once
#include <atomic>

namespace vs::net {

class CancelSignal {
 public:
  CancelSignal();
  ~CancelSignal();
  CancelSignal(const CancelSignal&) = delete;
  CancelSignal& operator=(const CancelSignal&) = delete;

  void Fire();
  bool Fired() const { return fired_.load(std::memory_order_acquire); }
  // Readable once fired, for poll beside a socket; -1 when none could be
  // made (the process out of descriptors): the waits then look at the
  // signal every few milliseconds.
  int Fd() const { return fd_; }

 private:
  int fd_;
  std::atomic<bool> fired_{false};
};

}  // namespace vs::net
