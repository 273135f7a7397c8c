#include "layout_rows.h"

namespace {
// The property dialogs' shared background, close button and button row
// (the places of the movie, music and photo dialogs).
constexpr const char* kBackground =
    "BasePath='skin/skin00/bg/pop_property_bg.KUB' RgnPath='rbg/pop_property.rbg' Htcaption='top'";
}  // namespace

// The transition: its effect, then its length and start in the fields the
// dialog makes at (140, 104) and (140, 183); the time frame's caption ends
// above the first of them and its label. The image overlay: its kind and
// effect, then its transparency (the slider the dialog makes over (160, 141)
// to (293, 159)), its length and start (the fields at (140, 168) and
// (140, 247)).
const std::vector<LayoutDialog>& EffectPropertyDialogs() {
  static const std::vector<LayoutDialog> dialogs{
      {527, "IDD_PROPERTY_TRANS", 320, 340, kBackground,
       {
           CloseButton(1043, 292),
           {1439, "BUTTON", "WS_VISIBLE|BS_GROUPBOX", 14, 38, 292, 50, "", "ZRGROUP_BOX",
            "Text='lang:property/group_effect' TextClr='E6EEF8' CtrlPoint='14,38' CtrlSize='292,50' BdrClrs='5C6678,23272F'"},
           {1441, "STATIC", "WS_VISIBLE", 30, 66, 10, 10, "", "ZRSTATICEX",
            "Text='lang:property/effect_type' TextClr='E6EEF8' CtrlPoint='30,66'"},
           {1046, "COMBOBOX", "WS_VISIBLE|WS_TABSTOP|CBS_DROPDOWNLIST", 140, 62, 150, 160, "", "KUBCOMBO_BOX",
            "CtrlPoint='140,62' CtrlSize='150,22'"},
           {1440, "BUTTON", "WS_VISIBLE|BS_GROUPBOX", 14, 88, 292, 130, "", "ZRGROUP_BOX",
            "Text='lang:property/group_time' TextClr='E6EEF8' CtrlPoint='14,88' CtrlSize='292,130' BdrClrs='5C6678,23272F'"},
           {1442, "STATIC", "WS_VISIBLE", 30, 108, 10, 10, "", "ZRSTATICEX",
            "Text='lang:property/duration' TextClr='E6EEF8' CtrlPoint='30,108'"},
           {1443, "STATIC", "WS_VISIBLE", 30, 187, 10, 10, "", "ZRSTATICEX",
            "Text='lang:property/track_time' TextClr='E6EEF8' CtrlPoint='30,187'"},
           SkinButton(1044, 70, 296, "pop_btn_save.KUB"),
           SkinButton(1045, 166, 296, "pop_btn_cancel.KUB", "Cancel"),
       }},
      {525, "IDD_PROPERTY_IMAGE", 320, 340, kBackground,
       {
           CloseButton(1033, 292),
           {1432, "BUTTON", "WS_VISIBLE|BS_GROUPBOX", 14, 38, 292, 82, "", "ZRGROUP_BOX",
            "Text='lang:property/group_effect' TextClr='E6EEF8' CtrlPoint='14,38' CtrlSize='292,82' BdrClrs='5C6678,23272F'"},
           {1434, "STATIC", "WS_VISIBLE", 30, 60, 10, 10, "", "ZRSTATICEX",
            "Text='lang:property/effect_class' TextClr='E6EEF8' CtrlPoint='30,60'"},
           {1036, "COMBOBOX", "WS_VISIBLE|WS_TABSTOP|CBS_DROPDOWNLIST", 140, 56, 150, 120, "", "KUBCOMBO_BOX",
            "CtrlPoint='140,56' CtrlSize='150,22'"},
           {1435, "STATIC", "WS_VISIBLE", 30, 90, 10, 10, "", "ZRSTATICEX",
            "Text='lang:property/effect_type' TextClr='E6EEF8' CtrlPoint='30,90'"},
           {1037, "COMBOBOX", "WS_VISIBLE|WS_TABSTOP|CBS_DROPDOWNLIST", 140, 86, 150, 160, "", "KUBCOMBO_BOX",
            "CtrlPoint='140,86' CtrlSize='150,22'"},
           {1433, "BUTTON", "WS_VISIBLE|BS_GROUPBOX", 14, 124, 292, 150, "", "ZRGROUP_BOX",
            "Text='lang:property/group_time' TextClr='E6EEF8' CtrlPoint='14,124' CtrlSize='292,150' BdrClrs='5C6678,23272F'"},
           {1436, "STATIC", "WS_VISIBLE", 30, 143, 10, 10, "", "ZRSTATICEX",
            "Text='lang:property/transparency' TextClr='E6EEF8' CtrlPoint='30,143'"},
           {1437, "STATIC", "WS_VISIBLE", 30, 172, 10, 10, "", "ZRSTATICEX",
            "Text='lang:property/duration' TextClr='E6EEF8' CtrlPoint='30,172'"},
           {1438, "STATIC", "WS_VISIBLE", 30, 251, 10, 10, "", "ZRSTATICEX",
            "Text='lang:property/track_time' TextClr='E6EEF8' CtrlPoint='30,251'"},
           SkinButton(1034, 70, 296, "pop_btn_save.KUB"),
           SkinButton(1035, 166, 296, "pop_btn_cancel.KUB", "Cancel"),
       }},
  };
  return dialogs;
}
