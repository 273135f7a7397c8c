// The title caption page of the caption group: the style panel without a
// live preview, and three vertical-position buttons (top, centre, bottom)
// that check one at a time. The skin layout gives the buttons their
// pictures, places and first check; a pick stamps the checked one (-1 while
// none is), the box colour and the box transparency (the slider, 0 to 255)
// into the low half of the opacity word.
#pragma once
#include "ui/controls/hover_button.h"
#include "ui/panels/picklists/caption_pick_page.h"

class CListCtrlTextTitle : public CCaptionPickPage {
 public:
  static constexpr PickPageInfo kInfo{133, 100, 1, 510, "//IDD_MAIN_LIST_TEXT_TITLE"};
  static const CaptionPanelLayout kLayout;
  static constexpr UINT kTop = 1169, kCenter = 1170, kBottom = 1171;

  CListCtrlTextTitle() : CCaptionPickPage(kInfo, kLayout) {}
  // 0 top, 1 centre, 2 bottom; -1 when none is checked.
  int VerticalPosition() const { return m_position.GetCheckedIndex(); }
  CZRHoverButton m_top, m_center, m_bottom;

 protected:
  void SetupControls() override;
  void StampCaption(CClipText& clip, const CaptionStyle& style) override;

 private:
  CZRGroupHoverButton m_position;
};
