// What the opening and ending title pages share: the caption style panel
// without an opacity slider, over a position preview drawn on the title's
// background colour (a title fills the whole frame, so no preview frame is
// captured). A pick stamps the panel's style, the background colour, the
// caption's centre in 1/10000 of the preview, and the durations of a main
// track title: it plays for the default title duration and can be
// stretched up to the maximum. A double click changes no duration.
#pragma once
#include "ui/controls/zr_text_posi_ctrl.h"
#include "ui/panels/picklists/caption_pick_page.h"

class CTitleTemplatePage : public CCaptionPickPage {
 public:
  static constexpr RECT kPreviewRect{281, 99, 481, 249};
  static constexpr COLORREF kFontColour = 0xFFFFFF, kShadowColour = 0xFF00FF, kBackgroundColour = 0x000000;

  CTitleTemplatePage(const PickPageInfo& info, const CaptionPanelLayout& layout) : CCaptionPickPage(info, layout) {}
  CZRTextPosiCtrl m_preview;
  bool HasPreview() const { return m_preview.m_hWnd != nullptr; }

 protected:
  CClipBase* NewTemplate() const override;
  void SetupControls() override;
  void CreatePreview() override;
  void ShowStyle(const CaptionStyle& style) override;
  void StampCaption(CClipText& clip, const CaptionStyle& style) override;
};

// The panel of a title page: its controls' ids, the places shared by both.
CaptionPanelLayout TitlePanelLayout(UINT font_list, UINT size_list, UINT text, UINT bold, UINT italic, UINT underline,
                                    UINT font_colour, UINT shadow_colour, UINT background_colour, UINT first_label);
