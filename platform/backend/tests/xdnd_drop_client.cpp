// Drops files on the window under a screen point as another program's drag
// would (XDND), for driving the editor under Xvfb:
//   xdnd_drop_client X Y FILE...
// Exit status 0 once the target said the drop is finished; 1 when nothing
// under the point takes drops, the target refused or did not finish, within
// ten seconds in all; 2 for wrong arguments or no display.
#include <compare>
#include <cstdio>
#include <cstdlib>
#include <ratio>
#include <string>
#include <thread>

#include "xdnd_source.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s X Y FILE...\n", argv[0]);
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "no display\n");
    return 2;
  }
  const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
  std::string list;
  for (int i = 3; i < argc; ++i) list += FileUri(argv[i]) + "\r\n";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // A window just shown may not be mapped yet: look again until the deadline.
  Window target = 0;
  while (!(target = AwareWindowAt(d, x, y)) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (!target) {
    std::fprintf(stderr, "no window takes drops at %d, %d\n", x, y);
    return 1;
  }
  XdndSource source(d);
  auto wait_for = [&](const bool& flag) {
    while (!flag && std::chrono::steady_clock::now() < deadline) {
      source.Handle(list);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return flag;
  };
  // The pointer goes where the files are let go, as a drag takes it there.
  XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, x, y);
  source.Send(target, XdndSource::kEnter, 5L << 24, static_cast<long>(source.A(XdndSource::kUriList)), 0, 0);
  source.Send(target, XdndSource::kPosition, 0, (static_cast<long>(x) << 16) | y, CurrentTime,
              static_cast<long>(source.A(XdndSource::kCopy)));
  if (!wait_for(source.answered) || !source.accepted) {
    std::fprintf(stderr, "the window at %d, %d refused the drag\n", x, y);
    return 1;
  }
  source.Send(target, XdndSource::kDrop, 0, CurrentTime, 0, 0);
  const bool finished = wait_for(source.finished);
  XCloseDisplay(d);
  if (!finished) std::fprintf(stderr, "the drop was not finished\n");
  return finished ? 0 : 1;
}
