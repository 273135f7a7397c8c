/*
 * Connects, waits, sends and receives over POSIX sockets and reports failures as WinSock numbers.
 * ConnectTcp tries a host's addresses in turn and returns a socket in blocking mode; SendAll and
 * Receive then call WaitUntilReady before each kernel call. That function is where the deadline
 * and the cancel signal are watched, also while connecting. No state is kept here between calls:
 * the caller owns the returned socket and the cancel signal.
 */
#include "net/winsock.h"

#include "net/cancel_signal.h"

#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace vs::net {

// Values without a WinSock number of their own share the nearest one, such as EPIPE with
// ECONNRESET. Anything unlisted, 0 included, becomes WSAEFAULT, so the result is never 0.
int WinsockErrorFromErrno(int error) {
  switch (error) {
    case EINTR: return WSAEINTR;
    case EBADF: return WSAEBADF;
    case EACCES: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE: case ENFILE: return WSAEMFILE;
    case EAGAIN: return WSAETIMEDOUT;  // only seen when a socket time limit ran out
    case EINPROGRESS: return WSAEWOULDBLOCK;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET: case EPIPE: return WSAECONNRESET;
    case ENOBUFS: case ENOMEM: return WSAENOBUFS;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH: case EHOSTDOWN: return WSAEHOSTUNREACH;
    default: return WSAEFAULT;
  }
}

namespace {

// Bounds a recv that blocks although poll reported data. 30500 ms becomes 30 s and 500000 µs; to
// the kernel, 0 means no limit.
void SetIoTimeouts(SOCKET s, int io_ms) {
  timeval tv{};
  tv.tv_sec = io_ms / 1000;
  tv.tv_usec = (io_ms % 1000) * 1000;
  ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// Writes *error only when the signal has fired, so an earlier failure's number survives the check.
bool Cancelled(const CancelSignal* cancel, int* error) {
  if (!cancel || !cancel->Fired()) return false;
  if (error) *error = WSAECONNABORTED;
  return true;
}

// Non-blocking connect bounded by poll, then back to blocking mode.
bool ConnectOne(SOCKET s, const addrinfo* address, const SocketTimeouts& timeouts, int* error) {
  int flags = ::fcntl(s, F_GETFL, 0);
  ::fcntl(s, F_SETFL, flags | O_NONBLOCK);
  if (::connect(s, address->ai_addr, address->ai_addrlen) != 0) {
    // EINPROGRESS is the normal answer of a non-blocking connect; any other errno is a refusal on
    // the spot.
    if (errno != EINPROGRESS) {
      *error = WinsockErrorFromErrno(errno);
      return false;
    }
    // The earlier limit wins: with connect_ms at 10000 and a deadline 4 s away, the wait ends
    // after 4 s.
    const Deadline deadline =
        std::min(timeouts.deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(timeouts.connect_ms));
    if (!WaitUntilReady(s, POLLOUT, deadline, error, timeouts.cancel)) return false;
    // A writable socket only says that the attempt has ended; SO_ERROR says how. The failure paths
    // leave the socket non-blocking, since ConnectTcp closes it.
    int so_error = 0;
    socklen_t length = sizeof so_error;
    ::getsockopt(s, SOL_SOCKET, SO_ERROR, &so_error, &length);
    if (so_error != 0) {
      *error = WinsockErrorFromErrno(so_error);
      return false;
    }
  }
  ::fcntl(s, F_SETFL, flags);
  return true;
}

}  // namespace

SOCKET ConnectTcp(const std::string& host, int port, const SocketTimeouts& timeouts, int* error) {
  int ignored = 0;
  // Lets the code below, and ConnectOne, write *error without a null check.
  if (!error) error = &ignored;
  *error = 0;
  if (host.empty() || port <= 0 || port > 65535) {
    *error = WSAHOST_NOT_FOUND;
    return INVALID_SOCKET;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type the lookup could list each address several times, once for each type.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) {
    *error = WSAHOST_NOT_FOUND;
    return INVALID_SOCKET;
  }
  SOCKET connected = INVALID_SOCKET;
  // connect_ms starts afresh for each address, while the deadline is shared: three silent
  // addresses at 10000 ms take 30 s unless the deadline comes first. If none connects, *error
  // keeps the last failure.
  for (const addrinfo* a = found; a && connected == INVALID_SOCKET; a = a->ai_next) {
    if (Cancelled(timeouts.cancel, error)) break;
    SOCKET s = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (s < 0) {
      *error = WinsockErrorFromErrno(errno);
      continue;
    }
    if (ConnectOne(s, a, timeouts, error)) {
      SetIoTimeouts(s, timeouts.io_ms);
      connected = s;
      *error = 0;
    } else {
      ::close(s);
    }
  }
  ::freeaddrinfo(found);
  return connected;
}

// Call it again for each wait, as the io_ms part counts from now. kNoDeadline is the largest time
// point, so the minimum then picks io_ms.
Deadline WaitLimit(const SocketTimeouts& timeouts) {
  return std::min(timeouts.deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(timeouts.io_ms));
}

bool WaitUntilReady(SOCKET socket, short events, Deadline deadline, int* error, const CancelSignal* cancel) {
  if (Cancelled(cancel, error)) return false;
  // With nothing to watch, the caller's own send or recv does the waiting.
  if (deadline == kNoDeadline && !cancel) return true;
  // The signal's descriptor beside the socket; poll skips it when negative.
  pollfd p[2] = {{socket, events, 0}, {cancel ? cancel->Fd() : -1, POLLIN, 0}};
  constexpr long long kLongestPollMs = 60 * 60 * 1000;
  // A signal without a descriptor cannot wake the poll: a fire during the
  // wait is seen at the next look at its flag.
  constexpr long long kFlagLookMs = 20;
  // Longer waits are cut into slices: with 50 ms left and a signal without a descriptor, poll gets
  // about 20, 20 and 10 ms.
  const long long longest = cancel && cancel->Fd() < 0 ? kFlagLookMs : kLongestPollMs;
  for (;;) {
    long long left = kLongestPollMs;
    if (deadline != kNoDeadline) {
      // Rounded up, so that 0.4 ms left still polls for 1 ms; rounded down it would be 0 and give
      // up early.
      left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) break;
    }
    int ready = ::poll(p, 2, static_cast<int>(std::min(left, longest)));
    // Must come before the test of ready: the signal's descriptor also makes poll return a
    // positive count, which would pass for a ready socket.
    if (Cancelled(cancel, error)) return false;
    if (ready > 0) return true;  // errors and hang-ups show in the call that follows
    // An interrupted poll or a used-up slice goes round again, and the deadline decides.
    if (ready < 0 && errno != EINTR) {
      if (error) *error = WinsockErrorFromErrno(errno);
      return false;
    }
  }
  if (error) *error = WSAETIMEDOUT;
  return false;
}

// A size of 0 succeeds without a wait or a look at the cancel signal. On failure the caller is not
// told how much went out.
bool SendAll(SOCKET socket, const void* data, std::size_t size, int* error, const SocketTimeouts& timeouts) {
  const char* bytes = static_cast<const char*>(data);
  // Every send waits in poll only, never in the kernel.
  const int flags = MSG_NOSIGNAL | MSG_DONTWAIT;
  while (size > 0) {
    if (!WaitUntilReady(socket, POLLOUT, WaitLimit(timeouts), error, timeouts.cancel)) return false;
    ssize_t sent = ::send(socket, bytes, size, flags);
    if (sent < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      if (error) *error = WinsockErrorFromErrno(errno);
      return false;
    }
    bytes += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

// Interrupted calls wait again for the same deadline, so interruptions do not extend it. No io_ms
// limit is added here; a caller who wants one passes WaitLimit's result.
long Receive(SOCKET socket, void* buffer, std::size_t size, int* error, Deadline deadline, const CancelSignal* cancel) {
  for (;;) {
    if (!WaitUntilReady(socket, POLLIN, deadline, error, cancel)) return -1;
    ssize_t got = ::recv(socket, buffer, size, 0);
    if (got >= 0) return static_cast<long>(got);
    if (errno == EINTR) continue;
    if (error) *error = WinsockErrorFromErrno(errno);
    return -1;
  }
}

// The descriptor stays open, so its number cannot be given to a new socket while another thread
// still uses it.
void ShutdownSocket(SOCKET socket) {
  if (socket != INVALID_SOCKET) ::shutdown(socket, SHUT_RDWR);
}

void CloseSocket(SOCKET socket) {
  if (socket != INVALID_SOCKET) ::close(socket);
}

}  // namespace vs::net
