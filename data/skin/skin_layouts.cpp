/*
 * Turns tables of dialogs into the three XML texts of the skin: dialog templates, skin-control
 * sections and menus. The tables here and those of the other layout sources give each control a
 * place and style for the template and an attribute string for the skin control.
 * DialogTemplatesText and SkinControlText walk the same dialogs through AppendTemplate and a local
 * lambda, so one row feeds both outputs. The menu text is a constant. The functions return strings
 * and write no files themselves.
 */
#include "skin_layouts.h"

#include <vector>

#include "layout_rows.h"

namespace {

// The toolkit's demonstration dialog: one control of each kind.
const LayoutDialog& DemoDialog() {
  // A control may join only one of the outputs: 1203 and 1204 have an empty type, so they get a
  // template line but no skin-control entry. The spin 1204 uses UDS_AUTOBUDDY, which pairs it with
  // the window created just before it, so it must stay right after the edit 1203. The combo box is
  // 120 high in the template because Windows counts the dropped list in that height, while
  // CtrlSize gives 22 for the closed box.
  static const LayoutDialog dialog{
      9900, "IDD_TOOLKIT_DEMO", 480, 400,
      "BasePath='skin/skin00/bg/pop_toolkit_demo_bg.KUB' RgnPath='rbg/pop_toolkit_demo.rbg' Htcaption='top'",
      {
          CloseButton(1168, 448),
          {1200, "STATIC", "WS_VISIBLE", 20, 52, 10, 10, "", "ZRSTATIC",
           "Text='lang:toolkit_demo/caption' TextClr='E6EEF8' CtrlPoint='20,52'"},
          {1201, "EDIT", "WS_VISIBLE|WS_TABSTOP|ES_MULTILINE|ES_WANTRETURN", 20, 72, 220, 70, "", "ZRCOLOR_EDIT",
           "CtrlPoint='20,72' CtrlSize='220,70' TextLimit='259'"},
          {1202, "STATIC", "WS_VISIBLE", 20, 156, 10, 10, "", "ZRSTATIC",
           "Text='lang:toolkit_demo/duration' TextClr='E6EEF8' CtrlPoint='20,156'"},
          {1203, "EDIT", "WS_VISIBLE|WS_TABSTOP|ES_AUTOHSCROLL", 20, 176, 80, 24, "5", "", ""},
          {1204, "msctls_updown32", "WS_VISIBLE|UDS_AUTOBUDDY|UDS_ALIGNRIGHT|UDS_ARROWKEYS", 100, 176, 16, 24, "", "", ""},
          {1205, "STATIC", "WS_VISIBLE", 140, 156, 10, 10, "", "ZRSTATIC",
           "Text='lang:toolkit_demo/font' TextClr='E6EEF8' CtrlPoint='140,156'"},
          {1206, "COMBOBOX", "WS_VISIBLE|WS_TABSTOP|CBS_DROPDOWN", 140, 176, 110, 120, "", "KUBCOMBO_BOX",
           "CtrlPoint='140,176' CtrlSize='110,22'"},
          {1207, "BUTTON", "WS_VISIBLE|WS_TABSTOP", 20, 216, 10, 10, "", "ZRCHECK_BOX",
           "BasePath='skin/skin00/ctrl/cmm_check_box.KUB' Text='lang:toolkit_demo/bold' TextClr='E6EEF8' CtrlPoint='20,216'"},
          {1208, "BUTTON", "WS_VISIBLE|WS_TABSTOP", 20, 240, 10, 10, "", "ZRCHECK_BOX",
           "BasePath='skin/skin00/ctrl/cmm_check_box.KUB' Text='lang:toolkit_demo/shadow' TextClr='E6EEF8' CtrlPoint='20,240' Check='true'"},
          {1209, "BUTTON", "WS_VISIBLE", 160, 216, 26, 22, "", "ZRCHECK_BTN",
           "BasePath='skin/skin00/btn/edit_detail_cbtn_eye.KUB' CtrlPoint='160,218' ToolTip='lang:btn_tooltip_info/edit_detail_cbtn_eye_text'"},
          {1210, "BUTTON", "WS_VISIBLE|BS_GROUPBOX", 260, 52, 200, 150, "", "ZRGROUP_BOXEX",
           "BasePath='skin/skin00/img/cmm_icon_info.KUB' Text='lang:toolkit_demo/group' TextClr='E6EEF8' CtrlPoint='260,52' CtrlSize='200,150' BdrClrs='5C6678,23272F'"},
          {1211, "STATIC", "WS_VISIBLE", 300, 90, 10, 10, "", "ZRPICTURE_STATIC",
           "BasePath='skin/skin00/img/pop_toolkit_demo_logo.KUB' CtrlPoint='300,90'"},
          {1212, "LISTBOX", "WS_VISIBLE|WS_VSCROLL|WS_TABSTOP", 300, 216, 160, 90, "", "EXT_CONTROL_POSITION",
           "CtrlPoint='300,216' CtrlSize='160,90'"},
          {1213, "STATIC", "WS_VISIBLE", 20, 276, 10, 10, "", "ZRSTATIC_LINK",
           "Text='lang:toolkit_demo/link' LinkPage='https://example.invalid/vistrel' CtrlPoint='20,276'"},
          SkinButton(1214, 20, 310, "pop_btn_open.KUB", "", "ToolTip='lang:btn_tooltip_info/pop_save_file_save_info_btn_file_find'"),
          {1215, "STATIC", "WS_VISIBLE", 112, 316, 10, 10, "", "ZRSTATIC",
           "Text='lang:toolkit_demo/no_file' TextClr='AFC6E6' CtrlPoint='112,316'"},
          SkinButton(1, 282, 356, "pop_btn_check.KUB", "OK"),
          SkinButton(2, 376, 356, "pop_btn_cancel.KUB", "Cancel"),
      }};
  return dialog;
}

// The options' first page: a label, an edit and its spin per row.
LayoutDialog OptionFunctionPage() {
  // Starts with no controls; the loop below adds three for each row. The empty background string
  // means its section gets no BASE_DIALOG entry.
  LayoutDialog page{533, "IDD_OPTION_SUB_FUNCTION", 400, 317, "", {}, kPage};
  // The ids are listed one by one because they follow no step: the first edit is 1119 with spin
  // 1120, the second 1121 with spin 1126.
  struct Row {
    unsigned edit, spin, label;
    const char* text;
  };
  // The order here is the order down the page. Both loops below count to 7, so a row added or
  // removed means changing them as well.
  static const Row rows[] = {{1119, 1120, 1330, "lang:option/photo_duration"}, {1121, 1126, 1331, "lang:option/text_duration"},
                             {1122, 1127, 1332, "lang:option/image_duration"}, {1123, 1128, 1333, "lang:option/trans_duration"},
                             {1124, 1129, 1334, "lang:option/title_duration"}, {1125, 1130, 1335, "lang:option/graduation"},
                             {1138, 1139, 1336, "lang:option/move_unit"}};
  // The controls keep bare pointers to these strings, so they must live as long as the page, hence
  // static. A second call would clear the strings an earlier page still points to; ProgramDialogs
  // makes its one call while building its own static list.
  static std::vector<std::string> attributes;
  attributes.clear();
  // The strings are finished before the next loop takes a pointer to the first. Growing the vector
  // can move its strings, and a pointer taken in between could be left dangling.
  for (int i = 0; i < 7; ++i)
    attributes.push_back("Text='" + std::string(rows[i].text) + "' TextClr='222222' CtrlPoint='30," +
                         std::to_string(24 + 40 * i) + "'");
  for (int i = 0; i < 7; ++i) {
    // Rows are 40 apart. The label sits 4 lower than the edit, and the attribute text above works
    // out the same place on its own: row 0 has y = 20 and label 24, row 6 has y = 260 and label
    // 264. Change the two formulas together.
    const int y = 20 + 40 * i;
    page.controls.push_back({rows[i].label, "STATIC", "WS_VISIBLE", 30, y + 4, 10, 10, "", "ZRSTATIC", attributes[i].c_str()});
    page.controls.push_back({rows[i].edit, "EDIT", "WS_VISIBLE|WS_TABSTOP|ES_AUTOHSCROLL", 270, y, 70, 24, "", "", ""});
    // The spin starts at 340, exactly where the edit ends (270 + 70). It has no UDS_AUTOBUDDY, so
    // creation order does not tie it to its edit.
    page.controls.push_back({rows[i].spin, "msctls_updown32", "WS_VISIBLE|UDS_ARROWKEYS", 340, y, 16, 24, "", "", ""});
  }
  return page;
}

// The editor's dialogs laid out as data: the small pop-ups, the options
// dialog and its pages. Their button and label places follow the pictures
// drawn for them (skingen.cpp).
const std::vector<LayoutDialog>& ProgramDialogs() {
  // Control ids need to be unique only within their dialog: 1201 is the close button of one pop-up
  // and a read-only edit in the next. The install button starts with WS_DISABLED and must be
  // enabled before it can be used; its 84 and 28 are spelled out because the style argument comes
  // after them. The two option pages share one size, 400 by 317, and have no background of their
  // own. The list is built once, on the first call.
  static const std::vector<LayoutDialog> dialogs{
      {552, "IDD_POP_EFT_LINK", 320, 220,
       "BasePath='skin/skin00/bg/pop_eft_link_bg.KUB' RgnPath='rbg/pop_eft_link.rbg' Htcaption='top'",
       {
           CloseButton(1201, 288),
           {1329, "STATIC", "WS_VISIBLE", 20, 48, 10, 10, "", "ZRSTATIC",
            "Text='lang:pop_eft_link/description' TextClr='E6EEF8' CtrlPoint='20,48'"},
           {1330, "BUTTON", "WS_VISIBLE|BS_GROUPBOX", 20, 76, 134, 88, "", "ZRGROUP_BOX",
            "Text='lang:pop_eft_link/effects' TextClr='E6EEF8' CtrlPoint='20,76' CtrlSize='134,88' BdrClrs='5C6678,23272F'"},
           {1328, "BUTTON", "WS_VISIBLE|BS_GROUPBOX", 166, 76, 134, 88, "", "ZRGROUP_BOX",
            "Text='lang:pop_eft_link/music' TextClr='E6EEF8' CtrlPoint='166,76' CtrlSize='134,88' BdrClrs='5C6678,23272F'"},
           SkinButton(1203, 45, 112, "pop_btn_effect_shop.KUB", "", "ToolTip='lang:pop_eft_link/effects_tip'"),
           SkinButton(1204, 191, 112, "pop_btn_music_shop.KUB", "", "ToolTip='lang:pop_eft_link/music_tip'"),
           SkinButton(1202, 118, 178, "pop_btn_cancel.KUB", "Cancel"),
       }},
      // The package picture's frame is drawn by the dialog at (34, 213).
      {551, "IDD_POP_EFT_FILE_DECLARE", 360, 344,
       "BasePath='skin/skin00/bg/pop_eft_declare_bg.KUB' RgnPath='rbg/pop_eft_declare.rbg' Htcaption='top'",
       {
           CloseButton(1199, 328),
           {1343, "STATIC", "WS_VISIBLE", 20, 48, 10, 10, "", "ZRSTATICEX",
            "Text='lang:pop_eft_declare/load' TextClr='E6EEF8' CtrlPoint='20,48'"},
           {1341, "BUTTON", "WS_VISIBLE|BS_GROUPBOX", 20, 74, 320, 118, "", "ZRGROUP_BOX",
            "Text='lang:pop_eft_declare/package' TextClr='E6EEF8' CtrlPoint='20,74' CtrlSize='320,118' BdrClrs='5C6678,23272F'"},
           {1344, "STATIC", "WS_VISIBLE", 34, 102, 10, 10, "", "ZRSTATICEX",
            "Text='lang:pop_eft_declare/file_name' TextClr='E6EEF8' CtrlPoint='34,102'"},
           {1200, "EDIT", "WS_VISIBLE|ES_AUTOHSCROLL|ES_READONLY", 130, 98, 196, 22, "", "ZRCOLOR_EDIT",
            "CtrlPoint='130,98' CtrlSize='196,22'"},
           {1345, "STATIC", "WS_VISIBLE", 34, 132, 10, 10, "", "ZRSTATICEX",
            "Text='lang:pop_eft_declare/file_size' TextClr='E6EEF8' CtrlPoint='34,132'"},
           {1201, "EDIT", "WS_VISIBLE|ES_AUTOHSCROLL|ES_READONLY", 130, 128, 196, 22, "", "ZRCOLOR_EDIT",
            "CtrlPoint='130,128' CtrlSize='196,22'"},
           {1346, "STATIC", "WS_VISIBLE", 34, 162, 10, 10, "", "ZRSTATICEX",
            "Text='lang:pop_eft_declare/effect_name' TextClr='E6EEF8' CtrlPoint='34,162'"},
           {1202, "EDIT", "WS_VISIBLE|ES_AUTOHSCROLL|ES_READONLY", 130, 158, 196, 22, "", "ZRCOLOR_EDIT",
            "CtrlPoint='130,158' CtrlSize='196,22'"},
           {1342, "BUTTON", "WS_VISIBLE|BS_GROUPBOX", 20, 202, 320, 92, "", "ZRGROUP_BOX",
            "CtrlPoint='20,202' CtrlSize='320,92' BdrClrs='5C6678,23272F'"},
           SkinButton(1206, 150, 236, "pop_btn_open.KUB", "", "ToolTip='lang:pop_eft_declare/open_tip'"),
           SkinButton(1204, 86, 304, "pop_btn_install.KUB", "Install", "", 84, 28, "WS_VISIBLE|WS_TABSTOP|WS_DISABLED"),
           SkinButton(1205, 190, 304, "pop_btn_cancel.KUB", "Cancel"),
       }},
      {151, "IDD_COLOR_SELECT_DIALOG", 224, 180,
       "BasePath='skin/skin00/bg/pop_color_select_bg.KUB' RgnPath='rbg/pop_color_select.rbg' Htcaption='top'",
       {
           CloseButton(1168, 196),
           {1326, "STATIC", "WS_VISIBLE", 33, 11, 10, 10, "", "ZRSTATICEX",
            "Text='lang:pop_color_select/title' TextClr='E6EEF8' CtrlPoint='33,11'"},
           SkinButton(1152, 9, 142, "pop_btn_non_color.KUB", "", "", 100),
           SkinButton(1153, 114, 142, "pop_btn_user_color.KUB", "", "", 100),
       }},
      {546, "IDD_BALLOON_TAIL_SELECT_DIALOG", 224, 110,
       "BasePath='skin/skin00/bg/pop_balloon_tail_bg.KUB' RgnPath='rbg/pop_balloon_tail.rbg' Htcaption='top'",
       {
           CloseButton(1171, 196),
           {1325, "STATIC", "WS_VISIBLE", 33, 11, 10, 10, "", "ZRSTATICEX",
            "Text='lang:pop_balloon_tail/title' TextClr='E6EEF8' CtrlPoint='33,11'"},
           SkinButton(1321, 12, 50, "pop_btn_tail_left.KUB", "", "", 60, 44),
           SkinButton(1322, 82, 50, "pop_btn_tail_center.KUB", "", "", 60, 44),
           SkinButton(1323, 152, 50, "pop_btn_tail_right.KUB", "", "", 60, 44),
       }},
      {149, "IDD_OPTION_MAIN", 440, 450,
       "BasePath='skin/skin00/bg/pop_option_main_bg.KUB' RgnPath='rbg/pop_option_main.rbg' Htcaption='top'",
       {
           CloseButton(1118, 412),
           SkinButton(1119, 128, 402, "pop_btn_save.KUB", "Save"),
           SkinButton(1120, 228, 402, "pop_btn_cancel.KUB", "Cancel"),
       }},
      OptionFunctionPage(),
      {534, "IDD_OPTION_SUB_LOGO", 400, 317, "",
       {
           {1340, "BUTTON", "WS_VISIBLE|BS_GROUPBOX", 20, 20, 360, 120, "", "ZRGROUP_BOX",
            "Text='lang:option/logo_group' TextClr='222222' CtrlPoint='20,20' CtrlSize='360,120' BdrClrs='979797,FFFFFF'"},
           {1339, "STATIC", "WS_VISIBLE", 40, 56, 10, 10, "", "ZRSTATIC",
            "Text='lang:option/logo_description' TextClr='222222' CtrlPoint='40,56'"},
           {1138, "BUTTON", "WS_VISIBLE|WS_TABSTOP", 60, 234, 190, 22, "", "ZRCHECK_BTN",
            "BasePath='skin/skin00/btn/pop_option_sub_logo_default.KUB' CtrlPoint='60,234'"},
           {1337, "STATIC", "WS_VISIBLE", 60, 264, 10, 10, "", "ZRSTATIC",
            "Text='lang:option/transparency' TextClr='222222' CtrlPoint='60,264'"},
           {1338, "STATIC", "WS_VISIBLE", 330, 264, 10, 10, "", "ZRSTATIC",
            "Text='lang:option/transparency_range' TextClr='222222' CtrlPoint='330,264'"},
           SkinButton(1139, 60, 284, "pop_btn_open.KUB"),
           SkinButton(1140, 152, 284, "pop_btn_delete.KUB"),
           SkinButton(1141, 244, 284, "pop_btn_natural_size.KUB", "", "", 96),
       },
       kPage},
      // The loading indicator sizes itself to its background.
      {147, "IDD_LOADING_WAIT", 260, 60, "BasePath='skin/skin00/bg/loading_bg_wnd.kub'", {}},
  };
  return dialogs;
}

// Writes one DIALOG element with its controls in table order, which the demonstration dialog's
// spin depends on. Titles, texts and styles go in without escaping, so they must not hold a double
// quote, an ampersand or a less-than sign.
void AppendTemplate(std::string& out, const LayoutDialog& d, const std::string& title) {
  // The loading indicator, for example, gets Id 147, Size 260,60 and the title Vistrel. ExStyle is
  // left out when ex_style is an empty string; the pointer is read without a check, so it must not
  // be null.
  out += "  <DIALOG Id=\"" + std::to_string(d.id) + "\" Size=\"" + std::to_string(d.w) + "," + std::to_string(d.h) +
         "\" Title=\"" + title + "\" Font=\"" + d.font + "\" FontSize=\"13\" Style=\"" + d.style + "\"" +
         (*d.ex_style ? " ExStyle=\"" + std::string(d.ex_style) + "\"" : std::string()) + ">\n";
  // A row with an empty class writes nothing here but still gets its skin-control entry if it has
  // a type. Its Rect is x, y, width and height, not two corners.
  for (const LayoutControl& c : d.controls)
    if (*c.window_class)  // a place only: the window is made in code
      out += "    <CONTROL Id=\"" + std::to_string(c.id) + "\" Class=\"" + c.window_class + "\" Rect=\"" + std::to_string(c.x) +
           "," + std::to_string(c.y) + "," + std::to_string(c.w) + "," + std::to_string(c.h) + "\" Text=\"" + c.text +
           "\" Style=\"" + c.style + "\"/>\n";
  out += "  </DIALOG>\n";
}

// The sections the program's dialogs ask for; each dialog's controls join
// its section when the dialog is built.
// One line each, so that a site's pages take out their own lines.
const std::vector<const char*> kSections = {
    // The second portal's:
};

// The tables use single quotes so that their C++ strings need no escapes; here CtrlPoint='20,52'
// becomes CtrlPoint="20,52". Each apostrophe is replaced, so a value cannot contain one of its
// own.
std::string Quoted(const char* attributes) {
  std::string out = attributes;
  for (char& c : out)
    if (c == '\'') c = '"';
  return out;
}

}  // namespace

// Builds the whole templates document in memory. Only the demonstration dialog takes its title
// from a language key; the others are titled Vistrel.
std::string DialogTemplatesText() {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- Vistrel dialog templates, in pixels. -->\n<DIALOGS>\n";
  AppendTemplate(out, DemoDialog(), "lang:toolkit_demo/title");
  for (const LayoutDialog& d : ProgramDialogs()) AppendTemplate(out, d, "Vistrel");
  for (const LayoutDialog& d : SaveWizardDialogs()) AppendTemplate(out, d, "Vistrel");
  for (const LayoutDialog& d : UploadWizardDialogs()) AppendTemplate(out, d, "Vistrel");
  // The list holds pointers, so the vectors are not copied. The same list stands in
  // SkinControlText: a new set of dialogs must be added to both, or it gets a template without its
  // skin-control section, or the other way round.
  for (const auto* dialogs : {&MediaPropertyDialogs(), &EffectPropertyDialogs(), &PickListDialogs(), &CaptionPageDialogs(),
                              &EffectPageDialogs(), &CaptionPropertyDialogs()})
    for (const LayoutDialog& d : *dialogs) AppendTemplate(out, d, "Vistrel");
  AppendTemplate(out, MainWindowDialog(), "Vistrel");
  out += "</DIALOGS>\n";
  return out;
}

// The edition picks the shop address and appears in the opening XML comment. An empty edition gets
// a fixed wording there; other text goes in as given, so it must not contain two hyphens in a row,
// which XML forbids inside a comment.
std::string SkinControlText(const std::string& edition) {
  // Only the exact text "(JP)", brackets included, selects the Japanese address; an empty edition
  // and any other text take the English one.
  std::string shop = edition == "(JP)" ? "https://example.invalid/jp" : "https://example.invalid/en";
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- Vistrel skin-control layouts" +
                    (edition.empty() ? std::string(" (Purevine edition)") : " " + edition) + ". -->\n<SKIN_CONTROL>\n";
  // Appends one dialog's section to out, which it holds by reference. The section's name and each
  // control's type become element names, so they must be valid XML names.
  auto section = [&out](const LayoutDialog& d) {
    // A dialog without a section name leaves no trace in this text, though it can still have a
    // template.
    if (!*d.section) return;
    out += "  <" + std::string(d.section) + ">\n";
    // Dialogs with no background attributes, such as the option pages, go straight to their
    // controls.
    if (*d.background_attributes)
      out += "    <BASE_DIALOG><CONTROL_INFO " + Quoted(d.background_attributes) + "/></BASE_DIALOG>\n";
    for (const LayoutControl& c : d.controls) {
      // Plain controls have no type and are skipped. Control 1202 of the demonstration dialog, by
      // contrast, becomes a ZRSTATIC element around a CONTROL_INFO whose Cid is 1202, followed by
      // its attributes in double quotes.
      if (!*c.type) continue;
      out += "    <" + std::string(c.type) + "><CONTROL_INFO Cid=\"" + std::to_string(c.id) + "\" " + Quoted(c.attributes) +
             "/></" + c.type + ">\n";
    }
    out += "  </" + std::string(d.section) + ">\n";
  };
  // From here to the main window the order matches DialogTemplatesText, which makes the two
  // outputs easy to compare.
  section(DemoDialog());
  for (const LayoutDialog& d : ProgramDialogs()) section(d);
  for (const LayoutDialog& d : SaveWizardDialogs()) section(d);
  for (const LayoutDialog& d : UploadWizardDialogs()) section(d);
  for (const auto* dialogs : {&MediaPropertyDialogs(), &EffectPropertyDialogs(), &PickListDialogs(), &CaptionPageDialogs(),
                              &EffectPageDialogs(), &CaptionPropertyDialogs()})
    for (const LayoutDialog& d : *dialogs) section(d);
  section(MainWindowDialog());
  // The panels appear only in this text. DialogTemplatesText does not walk them, so a change to a
  // panel's row shows up here and not in the templates.
  for (const LayoutDialog& d : PanelLayouts()) section(d);
  for (const char* section : kSections)
    out += "  <" + std::string(section) + "><BASE_DIALOG><CONTROL_INFO Htcaption=\"top\"/></BASE_DIALOG></" + section + ">\n";
  // The two shop links are built on the address chosen above, which has no slash at its end, so
  // the added part must start with one.
  out += "  <VISTREL_EFFECT_SHOP>" + shop + "/effects</VISTREL_EFFECT_SHOP>\n";
  out += "  <VISTREL_BGM_SHOP>" + shop + "/music</VISTREL_BGM_SHOP>\n";
  // The first portal's links: paths on the portal's own site.
  out += "  <ZELVANO_FIND_ID_PASS>/member/find</ZELVANO_FIND_ID_PASS>\n";
  out += "  <ZELVANO_MEMBER_JOIN>/member/join</ZELVANO_MEMBER_JOIN>\n";
  out += "  <KESTAVO_FIND_ID_PASS>/member/find</KESTAVO_FIND_ID_PASS>\n";
  out += "  <KESTAVO_MEMBER_JOIN>/member/join</KESTAVO_MEMBER_JOIN>\n";
  // The video site's links: paths on its own site.
  out += "  <YOUTOBE_FIND_USER_NAME>/account/find-name</YOUTOBE_FIND_USER_NAME>\n";
  out += "  <YOUTOBE_FIND_USER_PASS>/account/find-password</YOUTOBE_FIND_USER_PASS>\n";
  out += "  <YOUTOBE_MEMBER_JOIN>/account/join</YOUTOBE_MEMBER_JOIN>\n";
  out += "  <COLOR_SELECT_NONE_COLORE>None</COLOR_SELECT_NONE_COLORE>\n";
  // The attribute name is the key and its value the text for it, so the two may differ in spelling
  // and only the name is bound to XML's naming rules.
  out += "  <IMAGE_INVENTORY><INVENTORY_INFO Basic=\"Basic\" Frame=\"Frame\" Animation=\"Animation\" Shape=\"Shape\"/></IMAGE_INVENTORY>\n";
  // The video site's category names (" & " read as "_") and what the
  // information page shows for them.
  out +=
      "  <YOUTUBE_CATEGORY><INVENTORY_INFO Film_Animation=\"Film and animation\" Autos_Vehicles=\"Cars and vehicles\" "
      "Music=\"Music\" Pets_Animals=\"Pets and animals\" Sports=\"Sports\" Travel_Events=\"Travel and events\" "
      "Gaming=\"Games\" People_Blogs=\"People and blogs\" Comedy=\"Comedy\" Entertainment=\"Entertainment\" "
      "News_Politics=\"News and politics\" Howto_Style=\"How-to and style\" Education=\"Education\" "
      "Science_Technology=\"Science and technology\"/></YOUTUBE_CATEGORY>\n";
  // Closes the root element opened at the top, so further entries must be added before this line.
  out += "</SKIN_CONTROL>\n";
  return out;
}

// The command ids do not repeat across the popups, so an id alone tells which popup it came from:
// copying is 32787 in DETAIL_EDIT and 32817 in BASE_EDIT. Keep that true when adding items. The
// delete choices of DETAIL_EDIT sit in a popup nested inside it, so whatever reads this text has
// to handle popups within popups.
std::string MenuResourceText() {
  // The XML declaration must be the very first thing in the text, so it starts right after the
  // opening bracket and not on a new line. In this raw string quotes need no escape, but a closing
  // bracket followed directly by a double quote would end it early.
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- Vistrel menu resources; texts are [pop_menu] keys of lang.xml. -->
<MENUS>
  <MENU Id="148">
    <POPUP Text="SLIDER_CUT">
      <ITEM Id="32773" Text="ID_SLIDER_CUT_START_POS_CHANGE"/>
      <ITEM Id="32774" Text="ID_SLIDER_CUT_END_POS_CHANGE"/>
    </POPUP>
    <POPUP Text="DETAIL_EDIT">
      <ITEM Id="32786" Text="ID_DETAIL_EDIT_PROPERTY"/>
      <SEPARATOR/>
      <ITEM Id="32787" Text="ID_DETAIL_EDIT_CLIP_COPY"/>
      <ITEM Id="32788" Text="ID_DETAIL_EDIT_CLIP_PASTE"/>
      <SEPARATOR/>
      <ITEM Id="32796" Text="ID_DETAIL_EDIT_DELETE_CLIP"/>
      <POPUP Text="ID_DETAIL_EDIT_DELETE_GROUP">
        <ITEM Id="32797" Text="ID_DETAIL_EDIT_DELETE_PREMIER"/>
        <ITEM Id="32798" Text="ID_DETAIL_EDIT_DELETE_TRANS"/>
        <ITEM Id="32799" Text="ID_DETAIL_EDIT_DELETE_IMAGE"/>
        <ITEM Id="32800" Text="ID_DETAIL_EDIT_DELETE_TEXT"/>
        <ITEM Id="32801" Text="ID_DETAIL_EDIT_DELETE_BGM"/>
      </POPUP>
      <ITEM Id="32802" Text="ID_DETAIL_EDIT_DELETE_ALL"/>
    </POPUP>
    <POPUP Text="BASE_EDIT">
      <ITEM Id="32811" Text="ID_BASE_EDIT_PROPERTY"/>
      <SEPARATOR/>
      <ITEM Id="32817" Text="ID_BASE_EDIT_CLIP_COPY"/>
      <ITEM Id="32818" Text="ID_BASE_EDIT_CLIP_PASTE"/>
      <SEPARATOR/>
      <ITEM Id="32819" Text="ID_BASE_EDIT_DELETE_CLIP"/>
      <ITEM Id="32820" Text="ID_BASE_EDIT_DELETE_TRANS"/>
      <ITEM Id="32821" Text="ID_BASE_EDIT_DELETE_ALL"/>
    </POPUP>
    <POPUP Text="LIST_CTRL">
      <ITEM Id="32806" Text="ID_LIST_CTRL_PROPERTY"/>
      <SEPARATOR/>
      <ITEM Id="32807" Text="ID_LIST_CTRL_DELETE_CLIP"/>
      <ITEM Id="32808" Text="ID_LIST_CTRL_DELETE_ALL"/>
    </POPUP>
  </MENU>
</MENUS>
)";
}
