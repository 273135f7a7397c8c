// The basic pictures page of the image group: a grid of picture effects; a
// pick gives the template the default picture duration.
#pragma once
#include "ui/panels/picklists/effect_grid_page.h"

class CListCtrlImageBase : public CEffectGridPage {
 public:
  static constexpr PickPageInfo kInfo{135, 10000, 0, 512, ""};
  static constexpr RECT kListRect{0, 0, 498, 262};
  CListCtrlImageBase() : CEffectGridPage(kInfo, kListRect) {}

 protected:
  CClipBase* NewTemplate() const override;
  void Stamp(CClipBase& clip) override;
  void BeforeActivation(CClipBase& clip) override { Stamp(clip); }
};

// Length and out point := the default duration of image clips.
void StampImageDuration(CClipBase& clip);
