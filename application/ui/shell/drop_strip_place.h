// The drop strip under the effect pick lists: customised copies of effect
// items, each owning its clip, shown as a row of captioned slots. The strip
// keeps the main window's id (522) and place; the paged spin-list control
// takes its place when it is built, with the same item operations.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "clips/clip_base.h"
#include "gfx/bitmap.h"
#include "ui/shell/panel_place.h"

class CDropStripPlace : public CPanelPlace {
 public:
  struct Item {
    std::unique_ptr<CClipBase> clip;
    std::string text;
    vs::Bitmap picture;  // not owned: the pick list's or the library's picture
  };
  static constexpr int kSlotWidth = 100;

  // Appends the item (the strip owns the clip) and selects it when asked.
  void AddItem(std::unique_ptr<CClipBase> clip, const std::string& text, vs::Bitmap picture, bool select);
  void DeleteSelectedItem();
  void DeleteAllItems();
  int GetCount() const { return static_cast<int>(items_.size()); }
  // -1 when nothing is selected.
  int GetSelected() const { return selected_; }
  void SetSelected(int index) { selected_ = index >= 0 && index < GetCount() ? index : -1; }
  Item* GetItem(int index) { return index >= 0 && index < GetCount() ? &items_[index] : nullptr; }

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CDropStripPlace>& Map();

 private:
  void OnPaint(CDC& dc);
  std::vector<Item> items_;
  int selected_ = -1;
};
