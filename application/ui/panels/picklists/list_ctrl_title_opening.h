// The opening titles page of the title group.
#pragma once
#include "ui/panels/picklists/title_template_page.h"

class CListCtrlTitleOpening : public CTitleTemplatePage {
 public:
  static constexpr PickPageInfo kInfo{139, 30000, 0, 516, "//IDD_MAIN_LIST_TITLE_OPENING"};
  CListCtrlTitleOpening()
      : CTitleTemplatePage(kInfo, TitlePanelLayout(1096, 1097, 1101, 1098, 1102, 1103, 1099, 1104, 1100, 1473)) {}
};
