#include "net/byte_stream.h"

#include <algorithm>

namespace vs::net {

TcpStream::~TcpStream() { CloseSocket(socket_); }

bool TcpStream::Send(const void* data, std::size_t size, int* error) {
  // Each wait for the socket gives up after io_ms, and at the deadline.
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    std::size_t part = std::min<std::size_t>(size, 64 * 1024);
    if (!SendAll(socket_, bytes, part, error, WaitLimit(timeouts_))) return false;
    bytes += part;
    size -= part;
  }
  return true;
}

long TcpStream::Receive(void* buffer, std::size_t size, int* error) {
  return vs::net::Receive(socket_, buffer, size, error, WaitLimit(timeouts_));
}

void TcpStream::Abort() { ShutdownSocket(socket_); }

std::unique_ptr<ByteStream> OpenTcpStream(const std::string& host, int port, const SocketTimeouts& timeouts,
                                          int* error) {
  SOCKET s = ConnectTcp(host, port, timeouts, error);
  if (s == INVALID_SOCKET) return nullptr;
  return std::make_unique<TcpStream>(s, timeouts);
}

}  // namespace vs::net
