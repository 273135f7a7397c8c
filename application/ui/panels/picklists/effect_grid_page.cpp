#include "ui/panels/picklists/effect_grid_page.h"

#include "ui/controls/skin_scroll_wnd.h"
#include "ui/controls/skin_scrollbar.h"

namespace {
constexpr int kCellWidth = 85, kCellHeight = 63;
constexpr int kRows = 3, kColumns = 5;
// Room for the scroll bar while the items overflow the page.
constexpr int kScrollBarRoom = 15;
}  // namespace

CClipBase* CEffectGridPage::TemplateAt(int index) const {
  const CListItem* item = grid_.GetItem(index);
  return item ? item->m_data : nullptr;
}

bool CEffectGridPage::CreateList() {
  // Without the scroll bars' skin the page stays empty.
  const vs::Bitmap bars = ScrollBarSkin(Context());
  if (bars.IsNull()) return false;
  if (!grid_.Create(list_rect_, this, Info().list_id)) return false;
  WrapWithSkinScrollBars(&grid_, bars);
  grid_.m_itemWidth = kCellWidth;
  grid_.m_itemHeight = kCellHeight;
  grid_.SetGridLayout(kRows, kColumns);
  grid_.m_rcArea = RECT{list_rect_.left, list_rect_.top, list_rect_.right - kScrollBarRoom, list_rect_.bottom};
  grid_.m_dragEnabled = grid_.m_dragImages.Create(kCellWidth, kCellHeight, ILC_COLORDDB | ILC_MASK, 1, 1);
  grid_.EnableToolTip();
  grid_.m_reportFocus = TRUE;
  grid_.DeleteAllItems();  // an empty scroll range
  return true;
}

BOOL CEffectGridPage::AppendItem(CClipBase* clip, const std::string& name, const vs::Bitmap& picture, BOOL select) {
  return grid_.AddItem(clip, name, picture, select);
}

void CEffectGridPage::AfterFill() {
  // The first item selected (not stamped: only a pick stamps).
  grid_.UpdateScrollRange();
}
