#include "ui/panels/picklists/effect_spin_page.h"

#include "ui/toolkit/app_context.h"

namespace {
constexpr int kCellWidth = 85, kCellHeight = 63;
constexpr RECT kItemArea{19, 0, 474, 63};
constexpr POINT kLeftButton{0, 0}, kRightButton{478, 0};
}  // namespace

CClipBase* CEffectSpinPage::TemplateAt(int index) const {
  const CListItem* item = strip_.GetItem(index);
  return item ? item->m_data : nullptr;
}

bool CEffectSpinPage::SelectItem(int index) { return strip_.SetSelection(index); }

bool CEffectSpinPage::CreateList() {
  if (!strip_.Create(WS_CHILD | WS_VISIBLE, strip_rect_, this, Info().list_id)) return false;
  AppContext& context = Context();
  const std::string controls = context.SkinFolder("ctrl");
  strip_.SetSpinButtonImage(controls + "cmn_list_spin_btn_left.KUB", kLeftButton.x, kLeftButton.y, 1);
  strip_.SetSpinButtonImage(controls + "cmn_list_spin_btn_right.KUB", kRightButton.x, kRightButton.y, 0);
  strip_.SetItemArea(context.SkinFolder("def") + "def_cmm_spin.KUB", kItemArea.left, kItemArea.top, kItemArea.right,
                     kItemArea.bottom);
  strip_.m_dragEnabled = strip_.m_dragImages.Create(kCellWidth, kCellHeight, ILC_COLORDDB | ILC_MASK, 1, 1);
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
