// The basic, title and news caption pages: their dialog templates (the
// controls the pages bind) and their skin-control sections (the labels'
// texts and the title page's position buttons). The pages place the lists,
// toggles and colour buttons themselves.
#include <deque>
#include <string>
#include <vector>

#include "layout_table.h"

namespace {

constexpr const char* kCombo = "WS_VISIBLE|WS_TABSTOP|CBS_DROPDOWNLIST";
constexpr const char* kEdit = "WS_VISIBLE|WS_TABSTOP|ES_MULTILINE|ES_WANTRETURN";
constexpr const char* kLineEdit = "WS_VISIBLE|WS_TABSTOP|ES_AUTOHSCROLL";
constexpr int kPageW = 500, kPageH = 262;

// Kept for the life of the generator, as the tables point into them.
const char* Keep(std::string text) {
  static std::deque<std::string> kept;
  kept.push_back(std::move(text));
  return kept.back().c_str();
}

LayoutControl Button(unsigned id) { return {id, "BUTTON", "WS_VISIBLE", 0, 0, 20, 20, "", "", ""}; }

LayoutControl Label(unsigned id, const char* key, int x, int y) {
  return {id, "STATIC", "WS_VISIBLE", x, y, 60, 14, "", "ZRSTATICEX",
          Keep("Text='lang:caption_panel/" + std::string(key) + "' TextClr='C8C8C8' CtrlPoint='" + std::to_string(x) +
               "," + std::to_string(y) + "'")};
}

LayoutControl PositionButton(unsigned id, const char* image, int x) {
  return {id, "BUTTON", "WS_VISIBLE", x, 140, 44, 22, "", "ZRHOVER_BTN",
          Keep("BasePath='skin/skin00/btn/" + std::string(image) + "' CtrlPoint='" + std::to_string(x) + ",140'")};
}

}  // namespace

const std::vector<LayoutDialog>& CaptionPageDialogs() {
  static const std::vector<LayoutDialog> dialogs{
      {132, "IDD_MAIN_LIST_TEXT_BASE", kPageW, kPageH, "",
       {
           {1132, "COMBOBOX", kCombo, 92, 103, 174, 200, "", "", ""},
           {1133, "COMBOBOX", kCombo, 92, 132, 174, 200, "", "", ""},
           {1134, "EDIT", kEdit, 17, 192, 249, 60, "", "", ""},
           Button(1135), Button(1138), Button(1140), Button(1136), Button(1139), Button(1137),
           Label(1464, "font", 17, 104),
           Label(1465, "size", 17, 133),
           Label(1466, "opacity", 151, 160),
       },
       "WS_CHILD|WS_CLIPCHILDREN"},
      {133, "IDD_MAIN_LIST_TEXT_TITLE", kPageW, kPageH, "",
       {
           {1108, "COMBOBOX", kCombo, 92, 103, 133, 200, "", "", ""},
           {1109, "COMBOBOX", kCombo, 92, 132, 133, 200, "", "", ""},
           {1110, "EDIT", kEdit, 17, 192, 464, 60, "", "", ""},
           Button(1111), Button(1114), Button(1115), Button(1112), Button(1116), Button(1113),
           Label(1479, "font", 17, 104),
           Label(1480, "size", 17, 133),
           Label(1481, "style", 17, 166),
           Label(1482, "opacity", 326, 94),
           Label(1483, "position", 326, 124),
           PositionButton(1169, "cmm_hbtn_text_top.KUB", 326),
           PositionButton(1170, "cmm_hbtn_text_center.KUB", 372),
           PositionButton(1171, "cmm_hbtn_text_bottom.KUB", 418),
       },
       "WS_CHILD|WS_CLIPCHILDREN"},
      {134, "IDD_MAIN_LIST_TEXT_NEWS", kPageW, kPageH, "",
       {
           {1114, "COMBOBOX", kCombo, 92, 103, 133, 200, "", "", ""},
           {1115, "EDIT", kLineEdit, 17, 192, 222, 24, "", "", ""},
           {1123, "EDIT", kLineEdit, 251, 192, 230, 24, "", "", ""},
           Button(1116), Button(1118), Button(1119), Button(1117),
           Button(1121), Button(1120), Button(1124), Button(1122),
           Label(1487, "font", 17, 104),
           Label(1488, "transparency", 326, 94),
           Label(1489, "line1", 17, 140),
           Label(1490, "line2", 251, 140),
       },
       "WS_CHILD|WS_CLIPCHILDREN"},
  };
  return dialogs;
}
