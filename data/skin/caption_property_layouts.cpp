// The caption and title property dialogs: basic, title, news, speech
// balloon and action captions, opening and ending titles. Their style rows use the caption pages'
// toggle and colour button pictures.
#include <string>

#include "layout_rows.h"

namespace {
constexpr int kW = 360;
constexpr const char* kCombo = "WS_VISIBLE|WS_TABSTOP|WS_VSCROLL|CBS_DROPDOWNLIST";

const char* Background(const char* name) {
  return Keep(std::string("BasePath='skin/skin00/bg/") + name + "_bg.KUB' RgnPath='rbg/" + name +
              ".rbg' Htcaption='top'");
}
LayoutControl Close(unsigned id) { return CloseButton(id, kW - 28); }
LayoutControl Bottom(unsigned id, int x, int y, const char* image, const char* text) {
  return SkinButton(id, x, y, image, text);
}
LayoutControl Group(unsigned id, int y, int h, const char* key) {
  return {id, "BUTTON", "WS_VISIBLE|BS_GROUPBOX", 14, y, kW - 28, h, "", "ZRGROUP_BOX",
          Keep(std::string("Text='") + (key[0] ? std::string("lang:property/") + key : "") +
               "' TextClr='E6EEF8' " + At(14, y) + " CtrlSize='" + std::to_string(kW - 28) + "," + std::to_string(h) +
               "' BdrClrs='5C6678,23272F'")};
}
LayoutControl Label(unsigned id, int x, int y, const char* key) {
  return {id, "STATIC", "WS_VISIBLE", x, y, 10, 10, "", "ZRSTATICEX",
          Keep(std::string("Text='lang:property/") + key + "' TextClr='E6EEF8' " + At(x, y))};
}
LayoutControl Combo(unsigned id, int y) {
  return {id, "COMBOBOX", kCombo, 140, y, 190, 200, "", "KUBCOMBO_BOX", Keep(At(140, y) + " CtrlSize='190,22'")};
}
LayoutControl Edit(unsigned id, int y, int h, bool multiLine) {
  return {id, "EDIT", multiLine ? "WS_VISIBLE|WS_TABSTOP|ES_MULTILINE|WS_VSCROLL" : "WS_VISIBLE|WS_TABSTOP|ES_AUTOHSCROLL",
          30, y, kW - 60, h, "", "ZRCOLOR_EDIT", Keep(At(30, y) + " CtrlSize='" + std::to_string(kW - 60) + "," +
                                                       std::to_string(h) + "'")};
}
LayoutControl Picture(unsigned id, int x, int y, const char* type, const char* image) {
  return {id, "BUTTON", "WS_VISIBLE|WS_TABSTOP", x, y, 20, 20, "", type,
          Keep(std::string("BasePath='skin/skin00/btn/") + image + "' " + At(x, y))};
}

// The ids of one caption dialog's style row and fields.
struct Ids {
  unsigned save, close, cancel, effect, font, size, text, bold, italic, underline, fontColour, shadowColour,
      fillColour, label, group;
};

// Effect, font, size and opacity, then the style row and the text (a box
// of textH rows, closed by its group); the place below (preview or location
// buttons) and the times at `timesY`.
std::vector<LayoutControl> StyleControls(const Ids& ids, int timesY, int bottomY, int textH = 70) {
  std::vector<LayoutControl> c{
      Close(ids.close),
      Group(ids.group, 44, 136, "effect_type"),
      Label(ids.label, 30, 64, "effect_type"),
      Combo(ids.effect, 60),
      Label(ids.label + 1, 30, 92, "font_type"),
      Combo(ids.font, 88),
      Group(ids.group + 1, 184, 244 + textH + 10 - 184, "group_text"),
      Label(ids.label + 4, 30, 200, "text_style"),
      Picture(ids.bold, 140, 196, "ZRCHECK_BTN", "cmm_cbtn_bold.KUB"),
      Picture(ids.italic, 162, 196, "ZRCHECK_BTN", "cmm_cbtn_italic.KUB"),
      Picture(ids.underline, 184, 196, "ZRCHECK_BTN", "cmm_cbtn_underline.KUB"),
      Picture(ids.fontColour, 220, 196, "ZRCOLOR_BTN", "cmm_btn_font_color.KUB"),
      Label(ids.label + 5, 30, 226, "text_input_lines"),
      Edit(ids.text, 244, textH, true),
      Label(ids.label + 7, 30, timesY + 3, "duration"),
      Label(ids.label + 8, 30, timesY + 33, "track_time"),
      Bottom(ids.save, kW / 2 - 96, bottomY, "pop_btn_save.KUB", ""),
      Bottom(ids.cancel, kW / 2 + 12, bottomY, "pop_btn_cancel.KUB", "Cancel"),
  };
  if (ids.size) {
    c.push_back(Label(ids.label + 2, 30, 120, "font_size"));
    c.push_back(Label(ids.label + 3, 30, 156, "opacity"));
    c.push_back(Combo(ids.size, 116));
  }
  if (ids.shadowColour) c.push_back(Picture(ids.shadowColour, 246, 196, "ZRCOLOR_BTN", "cmm_btn_shadow_color.KUB"));
  if (ids.fillColour) c.push_back(Picture(ids.fillColour, 272, 196, "ZRCOLOR_BTN", "cmm_btn_bg_color.KUB"));
  return c;
}

// Basic caption and titles: the position preview (332 to 516) lies in the
// third group, under the text group and under its own label, which says how
// to place the caption; the frame has no caption of its own to cross it.
LayoutDialog PreviewDialog(unsigned templateId, const char* section, const Ids& ids) {
  std::vector<LayoutControl> c = StyleControls(ids, 557, 630, 48);
  c.push_back(Group(ids.group + 2, 306, 240, ""));
  c.push_back(Label(ids.label + 6, 30, 314, "group_place"));
  return {templateId, section, kW, 670, Background("pop_property_caption"), std::move(c)};
}
}  // namespace

const std::vector<LayoutDialog>& CaptionPropertyDialogs() {
  static const std::vector<LayoutDialog> dialogs = [] {
    std::vector<LayoutDialog> d{
        PreviewDialog(528, "IDD_PROPERTY_TEXT_BASE",
                      {1047, 1049, 1048, 1050, 1051, 1052, 1053, 1055, 1058, 1059, 1056, 1061, 1057, 1347, 1356}),
        PreviewDialog(531, "IDD_PROPERTY_TITLE_OPENING",
                      {1084, 1076, 1085, 1077, 1078, 1079, 1083, 1082, 1086, 1087, 1081, 1088, 1080, 1359, 1368}),
        PreviewDialog(532, "IDD_PROPERTY_TITLE_ENDING",
                      {1094, 1086, 1095, 1087, 1088, 1089, 1093, 1092, 1097, 1098, 1091, 1096, 1090, 1371, 1380}),
    };
    // The title caption: top / centre / bottom instead of the preview.
    const Ids title{1066, 1058, 1067, 1062, 1063, 1064, 1065, 1059, 1068, 1069, 1060, 1070, 1061, 1409, 1407};
    std::vector<LayoutControl> c = StyleControls(title, 352, 420);
    c.push_back(Label(1409 + 6, 30, 330, "location"));
    const char* images[] = {"cmm_hbtn_text_top.KUB", "cmm_hbtn_text_center.KUB", "cmm_hbtn_text_bottom.KUB"};
    for (unsigned i = 0; i < 3; ++i) c.push_back(Picture(1073 + i, 140 + 50 * static_cast<int>(i), 326, "ZRHOVER_BTN", images[i]));
    d.push_back({529, "IDD_PROPERTY_TEXT_TITLE", kW, 460, Background("pop_property_text_title"), std::move(c)});
    // The news caption: two single lines with their own styles, no size.
    const Ids news{1069, 1068, 1070, 1071, 1072, 0, 1073, 1074, 1079, 1080, 1075, 0, 0, 1421, 1430};
    // Its group closes under the second line (300 to 324).
    c = StyleControls(news, 411, 490, 78);
    for (LayoutControl& control : c) {
      if (control.id == 1073) control = Edit(1073, 244, 24, false);
      if (control.id == 1421 + 5) control = Label(1421 + 5, 30, 226, "text_input");
    }
    c.push_back(Label(1421 + 2, 30, 126, "transparency"));
    c.push_back(Label(1421 + 3, 250, 226, "line1"));
    c.push_back(Label(1421 + 6, 30, 278, "line2"));
    c.push_back(Picture(1076, 140, 274, "ZRCHECK_BTN", "cmm_cbtn_bold.KUB"));
    c.push_back(Picture(1081, 162, 274, "ZRCHECK_BTN", "cmm_cbtn_italic.KUB"));
    c.push_back(Picture(1082, 184, 274, "ZRCHECK_BTN", "cmm_cbtn_underline.KUB"));
    c.push_back(Picture(1077, 220, 274, "ZRCOLOR_BTN", "cmm_btn_bg_color.KUB"));
    c.push_back(Edit(1078, 300, 24, false));
    d.push_back({530, "IDD_PROPERTY_TEXT_NEWS", kW, 541, Background("pop_property_news"), std::move(c)});
    // The speech balloon: its picture preview in the third group, its tail
    // beside the style row; the balloon colour is the fill colour's button.
    LayoutDialog balloon = PreviewDialog(
        547, "IDD_PROPERTY_TEXT_BALLOON",
        {1183, 1172, 1184, 1173, 1174, 1175, 1182, 1176, 1177, 1178, 1179, 1180, 1188, 1383, 1392});
    balloon.controls.push_back({1185, "BUTTON", "WS_VISIBLE|WS_TABSTOP", 300, 196, 44, 20, "", "KUB_SKIN_BTN",
                                "BasePath='skin/skin00/btn/list_text_btn_tail_arrow.KUB' CtrlPoint='300,196'"});
    d.push_back(std::move(balloon));
    // The action caption: the same picture preview, no tail, no fill colour.
    d.push_back(PreviewDialog(
        548, "IDD_PROPERTY_TEXT_ACTION",
        {1185, 1197, 1186, 1196, 1195, 1194, 1187, 1193, 1192, 1191, 1190, 1189, 0, 1398, 1395}));
    return d;
  }();
  return dialogs;
}
