// Demo of the common message box on a real display: opens the box as a
// shaped top-level window through the SDL2 back-end, photographs the whole X
// screen, and checks that no key-coloured pixel is left and the box shows.
//
// Usage (under Xvfb): comm_def_demo <screenshot.png>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "backend/backend.h"
#include "base/paths.h"
#include "ctl/controls.h"
#include "gfx/bitmap.h"
#include "ui/shell/comm_def_dlg.h"

namespace {

vs::Bitmap GrabScreen() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return {};
  Window root = DefaultRootWindow(display);
  XWindowAttributes attrs;
  XGetWindowAttributes(display, root, &attrs);
  XImage* image = XGetImage(display, root, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap);
  vs::Bitmap shot;
  if (image) {
    shot = vs::Bitmap::Create(attrs.width, attrs.height);
    for (int y = 0; y < attrs.height; ++y)
      for (int x = 0; x < attrs.width; ++x) {
        unsigned long p = XGetPixel(image, x, y);
        shot.SetPixel(x, y, RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
      }
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return shot;
}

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
    box.EndDialog(IDOK);
  });
  INT_PTR result = box.DoModal();
  vs::ShutdownWindowLayer();
  std::printf("comm_def_demo: result %ld, key-coloured pixels on screen %d, box visible %d, corner cut %d, screenshot %s\n",
              static_cast<long>(result), magenta, box_visible ? 1 : 0, corner_cut ? 1 : 0, out);
  return result == IDOK && magenta == 0 && box_visible && corner_cut ? 0 : 1;
}
