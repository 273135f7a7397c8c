// Image lists: pictures of one size kept together, each with a mask colour
// whose pixels are see-through, and the drag functions that show one of
// them under the pointer while the user drags (win/drag_image.h).
#pragma once
#include <vector>

#include "gfx/bitmap.h"
#include "win/wnd.h"

constexpr UINT ILC_MASK = 0x0001, ILC_COLOR = 0x0000, ILC_COLORDDB = 0x00FE;

class CImageList {
 public:
  // Pictures of cx x cy; `initial` and `grow` only say how much room to
  // keep. False for a size that is not positive.
  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  BOOL DeleteImageList();
  bool IsCreated() const { return size_.cx > 0; }
  // Adds a picture (cut or padded to the list's size); its pixels of `mask`
  // are see-through. The index, or -1.
  int Add(const vs::Bitmap& picture, COLORREF mask);
  BOOL Remove(int index);
  int GetImageCount() const { return static_cast<int>(images_.size()); }
  SIZE GetImageSize() const { return size_; }

  // Drags picture `index` with its point `hot_spot` under the pointer.
  BOOL BeginDrag(int index, POINT hot_spot);
  // Shows the drag picture at `point`: screen coordinates without a lock
  // window, else the lock window's coordinates.
  static BOOL DragEnter(CWnd* lock, POINT point);
  static BOOL DragMove(POINT point);
  static BOOL DragLeave(CWnd* lock);
  static void EndDrag();

 private:
  struct Image {
    vs::Bitmap picture;
    COLORREF mask;
  };
  SIZE size_{};
  std::vector<Image> images_;
};
