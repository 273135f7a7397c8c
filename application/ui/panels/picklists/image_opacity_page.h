// An image page with an opacity slider under its grid (frames and
// animations): a pick writes the slider's value into the low half of the
// template's opacity word (0 opaque .. 100 invisible), keeping the high
// half, and the default picture duration. A double click stamps only the
// duration: the click before it has stamped the opacity.
#pragma once
#include "ui/controls/zr_slider.h"
#include "ui/controls/zr_static_ex.h"
#include "ui/panels/picklists/effect_grid_page.h"

class CImageOpacityPage : public CEffectGridPage {
 public:
  static constexpr RECT kListRect{0, 0, 498, 218};
  static constexpr RECT kSliderRect{330, 238, 480, 246};
  static constexpr UINT kSliderId = 534;

  CImageOpacityPage(const PickPageInfo& info, UINT label_id) : CEffectGridPage(info, kListRect), label_id_(label_id) {}
  CZRSlider m_slider;
  CZRStaticEx m_label;

 protected:
  CClipBase* NewTemplate() const override;
  void SetupControls() override;
  void Stamp(CClipBase& clip) override;
  void BeforeActivation(CClipBase& clip) override;

 private:
  UINT label_id_;
};

// The low 16 bits of the opacity word := value; the high 16 bits stay.
void SetOpacityLowHalf(CClipBase& clip, int value);
