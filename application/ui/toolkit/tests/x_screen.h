// The whole X screen as a bitmap, for the programs that check windows on a
// real display (under Xvfb).
#pragma once
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "gfx/bitmap.h"

inline vs::Bitmap GrabScreen() {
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
