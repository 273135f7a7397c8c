// A pick list shown as a strip of five thumbnails between two spin buttons
// (caption, title and shape pages), at the rectangle the page gives. After
// the fill the first item is selected without a pick, so nothing is stamped
// until the user picks.
#pragma once
#include "ui/controls/list_spin.h"
#include "ui/panels/picklists/effect_pick_page.h"

class CEffectSpinPage : public CEffectPickPage {
 public:
  static constexpr RECT kStripRect{3, 11, 495, 74};
  CEffectSpinPage(const PickPageInfo& info, const RECT& strip_rect = kStripRect)
      : CEffectPickPage(info), strip_rect_(strip_rect) {}

  CListWndBase* List() override { return strip_.m_hWnd ? &strip_ : nullptr; }
  CListSpin& Strip() { return strip_; }
  int ItemCount() const override { return strip_.GetCount(); }
  int SelectedIndex() const override { return strip_.GetSelected(); }
  CClipBase* TemplateAt(int index) const override;
  bool SelectItem(int index) override;

 protected:
  bool CreateList() override;
  BOOL AppendItem(CClipBase* clip, const std::string& name, const vs::Bitmap& picture, BOOL select) override;
  void AfterFill() override;

 private:
  CListSpin strip_;
  RECT strip_rect_;
};
