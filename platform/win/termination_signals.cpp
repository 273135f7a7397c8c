#include "win/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "win/wnd.h"

namespace vs {
namespace {

// The handler only writes the signal's number into a pipe (all it may do);
// a watcher thread reads it and posts the quit to the user-interface thread.
int g_pipe[2] = {-1, -1};
std::atomic<int> g_received{0};

void OnSignal(int number) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  [[maybe_unused]] ssize_t written = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

void Watch() {
  for (;;) {
    unsigned char byte = 0;
    const ssize_t got = ::read(g_pipe[0], &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    int expected = 0;
    g_received.compare_exchange_strong(expected, byte);
    PostThreadTask([] { PostQuitMessage(0); });
  }
}

bool Install() {
  if (::pipe2(g_pipe, O_CLOEXEC) != 0) return false;
  // A full pipe (signals nobody reads) must never block the handler.
  ::fcntl(g_pipe[1], F_SETFL, ::fcntl(g_pipe[1], F_GETFL) | O_NONBLOCK);
  std::thread(Watch).detach();
  struct sigaction action {};
  action.sa_handler = &OnSignal;
  sigemptyset(&action.sa_mask);
  // The first signal asks; the handler then gives way to the default, so a
  // second one ends a program that does not manage to close.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

}  // namespace

bool QuitOnTerminationSignals() {
  static const bool installed = Install();
  return installed;
}

int ReceivedTerminationSignal() { return g_received.load(); }

void EndAsReceivedSignal() {
  const int number = g_received.load();
  if (number == 0) return;
  ::signal(number, SIG_DFL);
  ::raise(number);
}

}  // namespace vs
