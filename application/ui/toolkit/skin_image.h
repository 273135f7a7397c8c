// One skin image (CImgB) and the owning list (CImgBList). An image holds its
// packed DIB bytes until it is first drawn, then only the bitmap made from
// them. Transparent drawing leaves out the key colour 0xFF00FF.
#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "win/wnd.h"

constexpr COLORREF SkinImageKeyColor = 0xFF00FF;

// A w x h window region without the pixels of `picture` that have the key
// colour (pixels beyond the picture stay in); matched counts those pixels.
CRgn RegionWithoutKey(const vs::Bitmap& picture, int w, int h, COLORREF key, int* matched);

class CImgB {
 public:
  virtual ~CImgB() = default;
  LONG Width = 0;
  LONG Height = 0;

  // 1, or 0 (and an empty image) when the header is shorter than 12 bytes or
  // gives a width outside 1..16384 or a height outside +-16384 (or 0).
  int SetDIB(const BYTE* dib, UINT size);
  const BYTE* GetBits() const;
  int CreateBitmap(CDC* dc);
  // A new bitmap owned by the caller; null once the image has been drawn.
  vs::Bitmap CreateHBitmap() const;
  void Free();
  bool HoldsDib() const { return !dib_.empty(); }
  bool HoldsBitmap() const { return !bitmap_.IsNull(); }

  void Draw(CDC* dc, int x, int y);
  void StretchDraw(CDC* dc, int x, int y, int cx, int cy);
  void StretchDrawAtY(CDC* dc, int y, int cx, int cy, int src_cx, int src_cy);
  void StretchDrawTransparentFull(CDC* dc, int x, int y, int cx, int cy);
  void StretchDrawTransparent(CDC* dc, int x, int y, int cx, int cy, int src_cx, int src_cy);
  void DrawTransparent(CDC* dc, int x, int y);
  int MakeRegion(CWnd* wnd, CRgn* region, COLORREF key);

 private:
  bool EnsureBitmap(CDC* dc);
  std::vector<BYTE> dib_;
  vs::Bitmap bitmap_;
};

// Owns its images: removing or destroying deletes them.
class CImgBList {
 public:
  ~CImgBList() { RemoveAll(); }
  void Swap(CImgBList& other) { images_.swap(other.images_); }
  void RemoveAll() { images_.clear(); }
  void AddTail(std::unique_ptr<CImgB> image) { images_.push_back(std::move(image)); }
  int GetCount() const { return static_cast<int>(images_.size()); }
  CImgB* GetAt(int index) const;

 private:
  std::vector<std::unique_ptr<CImgB>> images_;
};
