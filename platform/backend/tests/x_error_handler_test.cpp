// The SDL2 back-end on a real display (run under Xvfb): a late wake-up sent
// to a window that is already gone must not end the program, every other X
// error still reaches the handler that was there before, and a display that
// goes away ends the program at once with a message, without running its
// exit handlers over a user interface that is still alive.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend/backend.h"

namespace {

std::vector<int> g_seen_by_earlier_handler;

int RecordingHandler(Display*, XErrorEvent* error) {
  g_seen_by_earlier_handler.push_back(error->error_code);
  return 0;
}

// A window of our own connection, created and destroyed at once: its id is
// valid in form but names nothing any more, as a closed message box does.
Window DestroyedWindow(Display* display) {
  Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(display, gone);
  XSync(display, False);
  return gone;
}

TEST(SdlBackendXErrors, WakeupsToDestroyedWindowsAreIgnoredAndOtherErrorsPassOn) {
  XSetErrorHandler(RecordingHandler);
  auto backend = vs::CreateSdl2Backend();
  ASSERT_NE(backend, nullptr) << "no display: run under xvfb-run";

  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const Window gone = DestroyedWindow(display);

  // The wake-up: the process must still be here after the server's answer.
  XEvent wake{};
  wake.xclient.type = ClientMessage;
  wake.xclient.window = gone;
  wake.xclient.format = 8;
  XSendEvent(display, gone, False, NoEventMask, &wake);
  XSync(display, False);
  EXPECT_TRUE(g_seen_by_earlier_handler.empty()) << "the ignored wake-up reached the earlier handler";

  // Any other request on a missing window is still an error for the program.
  XMapWindow(display, gone);
  XSync(display, False);
  EXPECT_EQ(g_seen_by_earlier_handler, std::vector<int>{BadWindow});
  XCloseDisplay(display);
}

// Cuts every socket of the process, as a display server that goes away
// does: the X connection reads its end.
void CutSockets() {
  for (int fd = 3; fd < 1024; ++fd) {
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode)) shutdown(fd, SHUT_RDWR);
  }
}

TEST(SdlBackendXErrors, ALostDisplayEndsTheProgramAtOnceWithAMessage) {
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  const pid_t program = fork();
  if (program == 0) {
    dup2(err[1], STDERR_FILENO);
    close(err[0]);
    alarm(20);  // a program left waiting on a dead display shows as a signal
    // Exit handlers stand for the program's static state, which a half-live
    // user interface must not see torn down: reaching one is a failure.
    std::atexit([] { std::abort(); });
    auto backend = vs::CreateSdl2Backend();
    if (!backend) _exit(3);
    std::fputs("started\n", stderr);
    std::thread([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      CutSockets();
    }).detach();
    for (;;) backend->Wait(100);
  }
  close(err[1]);
  std::string said;
  char buffer[256];
  ssize_t n;
  while ((n = read(err[0], buffer, sizeof buffer)) > 0) said.append(buffer, n);
  close(err[0]);
  int status = 0;
  ASSERT_EQ(waitpid(program, &status, 0), program);
  ASSERT_NE(said.find("started"), std::string::npos) << said;
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "; " << said;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(said.find("connection to the X display was lost"), std::string::npos) << said;
}

}  // namespace
