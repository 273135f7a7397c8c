/*
 * Builds the control tables for the upload wizard: the outer window, the page listing the sites,
 * and login, information and progress pages for three sites. Small helpers turn an id and a
 * position into one control row, page builders gather rows into a dialog, and the one public
 * function collects the dialogs into a single list. Rows made by the helpers and rows written out
 * by hand sit side by side, and both give a position twice, as numbers and inside the skin
 * attributes, so the two must be changed together. Control ids need to be distinct only within a
 * dialog, since several pages reuse the same numbers.
 */
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "layout_rows.h"

namespace {
// The text colour of rows made by Label. Frame and the hand-written rows spell the same value out
// themselves, so a change here does not reach them.
constexpr const char* kLabel = "222222";

// A round choice box at (x, y): a finish choice of a progress page, or (in
// the skin's second strip of boxes) a picture size of the second portal's
// information page. Its name stands beside it.
LayoutControl RoundChoice(unsigned id, int x, int y, bool chosen, const char* box = "cmm_cbtn_check_box00.KUB") {
  // The same x and y feed the number fields and the skin attributes, which keeps the two positions
  // equal. Only a chosen box gets the Check attribute, so a caller passes true for one box of a
  // group and false for the rest.
  return {id, "BUTTON", "WS_VISIBLE|WS_TABSTOP", x, y, 14, 14, "", "ZRHOVER_BTN",
          Keep("BasePath='skin/skin00/btn/" + std::string(box) + "' " + At(x, y) + (chosen ? " Check='true'" : ""))};
}

// A box of an upload page at (x, y): a check button on the round boxes the
// finish choices also use. Its label stands beside it. A box the user has
// no use for stays hidden.
LayoutControl RoundBox(unsigned id, int x, int y, bool shown = true) {
  // A hidden box loses WS_VISIBLE but keeps WS_TABSTOP. That is harmless for the keyboard, as
  // Windows skips invisible controls when Tab moves the focus.
  const char* style = shown ? "WS_VISIBLE|WS_TABSTOP" : "WS_TABSTOP";
  // The attributes of a visible box. It is kept apart so that the hidden form below can extend it
  // instead of repeating it.
  const std::string skin = "BasePath='skin/skin00/btn/cmm_cbtn_check_box00.KUB' " + At(x, y);
  // A hidden box is marked twice, by the style without WS_VISIBLE and by the Hide attribute. The
  // space before Hide separates it from the attribute in front.
  return {id, "BUTTON", style, x, y, 14, 14, "", "ZRCHECK_BTN", Keep(shown ? skin : skin + " Hide='true'")};
}

// A line of the wizard's words at (x, y), of a label's skin type.
LayoutControl Label(unsigned id, const char* type, const std::string& key, int x, int y, bool shown = true) {
  // For a label the style alone carries the hidden state; unlike RoundBox, no Hide attribute is
  // added.
  const char* style = shown ? "WS_VISIBLE" : "";
  // The key is looked up in the upload_wizard section: "password" becomes
  // Text='lang:upload_wizard/password'. It is pasted between single quotes without escaping, so a
  // key must not hold a quote.
  const std::string skin = "Text='lang:upload_wizard/" + key + "' TextClr='" + kLabel + "' " + At(x, y);
  // The size is 10 by 10 whatever the text, and the attributes built here name no CtrlSize. Don't
  // read the row's size as the space the words take when placing something beside them.
  return {id, "STATIC", style, x, y, 10, 10, "", type, Keep(skin)};
}

// The lines a login page's section may add (the page binds them by these ids).
constexpr unsigned kIntro = 1330, kFindIdPassLabel = 1331, kMemberJoinLabel = 1332;

// The controls each site numbers its own way on its login page.
struct LoginPageIds {
  // All fields have one type, so swapped values would compile unnoticed; the pages therefore fill
  // them by name. Designated initialisers must follow the order of declaration, so moving a field
  // here means moving it in the three pages too. A field left out becomes 0.
  unsigned id, password, login, id_save, second_box, id_save_label, second_box_label, id_label, password_label, logo,
      picture;
};

// A site's login page: the intro line, the two fields with their labels, ID
// SAVE labelled beside it, Log in with the site's logo beside it, the picture
// area, then the site's `links`. The second box, which the page never reads,
// stays hidden with its label.
LayoutDialog LoginPage(unsigned dialog, const char* section, const std::string& site, const LoginPageIds& ids,
                       const char* id_key, std::vector<LayoutControl> links) {
  // `site` is spliced into both the intro's text key and the logo's file name: "kestavo" gives
  // kestavo_login_intro and pop_save_sub_kestavo_logo.KUB, so both must use that spelling. Field
  // labels start 4 below the top of their field (63 against 59, 91 against 87). The labels of the
  // boxes start at 168, which is 4 past a box that begins at 150 and is 14 wide. The picture area
  // gets a place but no image here.
  std::vector<LayoutControl> rows{
      Label(kIntro, "ZRSTATIC", site + "_login_intro", 29, 18),
      Label(ids.id_label, "ZRSTATICEX", id_key, 50, 63),
      {ids.id, "EDIT", "WS_VISIBLE|WS_TABSTOP|ES_AUTOHSCROLL", 150, 59, 180, 22, "", "ZRCOLOR_EDIT",
       "CtrlPoint='150,59' CtrlSize='180,22'"},
      Label(ids.password_label, "ZRSTATICEX", "password", 50, 91),
      {ids.password, "EDIT", "WS_VISIBLE|WS_TABSTOP|ES_AUTOHSCROLL|ES_PASSWORD", 150, 87, 180, 22, "", "ZRCOLOR_EDIT",
       "CtrlPoint='150,87' CtrlSize='180,22'"},
      RoundBox(ids.id_save, 150, 132),
      Label(ids.id_save_label, "ZRSTATIC", "id_save", 168, 132),
      SkinButton(ids.login, 150, 158, "pop_save_sub_login_btn_login.KUB"),
      RoundBox(ids.second_box, 150, 196, false),
      Label(ids.second_box_label, "ZRSTATIC", "public", 168, 196, false),
      {ids.logo, "STATIC", "WS_VISIBLE", 264, 128, 120, 80, "", "ZRPICTURE_STATIC",
       Keep("BasePath='skin/skin00/img/pop_save_sub_" + site + "_logo.KUB' " + At(264, 128))},
      {ids.picture, "STATIC", "WS_VISIBLE", 20, 220, 348, 30, "", "ZRPICTURE_STATIC", "CtrlPoint='20,220'"},
  };
  // The site's own rows come after the shared ones. The picture area ends at 220 + 30 = 250 and
  // the links start at 300 or lower, so there is room between them. Link ids must differ from
  // those in `ids` and from kIntro.
  rows.insert(rows.end(), links.begin(), links.end());
  // The size and kPage match the other pages of the wizard. `rows` is moved out, so it must not be
  // used after this line.
  return {dialog, section, 388, 377, "", std::move(rows), kPage};
}

// The three sites' login pages; the portals' link buttons have a line beside
// each, the video site's say enough themselves.
LayoutDialog KestavoLoginPage() {
  // These numbers hold for this dialog only: 1210 is the ID SAVE box here but a finish choice on
  // the same site's progress page, and 1206 is a link button here but an edit field on its
  // information page.
  const LoginPageIds ids{.id = 1203,
                         .password = 1204,
                         .login = 1205,
                         .id_save = 1210,
                         .second_box = 1211,
                         .id_save_label = 1310,
                         .second_box_label = 1311,
                         .id_label = 1312,
                         .password_label = 1313,
                         .logo = 1308,
                         .picture = 1309};
  // Each line of text starts 6 below the top of its button (306 against 300, 340 against 334). The
  // buttons run from 240 to 360, inside the page's 388. The join line and join button use this
  // site's own text and image, while the find pair is shared with the other portal.
  return LoginPage(553, "IDD_SAVE_SUB_FILE_UPLOAD_KESTAVO_LOGIN", "kestavo", ids, "id",
                   {Label(kFindIdPassLabel, "ZRSTATIC", "forgot", 20, 306),
                    SkinButton(1206, 240, 300, "pop_save_sub_login_btn_find.KUB", "", "", 120),
                    Label(kMemberJoinLabel, "ZRSTATIC", "kestavo_no_account", 20, 340),
                    SkinButton(1207, 240, 334, "pop_save_sub_kestavo_btn_join.KUB", "", "", 120)});
}

// Has the same layout as the Kestavo page, but its join line and join button use the general text
// key and image instead of ones named after the site.
LayoutDialog ZelvanoLoginPage() {
  // The numbers are not a fixed step away from Kestavo's: the ID field moves from 1203 to 1215,
  // but the ID SAVE box from 1210 to 1213. The logo and picture ids also run in the opposite
  // order, so each must be set by hand.
  const LoginPageIds ids{.id = 1215,
                         .password = 1216,
                         .login = 1217,
                         .id_save = 1213,
                         .second_box = 1214,
                         .id_save_label = 1314,
                         .second_box_label = 1315,
                         .id_label = 1316,
                         .password_label = 1317,
                         .logo = 1319,
                         .picture = 1318};
  // The two lines reuse kFindIdPassLabel and kMemberJoinLabel, as on the Kestavo page, though the
  // buttons beside them have ids of their own.
  return LoginPage(556, "IDD_SAVE_SUB_FILE_UPLOAD_ZELVANO_LOGIN", "zelvano", ids, "id",
                   {Label(kFindIdPassLabel, "ZRSTATIC", "forgot", 20, 306),
                    SkinButton(1218, 240, 300, "pop_save_sub_login_btn_find.KUB", "", "", 120),
                    Label(kMemberJoinLabel, "ZRSTATIC", "no_account", 20, 340),
                    SkinButton(1219, 240, 334, "pop_save_sub_login_btn_join.KUB", "", "", 120)});
}

// Differs from the portals in its links, three buttons in one row without text lines, and in the
// ID field's label, which has its own text key.
LayoutDialog YoutubeLoginPage() {
  // Together with the link buttons 1245 to 1247 these fill 1242 to 1255 without a gap, so a
  // further control needs a number outside that range.
  const LoginPageIds ids{.id = 1248,
                         .password = 1249,
                         .login = 1244,
                         .id_save = 1242,
                         .second_box = 1243,
                         .id_save_label = 1252,
                         .second_box_label = 1253,
                         .id_label = 1254,
                         .password_label = 1255,
                         .logo = 1251,
                         .picture = 1250};
  // Three buttons 116 wide, placed 122 apart, leave gaps of 6. The last ends at 258 + 116 = 374,
  // so the margin is 14 on both sides of the 388 wide page.
  return LoginPage(159, "IDD_SAVE_SUB_FILE_UPLOAD_YOUTUBE_LOGIN", "youtube", ids, "youtube_user",
                   {SkinButton(1245, 14, 310, "pop_save_sub_youtube_btn_find_name.KUB", "", "", 116),
                    SkinButton(1246, 136, 310, "pop_save_sub_youtube_btn_find_pass.KUB", "", "", 116),
                    SkinButton(1247, 258, 310, "pop_save_sub_youtube_btn_join.KUB", "", "", 116)});
}

// A portal's progress page: the three finish choices (close the wizard,
// quit, power off: each portal numbers them its own way), the first chosen.
// The page makes its preview window and draws its frames and the choices'
// names itself.
LayoutDialog PortalProgressPage(unsigned id, const char* section, const std::array<unsigned, 3>& choices) {
  // The place in `choices` gives the meaning, not the number: Kestavo passes 1211, 1210, 1209 and
  // Zelvano 1228, 1229, 1230, each as close, quit, power off from left to right. The positions
  // equal those of the boxes on the YouTube progress page.
  return {id, section, 388, 377, "",
          {RoundChoice(choices[0], 68, 286, true), RoundChoice(choices[1], 143, 286, false),
           RoundChoice(choices[2], 251, 286, false)},
          kPage};
}

// The video site's progress page takes all of it from its skin: the frames
// of the preview, of the finish choices and of the progress, the preview's
// place, the choices with their caption and names.
// A two-tone frame without a caption whose lines run round (x, y) w x h. A
// frame's top line runs half a caption's height (of the pages' font) below
// the control's top, so the control starts that much higher.
LayoutControl Frame(unsigned id, int x, int y, int w, int h) {
  // Half the caption height in pixels, tied to the pages' font; with another font the frame lines
  // would move away from the places the callers ask for.
  constexpr int kHalfCaption = 7;
  // A top line wanted at 255 puts the control at 248. For the preview frame, wanted at 5, the
  // control starts at -2, just above the page, while its line still falls inside.
  y -= kHalfCaption;
  // Growing the height by the same amount keeps the bottom edge in place: 255 + 57 and 248 + 64
  // both end at 312.
  h += kHalfCaption;
  // Both the number fields and the attributes use the shifted y and h, so the adjustment has to
  // come before this row is built.
  return {id, "BUTTON", "WS_VISIBLE|BS_GROUPBOX", x, y, w, h, "", "ZRGROUP_BOX",
          Keep("Text='' TextClr='222222' " + At(x, y) + " CtrlSize='" + std::to_string(w) + "," + std::to_string(h) +
               "' BdrClrs='808080,FFFFFF'")};
}

// Unlike PortalProgressPage, this lists the frames, caption and choice names as controls, so
// moving a choice box means moving its name by hand as well.
LayoutDialog YoutubeProgressPage() {
  // The preview at (34, 8), 320 by 240, leaves 3 pixels on each side within its frame at (31, 5),
  // 326 by 246. The frame controls start 7 higher than their lines and so overlap what lies above;
  // WS_CLIPSIBLINGS keeps the preview from painting over siblings that lie on top of it. Names
  // start 17 right of their box, the last one 19.
  return {161, "IDD_SAVE_SUB_FILE_UPLOAD_YOUTUBE_PROGRESS", 388, 377, "",
          {
              Frame(1280, 31, 5, 326, 246),
              {1289, "STATIC", "WS_VISIBLE|WS_CLIPSIBLINGS", 34, 8, 320, 240, "", "", ""},
              Frame(1278, 31, 255, 326, 57),
              {1274, "STATIC", "WS_VISIBLE", 42, 266, 10, 10, "", "ZRSTATICEX",
               "Text='lang:upload_wizard/finish_caption' TextClr='222222' CtrlPoint='42,266'"},
              RoundChoice(1271, 68, 286, true),
              {1275, "STATIC", "WS_VISIBLE", 85, 286, 10, 10, "", "ZRSTATIC",
               "Text='lang:upload_wizard/finish_close' TextClr='222222' CtrlPoint='85,286'"},
              RoundChoice(1272, 143, 286, false),
              {1276, "STATIC", "WS_VISIBLE", 160, 286, 10, 10, "", "ZRSTATIC",
               "Text='lang:upload_wizard/finish_quit' TextClr='222222' CtrlPoint='160,286'"},
              RoundChoice(1273, 251, 286, false),
              {1277, "STATIC", "WS_VISIBLE", 270, 286, 10, 10, "", "ZRSTATIC",
               "Text='lang:upload_wizard/finish_power_off' TextClr='222222' CtrlPoint='270,286'"},
              Frame(1279, 31, 316, 326, 57),
          },
          kPage};
}
}  // namespace

// Gives the wizard's dialogs as one list, in no order of id. The 388 by 377 pages fit inside the
// 400 by 402 group box of the 440 by 500 window, whose Back and Next buttons start disabled.
const std::vector<LayoutDialog>& UploadWizardDialogs() {
  // Built once, on the first call. In the combo box rows the number field holds the larger height,
  // such as 160, because Win32 counts the drop-down list in it, while CtrlSize gives 15 or 22.
  // Read-only file fields say so twice, in the style and in the attributes. On the YouTube
  // information page, 1271 and 1272 are the public and private buttons; on its progress page the
  // same numbers are finish choices.
  static const std::vector<LayoutDialog> dialogs{
      // The second portal's login, information and progress pages.
      KestavoLoginPage(),
      {554,
       "IDD_SAVE_SUB_FILE_UPLOAD_KESTAVO_INFO",
       388,
       377,
       "",
       {
           RoundChoice(1219, 106, 42, true, "cmm_cbtn_check_box01.KUB"),
           RoundChoice(1220, 198, 42, false, "cmm_cbtn_check_box01.KUB"),
           {1215, "EDIT", "WS_VISIBLE|ES_READONLY|ES_AUTOHSCROLL", 106, 68, 142, 22, "", "ZRCOLOR_EDIT",
            "CtrlPoint='106,68' CtrlSize='142,22' ReadOnly='true'"},
           {1218, "BUTTON", "WS_VISIBLE|WS_TABSTOP", 276, 68, 84, 28, "", "KUB_SKIN_BTN",
            "BasePath='skin/skin00/btn/pop_save_file_save_info_btn_file_find.KUB' CtrlPoint='276,68' "
            "ToolTip='lang:btn_tooltip_info/pop_save_file_save_info_btn_file_find'"},
           {1206, "EDIT", "WS_VISIBLE|WS_TABSTOP|ES_AUTOHSCROLL", 106, 97, 267, 22, "", "ZRCOLOR_EDIT",
            "CtrlPoint='106,97' CtrlSize='267,22'"},
           {1207, "COMBOBOX", "WS_VISIBLE|WS_TABSTOP|CBS_DROPDOWNLIST", 106, 125, 144, 160, "", "KUBCOMBO_BOX",
            "CtrlPoint='106,125' CtrlSize='144,15'"},
           {1211, "EDIT", "WS_VISIBLE|WS_TABSTOP|ES_MULTILINE|ES_WANTRETURN", 106, 158, 267, 142, "", "ZRCOLOR_EDIT",
            "CtrlPoint='106,158' CtrlSize='267,142'"},
           {1212, "COMBOBOX", "WS_VISIBLE|WS_TABSTOP|CBS_DROPDOWNLIST", 106, 310, 144, 120, "", "KUBCOMBO_BOX",
            "CtrlPoint='106,310' CtrlSize='144,15'"},
           RoundBox(1208, 106, 346),
           RoundBox(1210, 231, 346),
       },
       kPage},
      PortalProgressPage(555, "IDD_SAVE_SUB_FILE_UPLOAD_KESTAVO_PROGRESS", {1211, 1210, 1209}),
      {550,
       "IDD_POP_UPLOAD_SITE_LIST",
       440,
       500,
       "BasePath='skin/skin00/bg/pop_save_main_bg.KUB' RgnPath='rbg/pop_save_main.rbg' Htcaption='top'",
       {
           CloseButton(1198, 412),
           {1320, "BUTTON", "WS_VISIBLE|BS_GROUPBOX", 20, 34, 400, 402, "", "ZRGROUP_BOX",
            "Text='lang:upload_wizard/title' TextClr='E6EEF8' CtrlPoint='20,34' CtrlSize='400,402' "
            "BdrClrs='5C6678,23272F'"},
           SkinButton(1199, 88, 456, "pop_btn_pre.KUB", "", "Disable='true'"),
           SkinButton(1200, 178, 456, "pop_btn_next.KUB", "", "Disable='true'"),
           SkinButton(1201, 268, 456, "pop_btn_cancel.KUB", "Cancel"),
       }},
      {549,
       "IDD_SAVE_SUB_FILE_UPLOAD_SITE_LIST",
       388,
       377,
       "",
       {
           {1241, "STATIC", "WS_VISIBLE", 134, 20, 120, 80, "", "ZRPICTURE_STATIC",
            "BasePath='skin/skin00/img/pop_save_sub_index_logo.KUB' CtrlPoint='134,20'"},
           SkinButton(1240, 44, 120, "pop_save_sub_site_btn_zelvano.KUB", "", "", 300, 48),
           SkinButton(1239, 44, 180, "pop_save_sub_site_btn_kestavo.KUB", "", "", 300, 48),
           SkinButton(1238, 44, 240, "pop_save_sub_site_btn_youtube.KUB", "", "", 300, 48),
       },
       kPage},
      ZelvanoLoginPage(),
      {557,
       "IDD_SAVE_SUB_FILE_UPLOAD_ZELVANO_INFO",
       388,
       377,
       "",
       {
           {1220, "EDIT", "WS_VISIBLE|ES_READONLY|ES_AUTOHSCROLL", 106, 43, 142, 22, "", "ZRCOLOR_EDIT",
            "CtrlPoint='106,43' CtrlSize='142,22' ReadOnly='true'"},
           {1221, "BUTTON", "WS_VISIBLE|WS_TABSTOP", 276, 43, 84, 28, "", "KUB_SKIN_BTN",
            "BasePath='skin/skin00/btn/pop_save_file_save_info_btn_file_find.KUB' CtrlPoint='276,43' "
            "ToolTip='lang:btn_tooltip_info/pop_save_file_save_info_btn_file_find'"},
           {1222, "EDIT", "WS_VISIBLE|WS_TABSTOP|ES_AUTOHSCROLL", 106, 77, 267, 22, "", "ZRCOLOR_EDIT",
            "CtrlPoint='106,77' CtrlSize='267,22'"},
           {1224, "EDIT", "WS_VISIBLE|WS_TABSTOP|ES_MULTILINE|ES_WANTRETURN", 106, 109, 267, 94, "", "ZRCOLOR_EDIT",
            "CtrlPoint='106,109' CtrlSize='267,94'"},
           {1229, "EDIT", "WS_VISIBLE|WS_TABSTOP|ES_AUTOHSCROLL", 106, 214, 267, 22, "", "ZRCOLOR_EDIT",
            "CtrlPoint='106,214' CtrlSize='267,22'"},
           {1223, "COMBOBOX", "WS_VISIBLE|WS_TABSTOP|CBS_DROPDOWNLIST", 106, 246, 124, 160, "", "KUBCOMBO_BOX",
            "CtrlPoint='106,246' CtrlSize='124,15'"},
           {1231, "COMBOBOX", "WS_VISIBLE|WS_TABSTOP|CBS_DROPDOWNLIST", 249, 246, 124, 160, "", "KUBCOMBO_BOX",
            "CtrlPoint='249,246' CtrlSize='124,15'"},
           {1228, "COMBOBOX", "WS_VISIBLE|WS_TABSTOP|CBS_DROPDOWNLIST", 106, 279, 267, 120, "", "KUBCOMBO_BOX",
            "CtrlPoint='106,279' CtrlSize='267,15'"},
           {1225, "COMBOBOX", "WS_VISIBLE|WS_TABSTOP|CBS_DROPDOWNLIST", 106, 311, 124, 120, "", "KUBCOMBO_BOX",
            "CtrlPoint='106,311' CtrlSize='124,15'"},
           RoundBox(1226, 49, 344),
           RoundBox(1227, 174, 344),
           RoundBox(1230, 269, 344),
       },
       kPage},
      PortalProgressPage(558, "IDD_SAVE_SUB_FILE_UPLOAD_ZELVANO_PROGRESS", {1228, 1229, 1230}),
      // The video site's login, information and progress pages.
      YoutubeLoginPage(),
      {160,
       "IDD_SAVE_SUB_FILE_UPLOAD_YOUTUBE_INFO",
       388,
       377,
       "",
       {
           {1256, "STATIC", "WS_VISIBLE", 14, 12, 10, 10, "", "ZRSTATIC",
            "Text='lang:upload_wizard/youtube_info_intro' TextClr='222222' CtrlPoint='14,12'"},
           {1257, "STATIC", "WS_VISIBLE", 14, 47, 10, 10, "", "ZRSTATICEX",
            "Text='lang:upload_wizard/file' TextClr='222222' CtrlPoint='14,47'"},
           {1265, "EDIT", "WS_VISIBLE|ES_READONLY|ES_AUTOHSCROLL", 106, 43, 160, 22, "", "ZRCOLOR_EDIT",
            "CtrlPoint='106,43' CtrlSize='160,22' ReadOnly='true'"},
           {1270, "BUTTON", "WS_VISIBLE|WS_TABSTOP", 276, 40, 84, 28, "", "KUB_SKIN_BTN",
            "BasePath='skin/skin00/btn/pop_save_file_save_info_btn_file_find.KUB' CtrlPoint='276,40' "
            "ToolTip='lang:btn_tooltip_info/pop_save_file_save_info_btn_file_find'"},
           {1258, "STATIC", "WS_VISIBLE", 14, 81, 10, 10, "", "ZRSTATICEX",
            "Text='lang:upload_wizard/video_title' TextClr='222222' CtrlPoint='14,81'"},
           {1266, "EDIT", "WS_VISIBLE|WS_TABSTOP|ES_AUTOHSCROLL", 106, 77, 267, 22, "", "ZRCOLOR_EDIT",
            "CtrlPoint='106,77' CtrlSize='267,22'"},
           {1259, "STATIC", "WS_VISIBLE", 14, 113, 10, 10, "", "ZRSTATICEX",
            "Text='lang:upload_wizard/description' TextClr='222222' CtrlPoint='14,113'"},
           {1267, "EDIT", "WS_VISIBLE|WS_TABSTOP|ES_MULTILINE|ES_WANTRETURN", 106, 109, 267, 70, "", "ZRCOLOR_EDIT",
            "CtrlPoint='106,109' CtrlSize='267,70'"},
           {1260, "STATIC", "WS_VISIBLE", 14, 193, 10, 10, "", "ZRSTATICEX",
            "Text='lang:upload_wizard/tags' TextClr='222222' CtrlPoint='14,193'"},
           {1268, "EDIT", "WS_VISIBLE|WS_TABSTOP|ES_AUTOHSCROLL", 106, 189, 267, 22, "", "ZRCOLOR_EDIT",
            "CtrlPoint='106,189' CtrlSize='267,22'"},
           {1261, "STATIC", "WS_VISIBLE", 14, 225, 10, 10, "", "ZRSTATICEX",
            "Text='lang:upload_wizard/category' TextClr='222222' CtrlPoint='14,225'"},
           {1269, "COMBOBOX", "WS_VISIBLE|WS_TABSTOP|CBS_DROPDOWNLIST", 106, 221, 267, 160, "", "KUBCOMBO_BOX",
            "CtrlPoint='106,221' CtrlSize='267,22'"},
           {1262, "STATIC", "WS_VISIBLE", 14, 258, 10, 10, "", "ZRSTATICEX",
            "Text='lang:upload_wizard/youtube_privacy' TextClr='222222' CtrlPoint='14,258'"},
           {1271, "BUTTON", "WS_VISIBLE|WS_TABSTOP", 116, 253, 112, 24, "", "ZRHOVER_BTN",
            "BasePath='skin/skin00/btn/pop_save_sub_youtube_hbtn_public.KUB' CtrlPoint='116,253' Check='true'"},
           {1272, "BUTTON", "WS_VISIBLE|WS_TABSTOP", 238, 253, 112, 24, "", "ZRHOVER_BTN",
            "BasePath='skin/skin00/btn/pop_save_sub_youtube_hbtn_private.KUB' CtrlPoint='238,253'"},
           {1263, "STATIC", "WS_VISIBLE", 116, 282, 10, 10, "", "ZRSTATIC",
            "Text='lang:upload_wizard/youtube_public_note' TextClr='555555' CtrlPoint='116,282'"},
           {1264, "STATIC", "WS_VISIBLE", 116, 298, 10, 10, "", "ZRSTATIC",
            "Text='lang:upload_wizard/youtube_private_note' TextClr='555555' CtrlPoint='116,298'"},
           RoundBox(1286, 14, 336),
           {1288, "STATIC", "WS_VISIBLE", 34, 336, 10, 10, "", "ZRSTATIC",
            "Text='lang:upload_wizard/youtube_agree' TextClr='222222' CtrlPoint='34,336'"},
           {1287, "STATIC", "WS_VISIBLE", 270, 336, 10, 10, "", "ZRSTATIC_LINK",
            "Text='lang:upload_wizard/youtube_terms' LinkPage='/terms' CtrlPoint='270,336'"},
       },
       kPage},
      YoutubeProgressPage(),
  };
  // Each call returns the same constant list, which lives until the program ends, so a caller may
  // keep references to its entries.
  return dialogs;
}
