// The animations page of the image group.
#pragma once
#include "ui/panels/picklists/image_opacity_page.h"

class CListCtrlImageAni : public CImageOpacityPage {
 public:
  static constexpr PickPageInfo kInfo{137, 10200, 2, 514, "//IDD_MAIN_LIST_IMAGE_ANI"};
  static constexpr UINT kLabelId = 1478;
  CListCtrlImageAni() : CImageOpacityPage(kInfo, kLabelId) {}
};
