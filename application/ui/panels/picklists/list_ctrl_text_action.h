// The action caption page of the caption group: one picture per effect
// (the entry's data name in the action data folder) with the caption drawn
// beside it at the entry's offsets. A pick never touches the fill colour.
#pragma once
#include "ui/panels/picklists/picture_caption_page.h"

class CListCtrlTextAction : public CPictureCaptionPage {
 public:
  static constexpr PickPageInfo kInfo{544, 400, 4, 556, "//IDD_MAIN_LIST_TEXT_ACTION"};
  static const CaptionPanelLayout kLayout;
  static constexpr const char* kDataFolder = "effect_data/text_data/text_action_data/";

  CListCtrlTextAction() : CPictureCaptionPage(kInfo, kLayout) {}

 protected:
  std::string DataFolder() const override { return kDataFolder; }
  std::string PictureOf(int entry) const override;
  void SetUpPreviewFor(int entry) override;
};
