// A cancel signal fired while a connection's receive already waits on a peer
// that never answers: the receive ends at once with WSAECONNABORTED, however
// long its time limit; also when the signal was made while the process had
// no descriptor to spare, so that no descriptor wakes the wait.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "net/byte_stream.h"
#include "net/cancel_signal.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using vs::net::CancelSignal;

// Far above what a busy machine needs to end a cut wait, far below its limit.
constexpr auto kCutBound = 10s;
constexpr int kLongLimitMs = 60000;

// A listener on 127.0.0.1 whose connections wait in its queue, never read.
class SilentPeer {
 public:
  SilentPeer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(fd_, 4) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      port_ = ntohs(address.sin_port);
  }
  ~SilentPeer() { ::close(fd_); }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A signal made while every descriptor the process may open is taken.
std::unique_ptr<CancelSignal> SignalWithoutDescriptor() {
  rlimit old{};
  ::getrlimit(RLIMIT_NOFILE, &old);
  const int spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  rlimit low = old;
  low.rlim_cur = std::min<rlim_t>(old.rlim_cur, 256);
  ::setrlimit(RLIMIT_NOFILE, &low);
  std::vector<int> taken;
  for (int fd; (fd = ::dup(spare)) >= 0;) taken.push_back(fd);
  auto signal = std::make_unique<CancelSignal>();
  for (int fd : taken) ::close(fd);
  ::close(spare);
  ::setrlimit(RLIMIT_NOFILE, &old);
  return signal;
}

// True once the thread waits in the system's poll (not merely on its way).
bool WaitsInPoll(pid_t thread, std::chrono::milliseconds limit) {
  const std::string path = "/proc/self/task/" + std::to_string(thread) + "/syscall";
  const auto end = Clock::now() + limit;
  do {
    long number = -1;
    std::ifstream(path) >> number;
#ifdef SYS_poll
    if (number == SYS_poll) return true;
#endif
    if (number == SYS_ppoll) return true;
    std::this_thread::sleep_for(1ms);
  } while (Clock::now() < end);
  return false;
}

struct SignalCase {
  const char* name;
  bool descriptor;
  friend void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }
};

class CancelSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(CancelSignalTest, AFireEndsAReceiveAlreadyWaiting) {
  SilentPeer peer;
  ASSERT_NE(peer.port(), 0);
  std::unique_ptr<CancelSignal> signal =
      GetParam().descriptor ? std::make_unique<CancelSignal>() : SignalWithoutDescriptor();
  EXPECT_EQ(signal->Fd() >= 0, GetParam().descriptor);
  vs::net::SocketTimeouts timeouts;
  timeouts.connect_ms = kLongLimitMs;
  timeouts.io_ms = kLongLimitMs;
  timeouts.cancel = signal.get();
  int error = 0;
  std::unique_ptr<vs::net::ByteStream> stream = vs::net::OpenTcpStream("127.0.0.1", peer.port(), timeouts, &error);
  ASSERT_TRUE(stream) << error;

  std::atomic<pid_t> receiver{0};
  long got = 0;
  int receive_error = 0;
  Clock::time_point returned;
  std::thread receive([&] {
    receiver = static_cast<pid_t>(::syscall(SYS_gettid));
    char byte;
    got = stream->Receive(&byte, 1, &receive_error);
    returned = Clock::now();
  });
  while (receiver == 0) std::this_thread::yield();
  EXPECT_TRUE(WaitsInPoll(receiver, kCutBound)) << "the receive never waited";
  const Clock::time_point fired = Clock::now();
  signal->Fire();
  receive.join();
  EXPECT_LT(returned - fired, kCutBound) << "the receive waited out its limit";
  EXPECT_EQ(got, -1);
  EXPECT_EQ(receive_error, vs::net::WSAECONNABORTED);
}

INSTANTIATE_TEST_SUITE_P(Signals, CancelSignalTest,
                         ::testing::Values(SignalCase{"WithItsDescriptor", true},
                                           SignalCase{"WithoutADescriptor", false}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

}  // namespace
