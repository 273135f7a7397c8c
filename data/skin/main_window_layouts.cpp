// The main window's and the preview's layouts: where their buttons sit, the
// pictures they show and their tool tips, as the skin-control sections read
// them (the main window also as its dialog template).
#include <deque>
#include <string>
#include <vector>

#include "layout_table.h"

namespace {

// One skinned button: control id, skin type, image below skin/skin00/btn/,
// place, size in the template, tool tip key ("" for none) and the image it
// shows while its state is on (playing, muted; "" for none).
struct SkinnedButton {
  unsigned id;
  const char* type;
  const char* image;
  int x, y, w, h;
  const char* tooltip;
  const char* on_image = "";
};

// The attributes of each button, kept for the life of the generator.
std::vector<LayoutControl> Controls(const std::vector<SkinnedButton>& buttons) {
  static std::deque<std::string> attributes;  // grows without moving what the controls point at
  std::vector<LayoutControl> controls;
  for (const SkinnedButton& b : buttons) {
    std::string a = "BasePath='skin/skin00/btn/" + std::string(b.image) + "' CtrlPoint='" + std::to_string(b.x) + "," +
                    std::to_string(b.y) + "'";
    if (*b.tooltip) a += " ToolTip='lang:btn_tooltip_info/" + std::string(b.tooltip) + "'";
    if (*b.on_image) a += " OnPath='skin/skin00/btn/" + std::string(b.on_image) + "'";
    attributes.push_back(std::move(a));
    controls.push_back({b.id, "BUTTON", "WS_VISIBLE", b.x, b.y, b.w, b.h, "", b.type, attributes.back().c_str()});
  }
  return controls;
}

// The place of a window made in code (a panel or a control of one), or of
// a part a window paints itself with its picture below skin/skin00/ ("" for
// none): no template row, only its section's entry.
LayoutControl Placed(const char* type, unsigned id, int x, int y, int w, int h, const char* picture = "") {
  static std::deque<std::string> attributes;
  std::string a = "CtrlPoint='" + std::to_string(x) + "," + std::to_string(y) + "'";
  if (w || h) a += " CtrlSize='" + std::to_string(w) + "," + std::to_string(h) + "'";
  if (*picture) a += " BasePath='skin/skin00/" + std::string(picture) + "'";
  attributes.push_back(std::move(a));
  return {id, "", "", x, y, w, h, "", type, attributes.back().c_str()};
}
LayoutControl Place(unsigned id, int x, int y, int w = 0, int h = 0) {
  return Placed("EXT_CONTROL_POSITION", id, x, y, w, h);
}
LayoutControl PaintedPlace(unsigned id, int x, int y, int w, int h, const char* picture = "") {
  return Placed("EXT_DRAW_POSITION", id, x, y, w, h, picture);
}
// The pictures of a control made in code, by their roles' attributes.
LayoutControl Pictures(unsigned id, const char* attributes) {
  return {id, "", "", 0, 0, 0, 0, "", "EXT_CONTROL_IMAGE", attributes};
}

// A spin list's dress, its row `top` pixels down: its arrow buttons'
// pictures and places (LeftBTN 10000, RightBTN 10001) and its item area
// (10002, one 63-pixel row of slots) with the empty slots' frame.
std::vector<LayoutControl> SpinList(int top, int left_button, int right_button, int items_left, int items_right) {
  return {Placed("EXT_CONTROL_IMAGE", 10000, left_button, top, 0, 0, "ctrl/cmn_list_spin_btn_left.KUB"),
          Placed("EXT_CONTROL_IMAGE", 10001, right_button, top, 0, 0, "ctrl/cmn_list_spin_btn_right.KUB"),
          Placed("EXT_DRAW_POSITION", 10002, items_left, top, items_right - items_left, 63, "def/def_cmm_spin.KUB")};
}

// One tab of a tab bar made in code: its page's id, its picture below
// skin/skin00/tab/ and its tool tip key ("" for none).
struct Tab {
  unsigned page;
  const char* image;
  const char* tooltip;
};

std::vector<LayoutControl> Tabs(const std::vector<Tab>& tabs) {
  static std::deque<std::string> attributes;
  std::vector<LayoutControl> controls;
  for (const Tab& t : tabs) {
    std::string a = "BasePath='skin/skin00/tab/" + std::string(t.image) + "'";
    if (*t.tooltip) a += " ToolTip='lang:btn_tooltip_info/" + std::string(t.tooltip) + "'";
    attributes.push_back(std::move(a));
    controls.push_back({t.page, "", "", 0, 0, 0, 0, "", "KUB_TAB", attributes.back().c_str()});
  }
  return controls;
}

template <typename... Lists>
std::vector<LayoutControl> Joined(std::vector<LayoutControl> first, const Lists&... rest) {
  (first.insert(first.end(), rest.begin(), rest.end()), ...);
  return first;
}

}  // namespace

const LayoutDialog& MainWindowDialog() {
  // The top row, then the tab-group buttons (file, transition, image, text,
  // title from the left).
  static const LayoutDialog dialog{
      102, "IDD_VISTREL_DIALOG", 964, 700,
      "BasePath='skin/skin00/bg/main_bg.KUB' RgnPath='rbg/main.rbg' "
      "TitlePath='skin/skin00/bg/main_bg_caption_logo.KUB' TitlePoint='10,6' Htcaption='all'",
      Joined(Controls({
          {1000, "KUB_SKIN_BTN", "main_btn_save.kub", 10, 45, 20, 20, "main_btn_save"},
          {1001, "KUB_SKIN_BTN", "main_btn_option.kub", 111, 45, 20, 20, "main_btn_option"},
          {1002, "KUB_SKIN_BTN", "main_btn_load.kub", 212, 45, 20, 20, "main_btn_load"},
          {1012, "KUB_SKIN_BTN", "main_btn_eft_link.kub", 380, 45, 20, 20, "main_btn_eft_link"},
          {1011, "KUB_SKIN_BTN", "main_btn_eft_pop.kub", 413, 45, 20, 20, "main_btn_eft_pop"},
          {1010, "KUB_SKIN_BTN", "main_btn_help.kub", 897, 18, 20, 20, ""},
          {1009, "KUB_SKIN_BTN", "main_btn_minimize.kub", 918, 18, 20, 20, ""},
          {1008, "KUB_SKIN_BTN", "main_btn_close.kub", 939, 18, 20, 20, ""},
          {1003, "ZRHOVER_BTN", "main_hbtn_file.kub", 450, 45, 97, 32, "main_hbtn_file"},
          {1004, "ZRHOVER_BTN", "main_hbtn_text.kub", 753, 45, 97, 32, "main_hbtn_text"},
          {1005, "ZRHOVER_BTN", "main_hbtn_image.kub", 652, 45, 97, 32, "main_hbtn_image"},
          {1006, "ZRHOVER_BTN", "main_hbtn_trans.kub", 551, 45, 97, 32, "main_hbtn_trans"},
          {1007, "ZRHOVER_BTN", "main_hbtn_title.kub", 854, 45, 97, 32, "main_hbtn_title"},
      }),
      // The panels: the preview on the left; the media group's tab bar, or
      // another group's above the drop strip, on the right; the edit tab
      // along the bottom.
      std::vector<LayoutControl>{
          Place(145, 10, 82, 434, 404),
          Place(501, 453, 89, 502, 398),
          Place(502, 453, 89, 502, 286),
          Place(503, 453, 89, 502, 286),
          Place(504, 453, 89, 502, 286),
          Place(505, 453, 89, 502, 286),
          Place(522, 453, 381, 502, 106),
          Place(1111111, 11, 497, 941, 191),
      },
      // The list groups' tabs by their pages: movies, photos and music;
      // the captions; the pictures; the transitions; the titles.
      Tabs({
          {131, "main_tab_file_movie.kub", ""},
          {129, "main_tab_file_photo.kub", ""},
          {130, "main_tab_file_bgm.kub", ""},
          {132, "main_tab_text_base.kub", ""},
          {133, "main_tab_text_title.kub", ""},
          {134, "main_tab_text_news.kub", ""},
          {543, "main_tab_text_balloon.kub", ""},
          {544, "main_tab_text_action.kub", ""},
          {135, "main_tab_image_base.kub", ""},
          {136, "main_tab_image_frame.kub", ""},
          {137, "main_tab_image_ani.kub", ""},
          {163, "main_tab_image_shape.kub", ""},
          {141, "main_tab_trans.kub", ""},
          {139, "main_tab_title_opening.kub", ""},
          {140, "main_tab_title_ending.kub", ""},
      })),
      "WS_MINIMIZEBOX|WS_CLIPCHILDREN", "WS_EX_ACCEPTFILES", "Tahoma"};
  return dialog;
}

const std::vector<LayoutDialog>& PanelLayouts() {
  static const std::vector<LayoutDialog> panels{
      {145, "IDD_MEDIA_VIEW", 434, 406, "",
       Joined(Controls({
           {1016, "KUB_SKIN_BTN", "media_view_btn_play.kub", 162, 340, 24, 20, "media_view_btn_play",
            "media_view_btn_pause.kub"},
           {1017, "KUB_SKIN_BTN", "media_view_btn_stop.kub", 191, 340, 24, 20, "media_view_btn_stop"},
           {1018, "KUB_SKIN_BTN", "media_view_btn_pre.kub", 220, 340, 24, 20, "media_view_btn_pre"},
           {519, "KUB_SKIN_BTN", "media_view_btn_next.kub", 249, 340, 24, 20, "media_view_btn_next"},
           {1020, "KUB_SKIN_BTN", "media_view_btn_clip.kub", 298, 340, 24, 20, "media_view_btn_clip"},
           {1021, "KUB_SKIN_BTN", "media_view_btn_volume.KUB", 392, 340, 24, 20, "media_view_btn_volume",
            "media_view_btn_mute_volume.KUB"},
       }),
       // The trim slider, the volume slider (sized by its picture), the
       // video and the publicity banner; what the panel paints: the time
       // display with its digits, the bottom strip and the banner's frame.
       std::vector<LayoutControl>{
           Place(520, 8, 320, 418, 18),
           Place(521, 400, 257),
           Place(65535, 37, 8, 360, 271),
           Place(146, 13, 372, 408, 24),
           PaintedPlace(1019, 18, 348, 117, 8, "img/media_view_img_number.kub"),
           PaintedPlace(1022, 0, 289, 434, 82, "bg/media_view_bg_bottom.kub"),
           PaintedPlace(1023, 7, 371, 420, 26),
           // The sliders' pictures: the trim slider's channel, marks and
           // thumb; the volume slider's channel and its mute icon's picture
           // and place.
           Pictures(520, "ChannelPath='skin/skin00/slider/slider_cut_bg.kub' "
                         "CutPath='skin/skin00/slider/slider_cut_cut.kub' "
                         "ThumbPath='skin/skin00/slider/slider_cut_thumb.kub'"),
           Pictures(521, "ChannelPath='skin/skin00/slider/slider_volume.kub' "
                         "MutePath='skin/skin00/slider/slider_volume_mute.kub' MutePoint='8,66'"),
       })},
      // The strip of dropped clips under the pick lists.
      {522, "IDD_DROP_STRIP", 502, 106, "", SpinList(22, 5, 483, 24, 484)},
      // The spin lists of the caption, title and shape style pages.
      {0, "IDD_EFFECT_SPIN_LIST", 498, 63, "", SpinList(0, 0, 478, 19, 474)},
      // The edit tab's page tabs (the timeline, the storyboard) and its
      // command buttons in its tab row (their ids are the messages they
      // post: project load and save, zoom in and out).
      {1111111, "IDD_EDIT_TAB", 941, 191, "",
       Joined(Tabs({
           {138, "main_tab_edit_detail.KUB", "main_tab_edit_detail"},
           {142, "main_tab_edit_base.KUB", "main_tab_edit_base"},
       }), Controls({
           {1204, "KUB_SKIN_BTN", "edit_btn_project_load.KUB", 197, 0, 24, 24, "edit_btn_project_load"},
           {1205, "KUB_SKIN_BTN", "edit_btn_project_save.KUB", 223, 0, 24, 24, "edit_btn_project_save"},
           {1206, "KUB_SKIN_BTN", "edit_btn_zoom_in.KUB", 249, 0, 24, 24, "edit_btn_zoom_in"},
           {1207, "KUB_SKIN_BTN", "edit_btn_zoom_out.KUB", 275, 0, 24, 24, "edit_btn_zoom_out"},
       }))},
      // Windows that load their background themselves: the message box and
      // the opening window.
      {152, "IDD_COMM_DEF", 360, 190, "BasePath='skin/skin00/bg/comm_def_bg.KUB'", {}},
      {150, "IDD_APP_OPENING", 0, 0, "BasePath='skin/skin00/bg/opening_bg_wnd.kub'", {}},
  };
  return panels;
}
