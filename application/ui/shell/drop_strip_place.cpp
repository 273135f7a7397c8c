/*
 * Keeps the strip's items in the order they were added and paints them as slots with a picture and
 * a caption. An add or a delete updates items_ and selected_, then asks for a repaint if the
 * window exists. OnPaint reads those two members and draws only the newest items that fit.
 */
#include "ui/shell/drop_strip_place.h"

void CDropStripPlace::AddItem(std::unique_ptr<CClipBase> clip, const std::string& text, vs::Bitmap picture,
                              bool select) {
  items_.push_back(Item{std::move(clip), text, std::move(picture)});
  if (select) selected_ = GetCount() - 1;
  if (m_hWnd) Invalidate(FALSE);
}

void CDropStripPlace::DeleteSelectedItem() {
  if (selected_ < 0 || selected_ >= GetCount()) return;
  // Erasing destroys the item with its clip and moves later items down one place, so pointers got
  // from GetItem go stale.
  items_.erase(items_.begin() + selected_);
  selected_ = -1;
  if (m_hWnd) Invalidate(FALSE);
}

void CDropStripPlace::DeleteAllItems() {
  items_.clear();
  selected_ = -1;
  if (m_hWnd) Invalidate(FALSE);
}

const vs::MessageMap<CDropStripPlace>& CDropStripPlace::Map() {
  static const vs::MessageMap<CDropStripPlace> map{{
      vs::OnPaint<&CDropStripPlace::OnPaint>(),
  }, &CPanelPlace::Map()};
  return map;
}

void CDropStripPlace::OnPaint(CDC& dc) {
  RECT client;
  GetClientRect(&client);
  dc.FillSolidRect(client, RGB(0x11, 0x11, 0x11));
  dc.SelectFont(vs::LogFont{"Liberation Sans", -11, 400, false, false});
  dc.SetBkMode(TRANSPARENT);
  // The last slots that fit, so a new copy is always in view.
  const int slots = std::max(1, RectWidth(client) / kSlotWidth);
  // A client 450 wide gives 4 slots, so with 6 items first is 2 and items 2 to 5 are drawn.
  const int first = std::max(0, GetCount() - slots);
  for (int i = first; i < GetCount(); ++i) {
    const RECT slot{(i - first) * kSlotWidth + 2, 4, (i - first + 1) * kSlotWidth - 2, RectHeight(client) - 4};
    dc.FillSolidRect(slot, i == selected_ ? RGB(0x2E, 0x5C, 0x9E) : RGB(0x26, 0x2A, 0x33));
    if (!items_[i].picture.IsNull()) {
      vs::DC picture(items_[i].picture);
      const int w = std::min(items_[i].picture.Width(), RectWidth(slot) - 8);
      // The 34 is 4 pixels above the picture plus 30 for the caption; BitBlt crops a larger
      // picture instead of scaling it.
      const int h = std::min(items_[i].picture.Height(), RectHeight(slot) - 34);
      dc.BitBlt(slot.left + 4, slot.top + 4, w, h, picture, 0, 0, SRCCOPY);
    }
    RECT text{slot.left + 2, slot.bottom - 30, slot.right - 2, slot.bottom - 2};
    dc.SetTextColor(RGB(0xE6, 0xEE, 0xF8));
    dc.DrawText(items_[i].text, &text, DT_CENTER | DT_WORDBREAK);
  }
}
