// The record of one item of the item lists: the clip it carries (owned: the
// item deletes it), the text its tool tip shows and its picture. And the
// record whose address the lists' notices carry.
#pragma once
#include <string>

#include "clips/clip_base.h"
#include "gfx/bitmap.h"

class CListItem {
 public:
  explicit CListItem(BOOL owns_picture) : m_ownsPicture(owns_picture) {}
  // Deletes the clip, then lets go of the picture when the item owns it.
  virtual ~CListItem();
  CListItem(const CListItem&) = delete;
  CListItem& operator=(const CListItem&) = delete;

  CClipBase* m_data = nullptr;
  std::string m_text;
  vs::Bitmap m_picture;
  BOOL m_ownsPicture;
};

// Overwritten by the list's next notice: a receiver reads it while it
// handles the posted message. group_data is the group's own clip in the
// two-level list and null elsewhere.
struct ListItemNotify {
  CClipBase* item_data = nullptr;
  CClipBase* group_data = nullptr;
  vs::Bitmap item_picture;
};
