/*
 * Lays out the movie, music and photo property dialogs as rows of data, with no window code of its
 * own. Small helpers fix the places the dialogs share, CutDialog builds the two that differ only
 * in their ids, and the photo dialog is written out in full. MediaPropertyDialogs hands the
 * finished list to skin_layouts.cpp, which walks it twice: once for the dialog templates and once
 * for the skin-control sections.
 */
#include "layout_rows.h"

namespace {
// Every property dialog shares one background, its close button in the
// caption row and its save and cancel buttons along the bottom.
constexpr const char* kBackground =
    "BasePath='skin/skin00/bg/pop_property_bg.KUB' RgnPath='rbg/pop_property.rbg' Htcaption='top'";

LayoutControl Close(unsigned id) { return CloseButton(id, 292); }
LayoutControl Save(unsigned id) { return SkinButton(id, 70, 296, "pop_btn_save.KUB"); }
LayoutControl Cancel(unsigned id) { return SkinButton(id, 166, 296, "pop_btn_cancel.KUB", "Cancel"); }
// The y and h given here go to the template, while the skin-control section takes its place from
// CtrlPoint and CtrlSize inside the text. A group that moves needs both changed: y 44 and h 114 go
// with '14,44' and '292,114'.
LayoutControl Group(unsigned id, int y, int h, const char* text) {
  return {id, "BUTTON", "WS_VISIBLE|BS_GROUPBOX", 14, y, 292, h, "", "ZRGROUP_BOX", text};
}
// As with Group, y is repeated in the CtrlPoint of the attributes, and the two must stay equal.
LayoutControl Label(unsigned id, int y, const char* attributes) {
  return {id, "STATIC", "WS_VISIBLE", 30, y, 10, 10, "", "ZRSTATICEX", attributes};
}

// The movie and the music dialog: the same places under their own ids.
LayoutDialog CutDialog(unsigned templateId, const char* section, unsigned close, unsigned save, unsigned cancel,
                       unsigned group, unsigned label) {
  // Two ids in a row are taken from group and five from label, so the ranges must not meet. The
  // movie dialog uses 1457 and 1458 for its groups and 1459 to 1463 for its labels; the music
  // dialog uses 1450 and 1451, then 1452 to 1456.
  return {templateId, section, 320, 340, kBackground,
          {
              Close(close),
              Group(group, 44, 114,
                    "Text='lang:property/group_cut' TextClr='E6EEF8' CtrlPoint='14,44' CtrlSize='292,114' "
                    "BdrClrs='5C6678,23272F'"),
              Group(group + 1, 160, 48,
                    "Text='' TextClr='E6EEF8' CtrlPoint='14,160' CtrlSize='292,48' BdrClrs='5C6678,23272F'"),
              Label(label, 75, "Text='lang:property/start' TextClr='E6EEF8' CtrlPoint='30,75'"),
              Label(label + 1, 107, "Text='lang:property/end' TextClr='E6EEF8' CtrlPoint='30,107'"),
              Label(label + 2, 139, "Text='lang:property/duration' TextClr='E6EEF8' CtrlPoint='30,139'"),
              Label(label + 3, 170, "Text='lang:property/volume' TextClr='E6EEF8' CtrlPoint='30,170'"),
              Label(label + 4, 250, "Text='lang:property/track_time' TextClr='E6EEF8' CtrlPoint='30,250'"),
              Save(save),
              Cancel(cancel),
          }};
}
}  // namespace

const std::vector<LayoutDialog>& MediaPropertyDialogs() {
  // Built on the first call and kept for the program's life, so the returned reference stays
  // valid.
  static const std::vector<LayoutDialog> dialogs{
      CutDialog(523, "IDD_PROPERTY_MOVIE", 1027, 1028, 1029, 1457, 1459),
      CutDialog(524, "IDD_PROPERTY_BGM", 1030, 1031, 1032, 1450, 1452),
      {526, "IDD_PROPERTY_PHOTO", 320, 340, kBackground,
       {
           Close(1041),
           Group(1444, 44, 80,
                 "Text='lang:property/group_look' TextClr='E6EEF8' CtrlPoint='14,44' CtrlSize='292,80' "
                 "BdrClrs='5C6678,23272F'"),
           Group(1445, 126, 44,
                 "Text='' TextClr='E6EEF8' CtrlPoint='14,126' CtrlSize='292,44' BdrClrs='5C6678,23272F'"),
           Label(1446, 75, "Text='lang:property/effect_type' TextClr='E6EEF8' CtrlPoint='30,75'"),
           {1042, "COMBOBOX", "WS_VISIBLE|WS_TABSTOP|CBS_DROPDOWNLIST", 140, 70, 150, 120, "", "KUBCOMBO_BOX",
            "CtrlPoint='140,70' CtrlSize='150,22'"},
           Label(1447, 107, "Text='lang:property/opacity' TextClr='E6EEF8' CtrlPoint='30,107'"),
           Label(1448, 139, "Text='lang:property/duration' TextClr='E6EEF8' CtrlPoint='30,139'"),
           Label(1449, 218, "Text='lang:property/track_time' TextClr='E6EEF8' CtrlPoint='30,218'"),
           Save(1039),
           Cancel(1040),
       }},
  };
  return dialogs;
}
