// A connected byte stream: plain TCP or TLS over TCP. The HTTP code above it
// does not care which; both report failures with WinSock error numbers.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "net/winsock.h"

namespace vs::net {

class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // True when every byte went out; otherwise *error is set.
  virtual bool Send(const void* data, std::size_t size, int* error) = 0;
  // Bytes read (> 0), 0 when the peer closed cleanly, -1 on failure or time-out.
  virtual long Receive(void* buffer, std::size_t size, int* error) = 0;
  // Callable from another thread: makes blocked calls return at once.
  virtual void Abort() = 0;
  // From now on no call returns later than deadline (kNoDeadline: none).
  virtual void SetDeadline(Deadline deadline) = 0;

  bool SendText(const std::string& text, int* error) { return Send(text.data(), text.size(), error); }
};

// Owns a connected socket and closes it when destroyed.
class TcpStream : public ByteStream {
 public:
  explicit TcpStream(SOCKET socket, const SocketTimeouts& timeouts = {}) : socket_(socket), timeouts_(timeouts) {}
  ~TcpStream() override;
  TcpStream(const TcpStream&) = delete;
  TcpStream& operator=(const TcpStream&) = delete;

  bool Send(const void* data, std::size_t size, int* error) override;
  long Receive(void* buffer, std::size_t size, int* error) override;
  void Abort() override;
  void SetDeadline(Deadline deadline) override { timeouts_.deadline = deadline; }

 private:
  SOCKET socket_;
  SocketTimeouts timeouts_;
};

// Connects a plain TCP stream (by timeouts.deadline, which the stream then
// keeps); null with *error set on failure.
std::unique_ptr<ByteStream> OpenTcpStream(const std::string& host, int port, const SocketTimeouts& timeouts,
                                          int* error);

// Connects and runs a TLS handshake that checks the peer's certificate chain
// (system trust store, plus ca_file when not empty) and that the certificate
// names host. Null with *error set when the connection or the check fails.
std::unique_ptr<ByteStream> OpenTlsStream(const std::string& host, int port, const SocketTimeouts& timeouts,
                                          const std::string& ca_file, int* error);

}  // namespace vs::net
