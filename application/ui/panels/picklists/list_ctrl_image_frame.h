// The picture frames page of the image group.
#pragma once
#include "ui/panels/picklists/image_opacity_page.h"

class CListCtrlImageFrame : public CImageOpacityPage {
 public:
  static constexpr PickPageInfo kInfo{136, 10100, 1, 513, "//IDD_MAIN_LIST_IMAGE_FRAME"};
  static constexpr UINT kLabelId = 1477;
  CListCtrlImageFrame() : CImageOpacityPage(kInfo, kLabelId) {}
};
