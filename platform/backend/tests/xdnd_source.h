// A drag source speaking XDND (version 5) for tests: one unmapped window
// owning the XDND selection, the client messages of a drag (enter,
// position, drop) and the uri list handed over on request. The caller pumps
// Handle() while the target answers.
#pragma once
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>
#include <vector>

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
      if (e.type == ClientMessage && e.xclient.message_type == A(kStatus)) {
        answered = true;
        accepted = (e.xclient.data.l[1] & 1) != 0;
      }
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
  bool answered = false, accepted = false, finished = false;
  int requests = 0;

 private:
  Display* d_;
  Window window_;
  std::vector<Atom> atoms_;
};


// The window that takes drops (XdndAware) under a root point: the deepest
// one on the way down from the root; 0 for none.
inline Window AwareWindowAt(Display* d, int x, int y) {
  const Atom aware = XInternAtom(d, "XdndAware", False);
  Window root = DefaultRootWindow(d), under = root, found = 0;
  for (;;) {
    Window child = 0;
    int cx = 0, cy = 0;
    if (!XTranslateCoordinates(d, root, under, x, y, &cx, &cy, &child) || !child) break;
    under = child;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, rest = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, under, aware, 0, 1, False, AnyPropertyType, &type, &format, &items, &rest, &data) ==
            Success && items > 0)
      found = under;
    if (data) XFree(data);
  }
  return found;
}

// "file://" and the path, with what a uri cannot hold as it is written
// %XX.
inline std::string FileUri(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri;
}
