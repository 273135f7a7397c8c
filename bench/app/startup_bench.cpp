// Start-up and shutdown of the editor program on a real display: the time
// from starting the process to its main window on the screen with its
// buttons painted, and from a click on the close button to the end of the
// process, with the processor time the program used up to its first window
// (less disturbed by a busy machine). Each run starts the program afresh (the disk cache is warm after
// the first). Goals: under 500 ms to the first window, under 200 ms to exit.
//
// Given another program folder (a build of an earlier state), the runs
// alternate between the two and each side's figures are printed.
//
// Run it under an X server with the SDL2 back-end, for example
//   xvfb-run -a -s "-screen 0 1280x800x24" build/bench/editor_startup_bench 10 [other program folder]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <compare>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <memory>
#include <ratio>
#include <string>
#include <thread>
#include <vector>

#include "base/run_program.h"
#include "bench/bench_support.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kUsage =
    "[runs] [other program folder]\n"
    "  Starts the editor program runs times (default 10) on the X display of\n"
    "  DISPLAY with the SDL2 back-end and prints the time to its first painted\n"
    "  main window and from a click on its close button to its exit. With\n"
    "  another program folder, the runs alternate between it and this build's.\n";

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// The main window: a viewable top-level of 964 x 700 whose Save button
// (at 58, 61) shows its painted blue face; none while it is not there yet.
Window PaintedMainWindow(Display* display) {
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable) continue;
    if (a.width != 964 || a.height != 700) continue;
    XImage* image = XGetImage(display, children[i], 58, 61, 1, 1, AllPlanes, ZPixmap);
    if (!image) continue;
    const unsigned long p = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    if ((p & 0xFF) > 150 && ((p >> 16) & 0xFF) < 150) found = children[i];
  }
  if (children) XFree(children);
  return found;
}

// The processor time the process has used so far (all its threads), in
// milliseconds: less disturbed than the wall time by a busy machine.
double ProcessorMs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t end = text.rfind(')');
  if (end == std::string::npos) return -1;
  std::istringstream fields(text.substr(end + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  // After the name: state is field 3; utime and stime are fields 14 and 15.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::stoull(field);
    if (i == 15) system = std::stoull(field);
  }
  return (user + system) * 1000.0 / sysconf(_SC_CLK_TCK);
}

// The load average with a warning when the machine has more to run than it
// has processors: the times are then not to be trusted.
void PrintLoad(const char* when) {
  const double load = vs::bench::OneMinuteLoad();
  const unsigned processors = std::thread::hardware_concurrency();
  std::printf("load average %s: %.2f on %u processors%s\n", when, load, processors,
              load > processors ? " (the machine was too busy to trust these times)" : "");
}

// One side of the comparison: a program folder, its option.ini as it was
// (put back after every run) and its figures.
struct Side {
  std::string folder;
  std::string options;
  std::vector<double> starts, exits, processors;
};

void PrintSide(const Side& side) {
  const vs::bench::Times start = vs::bench::Summarise(side.starts), exit = vs::bench::Summarise(side.exits);
  std::printf("%s, %zu runs: first window median %.1f ms, worst %.1f ms (goal 500); exit median %.1f ms, worst %.1f ms"
              " (goal 200); fastest %.1f / %.1f ms\n",
              side.folder.c_str(), side.starts.size(), start.median, start.worst, exit.median, exit.worst,
              *std::min_element(side.starts.begin(), side.starts.end()),
              *std::min_element(side.exits.begin(), side.exits.end()));
  std::printf("processor time to the first window: median %.1f ms\n", vs::bench::Summarise(side.processors).median);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> operands = vs::bench::Operands(argc, argv, kUsage, 2);
  const int runs = operands.empty() ? 10 : std::max(1, std::atoi(operands[0].c_str()));
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "no X display: run it under xvfb-run (see --help)\n");
    return 1;
  }
  XSetErrorHandler(IgnoreXErrors);

  // The media engine registered in a private registry, as an installation has it.
  vs::bench::ScratchFolder scratch("vistrel_startup_bench");
  const std::string registry = scratch.File("registry");
  setenv("VISTREL_REGISTRY", registry.c_str(), 1);
  if (vs::RunProgram({VISTREL_REGISTER_TOOL, VISTREL_ENGINE_SERVER}).exit_code != 0) {
    std::fprintf(stderr, "could not register the media engine\n");
    return 1;
  }
  setenv("VISTREL_BACKEND", "sdl2", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::vector<Side> sides(1);
  sides[0].folder = VISTREL_PROGRAM_DIR;
  if (operands.size() > 1) sides.push_back(Side{operands[1], {}, {}, {}, {}});
  for (Side& side : sides) {
    std::ifstream in(side.folder + "/option.ini", std::ios::binary);
    side.options.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  PrintLoad("before");
  for (int run = 0; run < runs * static_cast<int>(sides.size()); ++run) {
    Side& side = sides[static_cast<std::size_t>(run) % sides.size()];
    std::string program = side.folder + "/Vistrel";
    char* child_argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    const Clock::time_point begin = Clock::now();
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, child_argv, environ) != 0) {
      std::fprintf(stderr, "cannot start %s\n", program.c_str());
      return 1;
    }
    Window main = 0;
    while (!main && Clock::now() - begin < std::chrono::seconds(60)) {
      main = PaintedMainWindow(display);
      if (!main) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const Clock::time_point shown = Clock::now();
    const double processor = main ? ProcessorMs(pid) : -1;
    if (!main) {
      std::fprintf(stderr, "run %d: no main window within a minute\n", run + 1);
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return 1;
    }
    // Let it settle (the banner, the first timers), then click close.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, main, DefaultRootWindow(display), 939 + 9, 18 + 9, &x, &y, &child);
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const Clock::time_point click = Clock::now();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    int status = 0;
    waitpid(pid, &status, 0);
    const Clock::time_point ended = Clock::now();
    side.starts.push_back(Ms(shown - begin));
    side.exits.push_back(Ms(ended - click));
    side.processors.push_back(processor);
    std::printf("run %2d%s: first window %7.1f ms (processor %6.1f ms), exit %7.1f ms%s\n", run + 1,
                sides.size() > 1 && &side != &sides[0] ? " (other)" : "", side.starts.back(), processor,
                side.exits.back(), WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "  (did not end normally)");
    std::ofstream(side.folder + "/option.ini", std::ios::binary) << side.options;
  }
  for (const Side& side : sides) PrintSide(side);
  PrintLoad("after");
  XCloseDisplay(display);
  return 0;
}
