// The skinned scroll bar: the platform's scroll bar behaviour (arrows and
// page areas that repeat, thumb drags, hover looks) drawn from one skin
// bitmap of 9 x 3 square cells: columns up, down, thumb and track of a
// vertical bar, then left, right, thumb and track of a horizontal one, then
// the corner; rows normal, hover, pressed. The thumb keeps its first and
// last 3 pixels and repeats its middle; the track repeats its cell. It
// answers the scroll information requests itself and ends a press without
// SB_ENDSCROLL. Without a skin it draws nothing.
#pragma once
#include "ctl/scroll_bar.h"
#include "gfx/bitmap.h"

class AppContext;

class CSkinscrollbar : public CScrollBar {
 public:
  // Takes the skin (shared by the bars of a frame) and becomes its cell
  // size thick in place.
  void SetBitmap(const vs::Bitmap& skin);
  int Cell() const { return cell_; }
  // The skin cell of a part in a look, in skin pixels.
  RECT GetSkinCell(int part, int look) const;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CSkinscrollbar>& Map();

 protected:
  int CellSize() const override { return cell_; }
  void DrawPart(CDC& dc, int part, int look) override;
  bool SendsEndScroll() const override { return false; }

 private:
  LRESULT OnSetInfo(WPARAM redraw, LPARAM info);
  void TileBlt(CDC& dc, const RECT& dest, const RECT& source);
  void DrawThumb(CDC& dc, const RECT& dest, const RECT& source);
  vs::Bitmap skin_;
  int cell_ = 0;
  int cell_height_ = 0;
};

// The skin every scroll bar of the program shares (ctrl/cmm_scrollbar.KUB of
// the context's skin), read through a skin face; null when it cannot be used.
vs::Bitmap ScrollBarSkin(const AppContext& context);
