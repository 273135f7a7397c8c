/*
 * Carries a byte stream over a connected socket by passing calls on to the socket helpers, with
 * the limits kept in the stream.
 */
#include <cstddef>
#include <memory>
#include <string>

#include "net/byte_stream.h"

namespace vs::net {

TcpStream::~TcpStream() { CloseSocket(socket_); }

bool TcpStream::Send(const void* data, std::size_t size, int* error) {
  return SendAll(socket_, data, size, error, timeouts_);
}

long TcpStream::Receive(void* buffer, std::size_t size, int* error) {
  // The limit is worked out on each call, so a new deadline applies from the next receive.
  return vs::net::Receive(socket_, buffer, size, error, WaitLimit(timeouts_), timeouts_.cancel);
}

void TcpStream::Abort() { ShutdownSocket(socket_); }

std::unique_ptr<ByteStream> OpenTcpStream(const std::string& host, int port, const SocketTimeouts& timeouts,
                                          int* error) {
  SOCKET s = ConnectTcp(host, port, timeouts, error);
  if (s == INVALID_SOCKET) return nullptr;
  return std::make_unique<TcpStream>(s, timeouts);
}

}  // namespace vs::net
