// The transition page: a grid of the installed transitions. A pick gives the
// template the default transition duration, so that the copy a drop
// attaches between two main clips lasts what the options say at the click.
#pragma once
#include "ui/panels/picklists/effect_grid_page.h"

class CListCtrlTrans : public CEffectGridPage {
 public:
  static constexpr PickPageInfo kInfo{141, 20000, 0, 515, ""};
  static constexpr RECT kListRect{0, 0, 498, 262};
  CListCtrlTrans() : CEffectGridPage(kInfo, kListRect) {}

 protected:
  bool CreateList() override;
  CClipBase* NewTemplate() const override;
  void Stamp(CClipBase& clip) override;
  void BeforeActivation(CClipBase& clip) override { Stamp(clip); }
};
