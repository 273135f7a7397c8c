// The picture that follows the pointer while the user drags something from
// one window of the program to another (an item out of a list onto a view).
//
// It is a top-most window of its own, so it shows over every window of the
// program, also outside the one the drag started from; it takes no input
// and is not found under the pointer: WindowFromPoint looks through it, so
// the window a drop reaches is the one the user sees under the picture.
// Pixels of the picture's mask colour are cut away.
//
// One drag runs at a time in the program (the image-list drag functions of
// ctl/image_list.h act on it).
#pragma once
#include "gfx/bitmap.h"

namespace vs {

class DragImage {
 public:
  DragImage();
  ~DragImage();
  DragImage(const DragImage&) = delete;
  DragImage& operator=(const DragImage&) = delete;

  // Takes the picture; `hot_spot` is its point that stays under the pointer.
  // Nothing shows until Show.
  bool Begin(const Bitmap& picture, COLORREF mask, POINT hot_spot);
  // Shows the picture with its hot spot at a screen point, or moves it
  // there; false without a picture.
  bool Show(POINT screen);
  bool Move(POINT screen);
  bool Hide();
  // Ends the drag: the picture's window goes.
  void End();
  bool Dragging() const { return !picture_.IsNull(); }
  // The picture's window (tests look at it); null while hidden or idle.
  HWND Window() const;

 private:
  class PictureWindow;
  Bitmap picture_;
  COLORREF mask_ = 0;
  POINT hot_spot_{};
  HWND window_ = nullptr;  // the picture's window deletes its object itself
};

// The drag of the program.
DragImage& ProgramDrag();

}  // namespace vs
