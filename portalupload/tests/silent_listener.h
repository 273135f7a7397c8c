// A portal that accepts connections on 127.0.0.1 and never answers: the
// system completes each connection in the listen queue, and nothing ever
// reads from it or writes to it, so a TLS handshake or a request waits on it
// until its time limits or a cancel. Or, with its queue full, one that never
// accepts: the system drops every new client's handshake, so a connect waits
// until its time limit or a cancel.
#pragma once
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace sendquay_test {

class SilentListener {
 public:
  enum class Queue { kOpen, kFull };

  explicit SilentListener(Queue queue = Queue::kOpen) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // A queue of one, taken by a connection of the listener's own.
    const int backlog = queue == Queue::kFull ? 0 : 16;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, backlog) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    if (queue == Queue::kFull) {
      filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (::connect(filler_, reinterpret_cast<sockaddr*>(&address), length) != 0) return;
    }
    port_ = ntohs(address.sin_port);
  }
  ~SilentListener() {
    if (filler_ >= 0) ::close(filler_);
    ::close(fd_);
  }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  // 0 when the socket could not be set up.
  int port() const { return port_; }
  std::string Url(const char* scheme) const { return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_); }

  // True once a client knocks at the full queue: its
  // connect waits (the system's table shows it sending its handshake).
  bool WaitForKnock(std::chrono::milliseconds limit) const {
    char remote[32];
    std::snprintf(remote, sizeof remote, "0100007F:%04X 02", port_);  // 127.0.0.1:port, SYN_SENT
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
      std::ifstream table("/proc/self/net/tcp");
      for (std::string line; std::getline(table, line);)
        if (line.find(remote) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
    return false;
  }

  // True once a connection waits in the queue (a client is at the portal).
  bool WaitForConnection(std::chrono::milliseconds limit) const {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, static_cast<int>(limit.count())) > 0;
  }
  // How many connections came, taking them from the queue (still unanswered:
  // they close with the listener or when their client goes).
  int TakeConnections() {
    while (WaitForConnection(std::chrono::milliseconds(0))) {
      const int connection = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) break;
      ::close(connection);
      ++taken_;
    }
    return taken_;
  }

 private:
  int fd_ = -1;
  int filler_ = -1;
  int port_ = 0;
  int taken_ = 0;
};

}  // namespace sendquay_test
