// A portal that accepts connections on 127.0.0.1 and never answers: the
// system completes each connection in the listen queue, and nothing ever
// reads from it or writes to it, so a TLS handshake or a request waits on it
// until its time limits or a cancel.
#pragma once
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace sendquay_test {

class SilentListener {
 public:
  SilentListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    port_ = ntohs(address.sin_port);
  }
  ~SilentListener() { ::close(fd_); }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  // 0 when the socket could not be set up.
  int port() const { return port_; }
  std::string Url(const char* scheme) const { return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_); }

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
  int port_ = 0;
  int taken_ = 0;
};

}  // namespace sendquay_test
