// The transition, shape and title template pages: their dialog templates
// (the controls the pages bind) and skin-control sections (labels, option
// boxes, the shape page's buttons). The pages place their lists, sliders,
// previews, toggles and colour buttons themselves.
#include <string>
#include <vector>

#include "layout_rows.h"

namespace {

constexpr const char* kCombo = "WS_VISIBLE|WS_TABSTOP|WS_VSCROLL|CBS_DROPDOWNLIST";

LayoutControl Label(unsigned id, const char* text_key, int x, int y) { return PageLabel(id, text_key, x, y, 110); }

// A title page: the style panel's lists, text, toggles, colour buttons and
// two labels.
LayoutDialog TitlePage(unsigned id, const char* section, unsigned font, unsigned size, unsigned text,
                       const std::vector<unsigned>& buttons, unsigned first_label) {
  LayoutDialog page{id, section, kPageW, kPageH, "",
                    {{font, "COMBOBOX", kCombo, 92, 103, 174, 200, "", "", ""},
                     {size, "COMBOBOX", kCombo, 92, 132, 174, 200, "", "", ""},
                     {text, "EDIT", kEdit, 17, 192, 249, 60, "", "", ""},
                     Label(first_label, "caption_panel/font", 17, 104),
                     Label(first_label + 1, "caption_panel/size", 17, 133)},
                    kPage};
  for (unsigned b : buttons) page.controls.push_back(BoundButton(b));
  return page;
}

LayoutControl OptionBox(unsigned id, const char* key, int x, int y) {
  return {id, "BUTTON", "WS_VISIBLE|WS_TABSTOP", x, y, 76, 18, "", "ZRCHECK_BOX",
          Keep("BasePath='skin/skin00/ctrl/cmm_check_box.KUB' Text='lang:shape_panel/" + std::string(key) +
               "' TextClr='C8C8C8' " + At(x, y))};
}

LayoutDialog ShapePage() {
  return {163, "IDD_MAIN_LIST_IMAGE_SHAPE", kPageW, kPageH, "",
          {Label(1491, "shape_panel/transparency", 17, 106),
           {1495, "BUTTON", "WS_VISIBLE|WS_TABSTOP", 17, 136, 20, 20, "", "ZRCOLOR_BTN",
            Keep("BasePath='skin/skin00/btn/list_shape_btn_color.KUB' " + At(17, 136))},
           {1494, "BUTTON", "WS_VISIBLE|WS_TABSTOP", 203, 136, 60, 20, "", "KUB_SKIN_BTN",
            Keep("BasePath='skin/skin00/btn/list_shape_btn_init.KUB' " + At(203, 136))},
           // Three columns of boxes sized to their names, the longest
           // ("SCALE HALF") inside the frame, the frame left of the preview.
           {1496, "BUTTON", "WS_VISIBLE|BS_GROUPBOX", 17, 162, 256, 58, "", "ZRGROUP_BOX",
            "CtrlPoint='17,162' CtrlSize='256,58' BdrClrs='5C6678,23272F'"},
           OptionBox(1498, "rotate", 22, 170), OptionBox(1499, "invert", 96, 170), OptionBox(1500, "paid", 170, 170),
           OptionBox(1501, "scale_x", 22, 194), OptionBox(1502, "scale_y", 96, 194),
           OptionBox(1503, "scale_half", 170, 194),
           Label(1492, "shape_panel/speed", 17, 226),
           {1497, "STATIC", "WS_VISIBLE|SS_NOTIFY", 281, 99, 200, 150, "", "", ""}},
          kPage};
}

}  // namespace

const std::vector<LayoutDialog>& EffectPageDialogs() {
  static const std::vector<LayoutDialog> dialogs{
      TitlePage(139, "IDD_MAIN_LIST_TITLE_OPENING", 1096, 1097, 1101, {1098, 1102, 1103, 1099, 1104, 1100}, 1473),
      TitlePage(140, "IDD_MAIN_LIST_TITLE_ENDING", 1102, 1103, 1107, {1104, 1108, 1109, 1105, 1110, 1106}, 1475),
      {141, "", kPageW, kPageH, "", {}, kPage},
      ShapePage(),
  };
  return dialogs;
}
