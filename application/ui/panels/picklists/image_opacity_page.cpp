/*
 * Builds an opacity slider under the image grid and, on a pick, merges its value into the
 * template's opacity word and sets the default duration.
 */
#include "ui/panels/picklists/image_opacity_page.h"

#include <cstdint>

#include "clips/clip_image.h"
#include "ui/panels/picklists/list_ctrl_image_base.h"
#include "ui/toolkit/app_context.h"

void SetOpacityLowHalf(CClipBase& clip, int value) {
  const auto word = static_cast<std::uint32_t>(clip.m_nOpacity);
  // The unsigned masks keep the halves apart: 0x00120064 with value 30 gives 0x0012001E, and a
  // value above 65535 loses its upper bits instead of spilling into the high half.
  clip.m_nOpacity = static_cast<std::int32_t>((word & 0xFFFF0000u) | (static_cast<std::uint32_t>(value) & 0xFFFFu));
}

CClipBase* CImageOpacityPage::NewTemplate() const { return new CClipImage(); }

void CImageOpacityPage::SetupControls() {
  if (GetDlgItem(label_id_)) m_label.SubclassDlgItem(label_id_, this);
  // Without its slider the page works all the same (opacity 0).
  if (!m_slider.Create(kSliderRect, this, kSliderId)) return;
  const std::string folder = Context().SkinFolder("slider");
  m_slider.SetChannelImage(folder + "slider_cut_bg.Kub");
  m_slider.SetThumbImage(folder + "slider_cut_thumb.Kub");
  m_slider.m_background = 0x000000;
  m_slider.m_nMin = 0;
  m_slider.m_nMax = 100;
  m_slider.SetPos(0);
  m_slider.ShowWindow(SW_SHOW);
}

void CImageOpacityPage::Stamp(CClipBase& clip) {
  // Without a slider the template's opacity word stays as it was.
  if (m_slider.m_hWnd) SetOpacityLowHalf(clip, m_slider.ValueAtThumb());
  StampImageDuration(clip);
}

void CImageOpacityPage::BeforeActivation(CClipBase& clip) { StampImageDuration(clip); }
