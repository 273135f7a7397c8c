#include <string>
#include <tuple>

#include "layout_table.h"

namespace {

// The parts every property dialog shares: its background and outline, the
// close button in the caption row, and the save and cancel buttons at the
// foot, centred.
LayoutDialog PropertyDialog(unsigned id, const char* section, int h, const char* background, unsigned close,
                            unsigned save, unsigned cancel, std::vector<LayoutControl> controls) {
  static constexpr int kWidth = 330;
  LayoutDialog d{id, section, kWidth, h, background, std::move(controls)};
  d.controls.push_back({close, "BUTTON", "WS_VISIBLE", kWidth - 28, 9, 18, 18, "", "KUB_SKIN_BTN",
                        "BasePath='skin/skin00/btn/main_btn_close.KUB' CtrlPoint='302,9'"});
  static std::vector<std::string> places;  // the attribute texts outlive the table
  for (const auto& [button, x, picture] : {std::tuple{save, 70, "pop_btn_save"}, std::tuple{cancel, 176, "pop_btn_cancel"}}) {
    places.push_back("BasePath='skin/skin00/btn/" + std::string(picture) + ".KUB' CtrlPoint='" + std::to_string(x) + "," +
                     std::to_string(h - 44) + "'");
    d.controls.push_back({button, "BUTTON", "WS_VISIBLE|WS_TABSTOP", x, h - 44, 84, 28, "", "KUB_SKIN_BTN",
                          places.back().c_str()});
  }
  return d;
}

}  // namespace

const std::vector<LayoutDialog>& PropertyDialogs() {
  static const std::vector<LayoutDialog> dialogs{
      // The transition: its effect, then its length and its place on the
      // timeline in the fields the dialog makes at (140, 104) and (140, 183).
      PropertyDialog(527, "IDD_PROPERTY_TRANS", 270,
                     "BasePath='skin/skin00/bg/pop_property_trans_bg.KUB' RgnPath='rbg/pop_property_trans.rbg' Htcaption='top'",
                     1043, 1044, 1045,
                     {
                         {1439, "BUTTON", "WS_VISIBLE|BS_GROUPBOX", 16, 42, 298, 46, "", "ZRGROUP_BOX",
                          "Text='lang:property/group_effect' TextClr='E6EEF8' CtrlPoint='16,42' CtrlSize='298,46' BdrClrs='5C6678,23272F'"},
                         {1441, "STATIC", "WS_VISIBLE", 30, 61, 10, 10, "", "ZRSTATICEX",
                          "Text='lang:property/effect_type' TextClr='E6EEF8' CtrlPoint='30,61'"},
                         {1046, "COMBOBOX", "WS_VISIBLE|WS_TABSTOP|CBS_DROPDOWNLIST", 140, 57, 160, 160, "", "KUBCOMBO_BOX",
                          "CtrlPoint='140,57' CtrlSize='160,22'"},
                         {1440, "BUTTON", "WS_VISIBLE|BS_GROUPBOX", 16, 92, 298, 122, "", "ZRGROUP_BOX",
                          "Text='lang:property/group_time' TextClr='E6EEF8' CtrlPoint='16,92' CtrlSize='298,122' BdrClrs='5C6678,23272F'"},
                         {1442, "STATIC", "WS_VISIBLE", 30, 108, 10, 10, "", "ZRSTATICEX",
                          "Text='lang:property/duration' TextClr='E6EEF8' CtrlPoint='30,108'"},
                         {1443, "STATIC", "WS_VISIBLE", 30, 187, 10, 10, "", "ZRSTATICEX",
                          "Text='lang:property/track_time' TextClr='E6EEF8' CtrlPoint='30,187'"},
                     }),
      // The image overlay: its kind and effect, then its opacity (the slider
      // the dialog makes over (160, 141)-(293, 159)), its length and start
      // (the fields at (140, 168) and (140, 247)).
      PropertyDialog(525, "IDD_PROPERTY_IMAGE", 334,
                     "BasePath='skin/skin00/bg/pop_property_image_bg.KUB' RgnPath='rbg/pop_property_image.rbg' Htcaption='top'",
                     1033, 1034, 1035,
                     {
                         {1432, "BUTTON", "WS_VISIBLE|BS_GROUPBOX", 16, 42, 298, 76, "", "ZRGROUP_BOX",
                          "Text='lang:property/group_effect' TextClr='E6EEF8' CtrlPoint='16,42' CtrlSize='298,76' BdrClrs='5C6678,23272F'"},
                         {1434, "STATIC", "WS_VISIBLE", 30, 61, 10, 10, "", "ZRSTATICEX",
                          "Text='lang:property/effect_class' TextClr='E6EEF8' CtrlPoint='30,61'"},
                         {1036, "COMBOBOX", "WS_VISIBLE|WS_TABSTOP|CBS_DROPDOWNLIST", 140, 57, 160, 120, "", "KUBCOMBO_BOX",
                          "CtrlPoint='140,57' CtrlSize='160,22'"},
                         {1435, "STATIC", "WS_VISIBLE", 30, 91, 10, 10, "", "ZRSTATICEX",
                          "Text='lang:property/effect_type' TextClr='E6EEF8' CtrlPoint='30,91'"},
                         {1037, "COMBOBOX", "WS_VISIBLE|WS_TABSTOP|CBS_DROPDOWNLIST", 140, 87, 160, 160, "", "KUBCOMBO_BOX",
                          "CtrlPoint='140,87' CtrlSize='160,22'"},
                         {1433, "BUTTON", "WS_VISIBLE|BS_GROUPBOX", 16, 124, 298, 154, "", "ZRGROUP_BOX",
                          "Text='lang:property/group_time' TextClr='E6EEF8' CtrlPoint='16,124' CtrlSize='298,154' BdrClrs='5C6678,23272F'"},
                         {1436, "STATIC", "WS_VISIBLE", 30, 143, 10, 10, "", "ZRSTATICEX",
                          "Text='lang:property/opacity' TextClr='E6EEF8' CtrlPoint='30,143'"},
                         {1437, "STATIC", "WS_VISIBLE", 30, 172, 10, 10, "", "ZRSTATICEX",
                          "Text='lang:property/duration' TextClr='E6EEF8' CtrlPoint='30,172'"},
                         {1438, "STATIC", "WS_VISIBLE", 30, 251, 10, 10, "", "ZRSTATICEX",
                          "Text='lang:property/track_time' TextClr='E6EEF8' CtrlPoint='30,251'"},
                     }),
  };
  return dialogs;
}
