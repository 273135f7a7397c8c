/*
 * Keeps equal-sized pictures in a vector and passes one of them to the program-wide drag image.
 * Adding a picture redraws it on a bitmap of the list's size, so BeginDrag can hand over any
 * stored image unchanged. The other drag functions are static and share one window origin:
 * DragEnter sets it, DragMove adds it to its points, and EndDrag clears it.
 */
#include "ctl/image_list.h"

#include "win/drag_image.h"

namespace {
// Where DragMove's points are measured from (the lock window's origin).
POINT g_lock_origin{};
}  // namespace

BOOL CImageList::Create(int cx, int cy, UINT, int initial, int) {
  DeleteImageList();
  if (cx <= 0 || cy <= 0) return FALSE;
  size_ = SIZE{cx, cy};
  images_.reserve(static_cast<std::size_t>(std::max(initial, 0)));
  return TRUE;
}

BOOL CImageList::DeleteImageList() {
  bool had = IsCreated();
  images_.clear();
  size_ = SIZE{};
  return had;
}

int CImageList::Add(const vs::Bitmap& picture, COLORREF mask) {
  if (!IsCreated() || picture.IsNull()) return -1;
  // The copy starts filled with the mask colour, so uncovered parts are see-through. In a 32x32
  // list, a 16x40 picture fills the left 16 columns, loses its last 8 rows and leaves the right
  // half masked.
  vs::Bitmap copy = vs::Bitmap::Create(size_.cx, size_.cy);
  if (copy.IsNull()) return -1;
  vs::DC target(copy);
  target.FillSolidRect(0, 0, size_.cx, size_.cy, mask);
  vs::DC source(picture);
  target.BitBlt(0, 0, std::min(size_.cx, picture.Width()), std::min(size_.cy, picture.Height()), source, 0, 0);
  images_.push_back(Image{copy, mask});
  return GetImageCount() - 1;
}

BOOL CImageList::Remove(int index) {
  if (index < 0 || index >= GetImageCount()) return FALSE;
  images_.erase(images_.begin() + index);
  return TRUE;
}

BOOL CImageList::BeginDrag(int index, POINT hot_spot) {
  if (index < 0 || index >= GetImageCount()) return FALSE;
  const Image& image = images_[static_cast<std::size_t>(index)];
  return vs::ProgramDrag().Begin(image.picture, image.mask, hot_spot);
}

BOOL CImageList::DragEnter(CWnd* lock, POINT point) {
  // Reset first, so that without a lock window the points count as screen coordinates.
  g_lock_origin = POINT{};
  if (lock && lock->m_hWnd) {
    RECT r;
    lock->GetWindowRect(&r);
    g_lock_origin = POINT{r.left, r.top};
  }
  return vs::ProgramDrag().Show(POINT{point.x + g_lock_origin.x, point.y + g_lock_origin.y});
}

BOOL CImageList::DragMove(POINT point) {
  return vs::ProgramDrag().Move(POINT{point.x + g_lock_origin.x, point.y + g_lock_origin.y});
}

BOOL CImageList::DragLeave(CWnd*) { return vs::ProgramDrag().Hide(); }

void CImageList::EndDrag() {
  vs::ProgramDrag().End();
  g_lock_origin = POINT{};
}
