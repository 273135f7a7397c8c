// The SDL2 back-end on a real display (run under Xvfb): files dragged from
// another X client with the XDND protocol arrive as one drop of local paths
// at the pointer. The other client is this test's own X connection playing
// the drag source: enter, position, drop, then the uri list on request.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <atomic>
#include <compare>
#include <cstdlib>
#include <memory>
#include <ratio>
#include <string>
#include <thread>
#include <vector>

#include "backend/backend.h"
#include "xdnd_source.h"

namespace {

Window FindByName(Display* display, Window under, const std::string& name) {
  char* text = nullptr;
  if (XFetchName(display, under, &text) && text) {
    const bool same = name == text;
    XFree(text);
    if (same) return under;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, under, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) found = FindByName(display, children[i], name);
  if (children) XFree(children);
  return found;
}

// One back-end for the whole program, as the editor has.
vs::Backend* SharedBackend() {
  static std::unique_ptr<vs::Backend> backend = vs::CreateSdl2Backend();
  return backend.get();
}

TEST(SdlBackendDrops, FilesDraggedFromAnotherClientArriveAsOneDropAtThePointer) {
  vs::Backend* backend = SharedBackend();
  ASSERT_NE(backend, nullptr) << "no display: run under xvfb-run";
  vs::TopLevelLook look;
  look.screen_rect = RECT{100, 100, 400, 300};
  look.title = "xdnd drop target";
  const int id = backend->CreateTopLevel(look);
  backend->Show(id, true);
  vs::Bitmap pixels = vs::Bitmap::Create(300, 200);
  backend->Present(id, pixels, vs::Region::FromRect(RECT{0, 0, 300, 200}));

  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  XdndSource source(display);
  // The target window, once it is mapped and says it takes drops.
  Window target = 0;
  vs::RawInput in;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  auto pump = [&](auto done) {
    while (!done() && std::chrono::steady_clock::now() < give_up) {
      while (backend->PollInput(&in))
        if (in.kind == vs::RawInput::Kind::kDropFiles) return;
      source.Handle("file:///tmp/first%20movie.mp4\r\nfile:///home/u/b.jpg\r\n# a comment line\r\nhttp://example.invalid/c.mp4\r\n");
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  pump([&] {
    target = FindByName(display, DefaultRootWindow(display), look.title);
    if (!target) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, rest = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, target, source.A(XdndSource::kAware), 0, 1, False, AnyPropertyType, &type, &format,
                       &items, &rest, &data);
    if (data) XFree(data);
    return items > 0;
  });
  ASSERT_NE(target, 0u) << "the target window was not found";

  // The pointer goes where the files are let go, as a drag takes it there.
  XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, 250, 180);
  XFlush(display);
  source.Send(target, XdndSource::kEnter, 5L << 24, static_cast<long>(source.A(XdndSource::kUriList)), 0, 0);
  source.Send(target, XdndSource::kPosition, 0, (250L << 16) | 180L, CurrentTime,
              static_cast<long>(source.A(XdndSource::kCopy)));
  pump([&] { return source.accepted; });
  ASSERT_TRUE(source.accepted) << "the target refused the drag";
  in = vs::RawInput{};
  source.Send(target, XdndSource::kDrop, 0, CurrentTime, 0, 0);
  pump([&] { return false; });
  ASSERT_EQ(in.kind, vs::RawInput::Kind::kDropFiles) << "no drop arrived";
  EXPECT_EQ(in.files, (std::vector<std::string>{"/tmp/first movie.mp4", "/home/u/b.jpg"}));
  EXPECT_EQ(in.x, 250);
  EXPECT_EQ(in.y, 180);
  EXPECT_EQ(source.requests, 1);
  pump([&] { return source.finished; });
  EXPECT_TRUE(source.finished);
  XCloseDisplay(display);
  backend->DestroyTopLevel(id);
}

// The test program that drops files from outside, as the editor's checks
// under Xvfb use it: it finds the window under the point itself and writes
// the paths as uris.
TEST(SdlBackendDrops, TheDropClientDropsOnTheWindowUnderThePoint) {
  vs::Backend* backend = SharedBackend();
  ASSERT_NE(backend, nullptr) << "no display: run under xvfb-run";
  vs::TopLevelLook look;
  look.screen_rect = RECT{50, 60, 250, 160};
  look.title = "drop client target";
  const int id = backend->CreateTopLevel(look);
  backend->Show(id, true);
  backend->Present(id, vs::Bitmap::Create(200, 100), vs::Region::FromRect(RECT{0, 0, 200, 100}));
  vs::RawInput in;
  // The client is started once our window is the one taking drops under
  // the point (it is mapped late on a loaded machine).
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  // The point is taken inside the window where the server placed it: with
  // no window manager the asked place may be applied after the mapping.
  Window mine = 0, under = 0;
  int px = 120, py = 100;
  const auto mapped = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < mapped) {
    while (backend->PollInput(&in)) {}
    if (!mine) mine = FindByName(display, DefaultRootWindow(display), look.title);
    if (mine) {
      Window child = 0;
      XTranslateCoordinates(display, mine, DefaultRootWindow(display), 70, 40, &px, &py, &child);
    }
    under = AwareWindowAt(display, px, py);
    if (mine && under == mine) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  char* name = nullptr;
  if (under) XFetchName(display, under, &name);
  const std::string seen = name ? name : "no window taking drops";
  if (name) XFree(name);
  ASSERT_TRUE(mine && under == mine) << "under the point (" << px << ", " << py << "): " << seen
                                     << (mine ? "" : "; our window was not found by its name");
  XCloseDisplay(display);
  std::atomic<int> status{-1};
  std::thread client([&] {
    const std::string command = std::string(XDND_DROP_CLIENT) + " " + std::to_string(px) + " " + std::to_string(py) +
                                " '/tmp/with space/\xC3\xA9t\xC3\xA9.mp4' /tmp/b.avi";
    status = std::system(command.c_str());
  });
  bool dropped = false;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!dropped && std::chrono::steady_clock::now() < give_up) {
    while (!dropped && backend->PollInput(&in)) dropped = in.kind == vs::RawInput::Kind::kDropFiles;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The client waits for the finish, which the back-end sent with the drop.
  const auto finish = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (status == -1 && std::chrono::steady_clock::now() < finish) {
    while (backend->PollInput(&in)) {}
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  client.join();
  ASSERT_TRUE(dropped);
  EXPECT_EQ(in.files, (std::vector<std::string>{"/tmp/with space/\xC3\xA9t\xC3\xA9.mp4", "/tmp/b.avi"}));
  EXPECT_EQ(in.x, 120);
  EXPECT_EQ(in.y, 100);
  EXPECT_EQ(status, 0);
  backend->DestroyTopLevel(id);
}

}  // namespace
