// A pick list shown as a scrolled grid of 3 rows x 5 columns of 85 x 63
// thumbnails, in the list rectangle the page gives (the image and
// transition pages). Without the scroll-bar skin the page stays empty.
#pragma once
#include "ui/controls/list_edit.h"
#include "ui/panels/picklists/effect_pick_page.h"

class CEffectGridPage : public CEffectPickPage {
 public:
  CEffectGridPage(const PickPageInfo& info, const RECT& list_rect) : CEffectPickPage(info), list_rect_(list_rect) {}

  CListWndBase* List() override { return grid_.m_hWnd ? &grid_ : nullptr; }
  CListEdit& Grid() { return grid_; }
  int ItemCount() const override { return grid_.GetCount(); }
  int SelectedIndex() const override { return grid_.GetSelected(); }
  CClipBase* TemplateAt(int index) const override;
  bool SelectItem(int index) override { return grid_.SetSelection(index); }

 protected:
  bool CreateList() override;
  BOOL AppendItem(CClipBase* clip, const std::string& name, const vs::Bitmap& picture, BOOL select) override;
  void AfterFill() override;

 private:
  CListEdit grid_;
  RECT list_rect_;
};
