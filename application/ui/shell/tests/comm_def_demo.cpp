// Demo of the common message box on a real display: opens the box as a
// shaped top-level window through the SDL2 back-end, photographs the whole X
// screen, checks that no key-coloured pixel is left and the box shows, then
// clicks Cancel through the X server and expects the box to answer IDCANCEL.
//
// Usage (under Xvfb): comm_def_demo <screenshot.png>

#include <compare>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <thread>

#include "backend/backend.h"
#include "ui/toolkit/tests/x_screen.h"
#include "base/paths.h"
#include "ctl/controls.h"
#include "gfx/bitmap.h"
#include "ui/shell/comm_def_dlg.h"

namespace {


constexpr COLORREF kDesktop = RGB(0x70, 0x80, 0x90);

// A grey desktop, so the cut-away corners of the box show as desktop.
void PaintDesktop() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  Window root = DefaultRootWindow(display);
  XSetWindowBackground(display, root, (GetRValue(kDesktop) << 16) | (GetGValue(kDesktop) << 8) | GetBValue(kDesktop));
  XClearWindow(display, root);
  XCloseDisplay(display);
}

// Presses and releases the left button at a screen point as the X server
// would report it to the window there.
void ClickOnScreen(int x, int y) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  Window root = DefaultRootWindow(display);
  XWarpPointer(display, None, root, 0, 0, 0, 0, x, y);
  XSync(display, False);
  Window child = None;
  int wx = 0, wy = 0;
  XTranslateCoordinates(display, root, root, x, y, &wx, &wy, &child);
  Window target = child;
  // Descend to the innermost window under the point.
  while (target != None) {
    Window inner = None;
    XTranslateCoordinates(display, root, target, x, y, &wx, &wy, &inner);
    if (inner == None) break;
    target = inner;
  }
  if (target != None) {
    for (int type : {ButtonPress, ButtonRelease}) {
      XEvent e{};
      e.xbutton.type = type;
      e.xbutton.display = display;
      e.xbutton.window = target;
      e.xbutton.root = root;
      e.xbutton.subwindow = None;
      e.xbutton.x = wx;
      e.xbutton.y = wy;
      e.xbutton.x_root = x;
      e.xbutton.y_root = y;
      e.xbutton.button = Button1;
      e.xbutton.same_screen = True;
      e.xbutton.time = CurrentTime;
      if (type == ButtonRelease) e.xbutton.state = Button1Mask;
      XSendEvent(display, target, True, ButtonPressMask | ButtonReleaseMask, &e);
      XSync(display, False);
    }
  }
  XCloseDisplay(display);
}

// Lets the window manager-less X server map, shape and draw the window.
void PumpFor(int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  MSG msg;
  while (std::chrono::steady_clock::now() < end) {
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!WalkPreTranslateTree(nullptr, &msg)) DispatchMessage(&msg);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "comm_def_xvfb.png";
  vs::SetProgramFolder(std::string(VISTREL_PROGRAM_DIR) + "/");
  vs::InitUserInterface();
  if (vs::CurrentBackend()->Name() != "sdl2") {
    std::fprintf(stderr, "comm_def_demo: needs a display (the SDL2 back-end), got %s\n",
                 vs::CurrentBackend()->Name().c_str());
    return 2;
  }
  PaintDesktop();
  CCommDefDlg box(4, CCommDefDlg::kOkAndCancel);
  int magenta = -1;
  bool corner_cut = false;
  bool box_visible = false;
  vs::PostThreadTask([&] {
    PumpFor(800);
    vs::Bitmap shot = GrabScreen();
    if (!shot.IsNull()) {
      shot.SavePng(out);
      magenta = 0;
      for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x)
          if (shot.GetPixel(x, y) == 0xFF00FF) ++magenta;
      RECT r;
      box.GetWindowRect(&r);
      // The caption's blue shows where the box is.
      COLORREF caption = shot.GetPixel(r.left + 180, r.top + 8);
      box_visible = GetBValue(caption) > 150 && GetRValue(caption) < 120;
      // The shape, not a painted fallback, removes the rounded corner.
      corner_cut = shot.GetPixel(r.left, r.top) == kDesktop;
    }
    // Real input: the X server's click on Cancel must end the box with IDCANCEL.
    RECT cancel;
    box.m_cancel.GetWindowRect(&cancel);
    ClickOnScreen((cancel.left + cancel.right) / 2, (cancel.top + cancel.bottom) / 2);
    for (int i = 0; i < 150 && !box.EndRequested(); ++i) PumpFor(10);
    if (!box.EndRequested()) box.EndDialog(-5);  // the click never arrived
  });
  INT_PTR result = box.DoModal();
  vs::ShutdownWindowLayer();
  std::printf("comm_def_demo: result %ld, key-coloured pixels on screen %d, box visible %d, corner cut %d, screenshot %s\n",
              static_cast<long>(result), magenta, box_visible ? 1 : 0, corner_cut ? 1 : 0, out);
  return result == IDCANCEL && magenta == 0 && box_visible && corner_cut ? 0 : 1;
}
