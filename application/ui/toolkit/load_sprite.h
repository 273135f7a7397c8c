// A skin image list read from a .KUB file: a signed 32-bit count, then for
// each image a 32-bit byte length and a packed DIB. A damaged file loads as
// an empty (or shorter) list with a log line; the file itself is never
// touched, so one bad read cannot destroy the program's skin.
#pragma once
#include <string>

#include "ui/toolkit/skin_image.h"

class CLoadSprite {
 public:
  virtual ~CLoadSprite() = default;
  // 1 on success (also for count 0 or a negative count, with an empty
  // list), 0 when the file cannot be opened or is truncated or malformed.
  int LoadFile(const std::string& path);
  void Clear() { images_.RemoveAll(); }
  void Swap(CLoadSprite& other) { images_.Swap(other.images_); }
  int GetCount() const { return images_.GetCount(); }
  CImgB* GetImage(int index) const { return images_.GetAt(index); }
  void DrawItemTransparent(int index, CDC* dc, int x, int y);
  int MakeWindowRegion(CWnd* wnd, CRgn* region, COLORREF key);

 private:
  CImgBList images_;
};
