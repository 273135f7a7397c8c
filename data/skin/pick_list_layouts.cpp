// The effect pick-list pages of the image and caption groups: their dialog
// templates (child pages) and skin-control sections. The pages place their
// lists, sliders and previews themselves; the templates hold the controls
// they bind, and the sections move the labels and dress the buttons.
#include "layout_rows.h"

namespace {
constexpr const char* kCombo = "WS_VISIBLE|WS_TABSTOP|CBS_DROPDOWNLIST";
constexpr const char* kButton = "WS_VISIBLE|WS_TABSTOP";

// The style panel of a picture caption page (balloon and action): font and
// size lists, the caption text, the style toggles and colour buttons, and
// three labels.
struct CaptionPanelIds {
  unsigned font, size, text, bold, italic, underline, font_colour, shadow_colour, label;
};

std::vector<LayoutControl> CaptionPanel(const CaptionPanelIds& ids) {
  return {
      {ids.font, "COMBOBOX", kCombo, 92, 103, 174, 200, "", "", ""},
      {ids.size, "COMBOBOX", kCombo, 92, 132, 174, 200, "", "", ""},
      {ids.text, "EDIT", kEdit, 17, 196, 249, 56, "", "", ""},
      {ids.bold, "BUTTON", kButton, 17, 163, 20, 20, "", "", ""},
      {ids.italic, "BUTTON", kButton, 39, 163, 20, 20, "", "", ""},
      {ids.underline, "BUTTON", kButton, 61, 163, 20, 20, "", "", ""},
      {ids.font_colour, "BUTTON", kButton, 83, 163, 20, 20, "", "", ""},
      {ids.shadow_colour, "BUTTON", kButton, 105, 163, 20, 20, "", "", ""},
      {ids.label, "STATIC", "WS_VISIBLE", 17, 105, 70, 14, "Font", "ZRSTATICEX",
       "Text='Font' TextClr='C8CDD6' CtrlPoint='17,104'"},
      {ids.label + 1, "STATIC", "WS_VISIBLE", 17, 134, 70, 14, "Size", "ZRSTATICEX",
       "Text='Size' TextClr='C8CDD6' CtrlPoint='17,133'"},
      {ids.label + 2, "STATIC", "WS_VISIBLE", 151, 160, 70, 14, "Opacity", "ZRSTATICEX",
       "Text='Opacity' TextClr='C8CDD6' CtrlPoint='151,158'"},
  };
}

LayoutDialog BalloonPage() {
  LayoutDialog page{543, "IDD_MAIN_LIST_TEXT_BALLOON", 498, 286, "",
                    CaptionPanel({1156, 1157, 1161, 1158, 1162, 1163, 1159, 1164, 1467}), kPage};
  page.controls.push_back({1166, "BUTTON", kButton, 127, 163, 20, 20, "", "ZRCOLOR_BTN",
                           "BasePath='skin/skin00/btn/list_text_btn_balloon_color.KUB' CtrlPoint='127,163'"});
  page.controls.push_back({1165, "BUTTON", kButton, 222, 132, 44, 20, "", "KUB_SKIN_BTN",
                           "BasePath='skin/skin00/btn/list_text_btn_tail_arrow.KUB' CtrlPoint='222,132'"});
  return page;
}
}  // namespace

const std::vector<LayoutDialog>& PickListDialogs() {
  static const std::vector<LayoutDialog> dialogs{
      {135, "", 498, 286, "", {}, kPage},
      {136, "IDD_MAIN_LIST_IMAGE_FRAME", 498, 286, "",
       {{1477, "STATIC", "WS_VISIBLE", 260, 234, 60, 14, "opacity", "ZRSTATICEX",
         "Text='Opacity' TextClr='C8CDD6' CtrlPoint='262,234'"}},
       kPage},
      {137, "IDD_MAIN_LIST_IMAGE_ANI", 498, 286, "",
       {{1478, "STATIC", "WS_VISIBLE", 260, 234, 60, 14, "opacity", "ZRSTATICEX",
         "Text='Opacity' TextClr='C8CDD6' CtrlPoint='262,234'"}},
       kPage},
      BalloonPage(),
      {544, "IDD_MAIN_LIST_TEXT_ACTION", 498, 286, "",
       CaptionPanel({1162, 1163, 1167, 1164, 1168, 1169, 1165, 1170, 1470}), kPage},
  };
  return dialogs;
}
