// The WinSock subset the upload library needs, over POSIX sockets: blocking
// TCP connections with connect and I/O time limits, sends that never raise
// SIGPIPE, and failures reported with WinSock's error numbers (the upload
// library's status counter and log carry them).
#pragma once
#include <chrono>
#include <cstddef>
#include <string>

namespace vs::net {

using SOCKET = int;
inline constexpr SOCKET INVALID_SOCKET = -1;

// WinSock error numbers, as the platform defines them.
inline constexpr int WSAEINTR = 10004;
inline constexpr int WSAEBADF = 10009;
inline constexpr int WSAEACCES = 10013;
inline constexpr int WSAEFAULT = 10014;
inline constexpr int WSAEINVAL = 10022;
inline constexpr int WSAEMFILE = 10024;
inline constexpr int WSAEWOULDBLOCK = 10035;
inline constexpr int WSAEMSGSIZE = 10040;
inline constexpr int WSAEAFNOSUPPORT = 10047;
inline constexpr int WSAEADDRNOTAVAIL = 10049;
inline constexpr int WSAENETDOWN = 10050;
inline constexpr int WSAENETUNREACH = 10051;
inline constexpr int WSAECONNABORTED = 10053;
inline constexpr int WSAECONNRESET = 10054;
inline constexpr int WSAENOBUFS = 10055;
inline constexpr int WSAENOTCONN = 10057;
inline constexpr int WSAESHUTDOWN = 10058;
inline constexpr int WSAETIMEDOUT = 10060;
inline constexpr int WSAECONNREFUSED = 10061;
inline constexpr int WSAEHOSTUNREACH = 10065;
inline constexpr int WSAHOST_NOT_FOUND = 11001;

class CancelSignal;

// Maps an errno value to the WinSock number a Windows peer would report.
int WinsockErrorFromErrno(int error);

// A point in time after which no call on a connection may still wait.
using Deadline = std::chrono::steady_clock::time_point;
inline constexpr Deadline kNoDeadline = Deadline::max();

struct SocketTimeouts {
  int connect_ms = 10000;  // whole connect, per address
  int io_ms = 30000;       // each single send or receive
  // No call on the connection (connecting, a TLS handshake, any send or
  // receive) returns later than this: a peer that trickles a byte now and
  // then, well within io_ms, still cannot hold the connection beyond it.
  Deadline deadline = kNoDeadline;
  // Once fired, every wait on the connection ends with WSAECONNABORTED.
  const CancelSignal* cancel = nullptr;
};

// The moment a single send or receive that starts now must give up: io_ms
// from now, or the connection's deadline when that comes first.
Deadline WaitLimit(const SocketTimeouts& timeouts);

// Waits until the socket is ready for events (POLLIN, POLLOUT) or the
// deadline passes: false with *error = WSAETIMEDOUT then, or with
// WSAECONNABORTED once cancel is fired. At once true without a deadline or
// a cancel signal.
bool WaitUntilReady(SOCKET socket, short events, Deadline deadline, int* error, const CancelSignal* cancel = nullptr);

// Looks the host up (a failed lookup is WSAHOST_NOT_FOUND, never a connection
// to 0.0.0.0) and connects to its addresses in order until one answers.
// Returns the connected socket, or INVALID_SOCKET with *error set.
SOCKET ConnectTcp(const std::string& host, int port, const SocketTimeouts& timeouts, int* error);

// Sends every byte (looping over partial sends) without SIGPIPE. Each wait
// for room gives up after io_ms without progress, and at the deadline: a slow
// reader that keeps taking bytes is waited for, a stalled one is not. Returns
// true when all went out; otherwise *error holds the WinSock number.
bool SendAll(SOCKET socket, const void* data, std::size_t size, int* error, const SocketTimeouts& timeouts);

// One receive: bytes read (> 0), 0 when the peer closed, -1 on failure or
// time-out (also at the deadline) or cancel with *error set.
long Receive(SOCKET socket, void* buffer, std::size_t size, int* error, Deadline deadline = kNoDeadline,
             const CancelSignal* cancel = nullptr);

// Wakes any thread blocked on the socket (used to cancel) without closing it.
void ShutdownSocket(SOCKET socket);
void CloseSocket(SOCKET socket);

}  // namespace vs::net
