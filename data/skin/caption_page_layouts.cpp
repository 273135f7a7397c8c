// The basic, title and news caption pages: their dialog templates (the
// controls the pages bind) and their skin-control sections (the labels'
// texts and the title page's position buttons). The pages place the lists,
// toggles and colour buttons themselves.
#include <string>
#include <vector>

#include "layout_rows.h"

namespace {

// A drop-down list only lets the user pick an entry, not type one. The height of 200 in the combo
// box rows includes the opened list.
constexpr const char* kCombo = "WS_VISIBLE|WS_TABSTOP|CBS_DROPDOWNLIST";
// For text of one line, which scrolls sideways as it is typed; the news page uses it for both of
// its 24-high fields.
constexpr const char* kLineEdit = "WS_VISIBLE|WS_TABSTOP|ES_AUTOHSCROLL";

// The key is completed here, so "font" becomes "caption_panel/font". All labels of these pages
// share the width 60.
LayoutControl Label(unsigned id, const char* key, int x, int y) {
  return PageLabel(id, std::string("caption_panel/") + key, x, y, 60);
}

// The position goes into both the control's rectangle and its skin string, so the two must change
// together. At 44 wide, the buttons at 326, 372 and 418 stand 2 apart.
LayoutControl PositionButton(unsigned id, const char* image, int x) {
  return {id, "BUTTON", "WS_VISIBLE", x, 140, 44, 22, "", "ZRHOVER_BTN",
          Keep("BasePath='skin/skin00/btn/" + std::string(image) + "' " + At(x, 140))};
}

}  // namespace

// Control ids are unique only within one dialog: 1114 is a button on the title page and the font
// list on the news page. Look a control up through its own dialog.
const std::vector<LayoutDialog>& CaptionPageDialogs() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Fields share right edges: on the title page the text ends at 17 + 464 = 481, and on the
  // news page the second line ends at 251 + 230 = 481, after a gap of 12 from the first.
  static const std::vector<LayoutDialog> dialogs{
      {132, "IDD_MAIN_LIST_TEXT_BASE", kPageW, kPageH, "",
       {
           {1132, "COMBOBOX", kCombo, 92, 103, 174, 200, "", "", ""},
           {1133, "COMBOBOX", kCombo, 92, 132, 174, 200, "", "", ""},
           {1134, "EDIT", kEdit, 17, 192, 249, 60, "", "", ""},
           BoundButton(1135), BoundButton(1138), BoundButton(1140), BoundButton(1136), BoundButton(1139), BoundButton(1137),
           Label(1464, "font", 17, 104),
           Label(1465, "size", 17, 133),
           Label(1466, "opacity", 151, 160),
       },
       kPage},
      {133, "IDD_MAIN_LIST_TEXT_TITLE", kPageW, kPageH, "",
       {
           {1108, "COMBOBOX", kCombo, 92, 103, 133, 200, "", "", ""},
           {1109, "COMBOBOX", kCombo, 92, 132, 133, 200, "", "", ""},
           {1110, "EDIT", kEdit, 17, 192, 464, 60, "", "", ""},
           BoundButton(1111), BoundButton(1114), BoundButton(1115), BoundButton(1112), BoundButton(1116), BoundButton(1113),
           Label(1479, "font", 17, 104),
           Label(1480, "size", 17, 133),
           Label(1481, "style", 17, 166),
           Label(1482, "opacity", 326, 94),
           Label(1483, "position", 326, 124),
           PositionButton(1169, "cmm_hbtn_text_top.KUB", 326),
           PositionButton(1170, "cmm_hbtn_text_center.KUB", 372),
           PositionButton(1171, "cmm_hbtn_text_bottom.KUB", 418),
       },
       kPage},
      {134, "IDD_MAIN_LIST_TEXT_NEWS", kPageW, kPageH, "",
       {
           {1114, "COMBOBOX", kCombo, 92, 103, 133, 200, "", "", ""},
           {1115, "EDIT", kLineEdit, 17, 192, 222, 24, "", "", ""},
           {1123, "EDIT", kLineEdit, 251, 192, 230, 24, "", "", ""},
           BoundButton(1116), BoundButton(1118), BoundButton(1119), BoundButton(1117),
           BoundButton(1121), BoundButton(1120), BoundButton(1124), BoundButton(1122),
           Label(1487, "font", 17, 104),
           Label(1488, "transparency", 326, 94),
           Label(1489, "line1", 17, 140),
           Label(1490, "line2", 251, 140),
       },
       kPage},
  };
  return dialogs;
}
