// The ending titles page of the title group.
#pragma once
#include "ui/panels/picklists/title_template_page.h"

class CListCtrlTitleEnding : public CTitleTemplatePage {
 public:
  static constexpr PickPageInfo kInfo{140, 30100, 1, 517, "//IDD_MAIN_LIST_TITLE_ENDING"};
  CListCtrlTitleEnding()
      : CTitleTemplatePage(kInfo, TitlePanelLayout(1102, 1103, 1107, 1104, 1108, 1109, 1105, 1110, 1106, 1475)) {}
};
