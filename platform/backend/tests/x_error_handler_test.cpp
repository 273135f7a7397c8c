// The SDL2 back-end on a real display (run under Xvfb): a late wake-up sent
// on the window layer's own connection to a window that is already gone must
// not end the program, whatever the libraries do to the X error handler and
// up to the closing of the display, every other X error, and every error on
// another connection (GTK's), still reaches the handler set for it, and a
// display that goes away ends the program at once with a message, without
// running its exit handlers over a user interface that is still alive.
#include <gtest/gtest.h>
// After the test framework: Xlib's macros (None, Bool) would break it.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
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
#include "backend/window_layer_displays.h"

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

// A wake-up as SDL sends one: a client message straight to the window.
void SendWakeup(Display* display, Window window) {
  XEvent wake{};
  wake.xclient.type = ClientMessage;
  wake.xclient.window = window;
  wake.xclient.format = 8;
  XSendEvent(display, window, False, NoEventMask, &wake);
}

// The connection SDL made its windows on (the back-end's started video), as
// a window's information names it.
Display* WindowLayerDisplay() {
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 10, 10, SDL_WINDOW_HIDDEN);
  if (!probe) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  Display* display = nullptr;
  if (SDL_GetWindowWMInfo(probe, &info) && info.subsystem == SDL_SYSWM_X11) display = info.info.x11.display;
  SDL_DestroyWindow(probe);
  return display;
}

TEST(SdlBackendXErrors, WakeupsToDestroyedWindowsAreIgnoredAndOtherErrorsPassOn) {
  XSetErrorHandler(RecordingHandler);
  auto backend = vs::CreateSdl2Backend();
  ASSERT_NE(backend, nullptr) << "no display: run under xvfb-run";

  Display* display = WindowLayerDisplay();
  ASSERT_NE(display, nullptr);
  const Window gone = DestroyedWindow(display);

  // The wake-up: the process must still be here after the server's answer.
  SendWakeup(display, gone);
  XSync(display, False);
  EXPECT_TRUE(g_seen_by_earlier_handler.empty()) << "the ignored wake-up reached the earlier handler";

  // Any other request on a missing window is still an error for the program.
  XMapWindow(display, gone);
  XSync(display, False);
  EXPECT_EQ(g_seen_by_earlier_handler, std::vector<int>{BadWindow});

  // On a connection of another library's, the same send is that library's
  // error: it may be waiting for it.
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  SendWakeup(other, gone);
  XSync(other, False);
  EXPECT_EQ(g_seen_by_earlier_handler, (std::vector<int>{BadWindow, BadWindow}));
  XCloseDisplay(other);

  // SDL's connection is the window layer's until SDL closes it, not after:
  // a connection opened later may be given the same address.
  EXPECT_TRUE(vs::IsWindowLayerDisplay(display));
  backend.reset();
  EXPECT_FALSE(vs::IsWindowLayerDisplay(display)) << "a connection SDL closed is still taken for its own";
}

// Handlers that end the program on any error, as Xlib's default does,
// saying whose they are and what they were handed.
[[noreturn]] void EndAs(const char* whose, const XErrorEvent* error) {
  std::fprintf(stderr, "%s handler: error %d of request %d\n", whose, error->error_code, error->request_code);
  _exit(1);
}
int EarlierHandler(Display*, XErrorEvent* error) { EndAs("earlier", error); }
int LibraryHandler(Display*, XErrorEvent* error) { EndAs("library's", error); }

// Something a library does, the test's body run after it, and how that
// body must end: with the exit code, having said what matches the pattern.
struct Case {
  const char* library;
  void (*does)();
  const char* said;
};

// Each case runs in a program of its own (the test program started again),
// so that a handler ending it shows as its exit and each starts SDL's video
// once.
void ExpectEachToEnd(const std::vector<Case>& cases, void (*body)(void (*)()), int code) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    EXPECT_EXIT(body(c.does), ::testing::ExitedWithCode(code), c.said);
  }
}

// The program's handler is set before the back-end starts (as the test
// above does); a library then does as libraries do to the handler; then a
// wake-up to a destroyed window, and an ordinary error: the wake-up ends
// nothing, the error reaches whoever owns the handler now and ends it there.
[[noreturn]] void WakeupThenOrdinaryError(void (*library)()) {
  XSetErrorHandler(EarlierHandler);
  auto backend = vs::CreateSdl2Backend();
  if (!backend) _exit(3);
  Display* display = WindowLayerDisplay();
  if (!display) _exit(3);
  library();
  const Window gone = DestroyedWindow(display);
  SendWakeup(display, gone);
  XSync(display, False);
  std::fputs("the wake-up ended nothing\n", stderr);
  XMapWindow(display, gone);
  XSync(display, False);
  std::fputs("no handler saw the ordinary error\n", stderr);
  _exit(0);
}

TEST(SdlBackendXErrors, AWakeupEndsNothingWhateverALibraryDidToTheHandler) {
  // The wake-up ends nothing; the ordinary error then reaches the owner.
  ExpectEachToEnd(
      {{"installs its own for good, as GDK does when GTK opens its display", [] { XSetErrorHandler(LibraryHandler); },
        "the wake-up ended nothing\n.*library's handler: error 3 of request 8"},
       {"sets its own for a moment and puts back what it found, as SDL does around a window's creation",
        [] { XSetErrorHandler(XSetErrorHandler(LibraryHandler)); },
        "the wake-up ended nothing\n.*earlier handler: error 3 of request 8"},
       {"puts back Xlib's default, as SDL does before it closes its connections", [] { XSetErrorHandler(nullptr); },
        "the wake-up ended nothing\n.*X Error of failed request.*X_MapWindow"}},
      WakeupThenOrdinaryError, 1);
}

void MapWindow(Display* display, Window window) { XMapWindow(display, window); }

// GTK's display opened, as the first chooser opens it: GDK sets its handler
// for good, and its own errors must still reach its traps, those of the
// events it sends to other clients' windows (drags, selections) as well.
void OpenGtkDisplay() {
  if (!gtk_init_check(nullptr, nullptr)) _exit(3);
  GdkDisplay* gdk = gdk_display_get_default();
  Display* gdk_display = GDK_DISPLAY_XDISPLAY(gdk);
  const Window gone = DestroyedWindow(gdk_display);
  for (void (*request)(Display*, Window) : {MapWindow, SendWakeup}) {
    gdk_x11_display_error_trap_push(gdk);
    request(gdk_display, gone);
    const int trapped = gdk_x11_display_error_trap_pop(gdk);
    if (trapped != BadWindow) {
      std::fprintf(stderr, "GDK's trap read error %d, not its own BadWindow\n", trapped);
      _exit(4);
    }
  }
}

// A library whose X functions were looked up in Xlib itself (as SDL does
// where it loads Xlib at run time) sets its handler past the program's.
void SetHandlerPastTheProgram() {
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) _exit(3);
  using Set = XErrorHandler (*)(XErrorHandler);
  reinterpret_cast<Set>(dlsym(xlib, "XSetErrorHandler"))(LibraryHandler);
}

// The program's end: a wake-up sent to a window closed last is answered
// while the back-end ends; the answer waits unread on the connection that
// sent it (SDL's own, which SDL names to nobody: here one opened as the
// window layer opens its own), read as that connection is closed, which is
// after SDL has put back the handler it found at its start.
[[noreturn]] void EndWithAWakeupUnread(void (*before)()) {
  auto backend = vs::CreateSdl2Backend();
  if (!backend) _exit(3);
  vs::TopLevelLook look;
  look.screen_rect = RECT{10, 10, 110, 110};
  backend->Show(backend->CreateTopLevel(look), true);
  before();
  Display* display = nullptr;
  {
    vs::OpeningWindowLayerDisplays opening;
    display = XOpenDisplay(nullptr);
  }
  if (!display) _exit(3);
  const Window gone = DestroyedWindow(display);
  SendWakeup(display, gone);  // queued: sent and answered as the connection closes
  backend.reset();
  XCloseDisplay(display);
  std::fputs("the program ended\n", stderr);
  _exit(0);
}

TEST(SdlBackendXErrors, AWakeupAnsweredAsTheProgramEndsEndsNothing) {
  ExpectEachToEnd({{"nothing more", [] {}, "the program ended"},
                   {"the choosers used, whose traps read their own errors", OpenGtkDisplay, "the program ended"},
                   {"a library's handler set past the program", SetHandlerPastTheProgram, "the program ended"}},
                  EndWithAWakeupUnread, 0);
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
