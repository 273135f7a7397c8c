#include "ui/panels/picklists/effect_spin_page.h"

namespace {
// The arrow buttons and the item area of every style page's strip.
constexpr char kStripLayout[] = "//IDD_EFFECT_SPIN_LIST";
}  // namespace

CClipBase* CEffectSpinPage::TemplateAt(int index) const {
  const CListItem* item = strip_.GetItem(index);
  return item ? item->m_data : nullptr;
}

bool CEffectSpinPage::SelectItem(int index) { return strip_.SetSelection(index); }

bool CEffectSpinPage::CreateList() {
  if (!strip_.Create(WS_CHILD | WS_VISIBLE, strip_rect_, this, Info().list_id)) return false;
  strip_.LoadLayout(kStripLayout);
  strip_.m_dragEnabled =
      strip_.m_dragImages.Create(CListSpin::kSlot.cx, CListSpin::kSlot.cy, ILC_COLORDDB | ILC_MASK, 1, 1);
  strip_.EnableToolTip();
  strip_.m_reportFocus = TRUE;
  return true;
}

BOOL CEffectSpinPage::AppendItem(CClipBase* clip, const std::string& name, const vs::Bitmap& picture, BOOL select) {
  return strip_.AddItem(clip, name, picture, select);
}

void CEffectSpinPage::AfterFill() {
  strip_.UpdateSpinButtons();
  // The first item selected without a notice: nothing is stamped yet.
  if (strip_.GetCount() > 0) strip_.SetSelection(0);
}
