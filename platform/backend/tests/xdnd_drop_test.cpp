// The SDL2 back-end on a real display (run under Xvfb): files dragged from
// another X client with the XDND protocol arrive as one drop of local paths
// at the pointer. The other client is this test's own X connection playing
// the drag source: enter, position, drop, then the uri list on request.
#include <gtest/gtest.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "backend/backend.h"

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

// The drag source: one unmapped window owning the XDND selection.
class XdndSource {
 public:
  explicit XdndSource(Display* display) : d_(display) {
    window_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
    for (const char* name : {"XdndAware", "XdndEnter", "XdndPosition", "XdndStatus", "XdndDrop", "XdndFinished",
                             "XdndSelection", "XdndActionCopy", "text/uri-list"})
      atoms_.push_back(XInternAtom(d_, name, False));
    XSetSelectionOwner(d_, A(kSelection), window_, CurrentTime);
  }
  Atom A(int i) const { return atoms_[i]; }
  enum { kAware, kEnter, kPosition, kStatus, kDrop, kFinished, kSelection, kCopy, kUriList };

  void Send(Window target, int message, long l1, long l2, long l3, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.message_type = A(message);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(window_);
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(d_, target, False, NoEventMask, &e);
    XFlush(d_);
  }
  // Answers the selection request with the list; records the status and
  // finish messages.
  void Handle(const std::string& uri_list) {
    while (XPending(d_)) {
      XEvent e;
      XNextEvent(d_, &e);
      if (e.type == ClientMessage && e.xclient.message_type == A(kStatus)) accepted = (e.xclient.data.l[1] & 1) != 0;
      if (e.type == ClientMessage && e.xclient.message_type == A(kFinished)) finished = true;
      if (e.type == SelectionRequest) {
        const XSelectionRequestEvent& r = e.xselectionrequest;
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = r.requestor;
        reply.xselection.selection = r.selection;
        reply.xselection.target = r.target;
        reply.xselection.time = r.time;
        reply.xselection.property = None;
        if (r.target == A(kUriList)) {
          XChangeProperty(d_, r.requestor, r.property, A(kUriList), 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(uri_list.data()), static_cast<int>(uri_list.size()));
          reply.xselection.property = r.property;
        }
        XSendEvent(d_, r.requestor, False, NoEventMask, &reply);
        XFlush(d_);
        ++requests;
      }
    }
  }
  Window window() const { return window_; }
  bool accepted = false, finished = false;
  int requests = 0;

 private:
  Display* d_;
  Window window_;
  std::vector<Atom> atoms_;
};

TEST(SdlBackendDrops, FilesDraggedFromAnotherClientArriveAsOneDropAtThePointer) {
  auto backend = vs::CreateSdl2Backend();
  ASSERT_NE(backend, nullptr) << "no display: run under xvfb-run";
  vs::TopLevelSpec spec;
  spec.screen_rect = RECT{100, 100, 400, 300};
  spec.title = "xdnd drop target";
  const int id = backend->CreateTopLevel(spec);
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
    target = FindByName(display, DefaultRootWindow(display), spec.title);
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

}  // namespace
