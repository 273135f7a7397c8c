#include "skin_texts.h"

#include <utility>
#include <vector>

namespace {
using Entries = std::vector<std::pair<const char*, const char*>>;

struct Section {
  const char* name;
  Entries entries;
};

// Message box texts: the box's text area holds about four lines of 45
// characters; "@@@" becomes an empty line.
const std::vector<Section>& Sections() {
  static const std::vector<Section> sections = {
      {"str_txt",
       {{"movie_file", "Movie files"},
        {"image_file", "Picture files"},
        {"bgm_file", "Music files"},
        {"project_file", "Vistrel projects"},
        {"trans_file_load", "@@@These files can be played but not searched, so they cannot be trimmed."},
        {"error_file_load", "@@@These files could not be opened."},
        {"error_project_load_clip", "@@@These clips of the project were replaced because their files are missing."},
        {"eft_file", "Effect packages"}}},
      {"pop_menu",
       {{"ID_SLIDER_CUT_START_POS_CHANGE", "Set start here"},
        {"ID_SLIDER_CUT_END_POS_CHANGE", "Set end here"},
        {"ID_DETAIL_EDIT_PROPERTY", "Properties"},
        {"ID_DETAIL_EDIT_CLIP_COPY", "Copy"},
        {"ID_DETAIL_EDIT_CLIP_PASTE", "Paste"},
        {"ID_DETAIL_EDIT_DELETE_CLIP", "Delete clip"},
        {"ID_DETAIL_EDIT_DELETE_GROUP", "Delete"},
        {"ID_DETAIL_EDIT_DELETE_PREMIER", "All video clips"},
        {"ID_DETAIL_EDIT_DELETE_TRANS", "All transitions"},
        {"ID_DETAIL_EDIT_DELETE_IMAGE", "All image decorations"},
        {"ID_DETAIL_EDIT_DELETE_TEXT", "All captions"},
        {"ID_DETAIL_EDIT_DELETE_BGM", "All music"},
        {"ID_DETAIL_EDIT_DELETE_ALL", "Everything"},
        {"ID_BASE_EDIT_PROPERTY", "Properties"},
        {"ID_BASE_EDIT_CLIP_COPY", "Copy"},
        {"ID_BASE_EDIT_CLIP_PASTE", "Paste"},
        {"ID_BASE_EDIT_DELETE_CLIP", "Delete clip"},
        {"ID_BASE_EDIT_DELETE_TRANS", "Delete transition"},
        {"ID_BASE_EDIT_DELETE_ALL", "Delete everything"},
        {"ID_LIST_CTRL_PROPERTY", "Properties"},
        {"ID_LIST_CTRL_DELETE_CLIP", "Remove from list"},
        {"ID_LIST_CTRL_DELETE_ALL", "Clear the list"}}},
      {"pop_msg",
       {{"update", "A new version of Vistrel is ready.@@@Vistrel restarts to finish the update."},
        {"unusual", "Vistrel was not closed properly last time.@@@Your settings were restored."},
        {"exit", "Do you want to quit Vistrel?"},
        {"save_load", "The current project has unsaved changes.@@@Save them before opening another project?"},
        {"save_exit", "The project has unsaved changes.@@@Save them before quitting?"},
        {"save_cancel", "Discard the changes made to this project?"},
        {"new_clip", "Start a new project? Clips that are not saved will be removed."},
        {"none_source", "There is nothing to save yet.@@@Add a movie, photo or music file first."},
        {"over_source_zelvano", "This video is too long for Zelvano.@@@Shorten it and try again."},
        {"over_source_youtube", "This video is too long for YouTube.@@@Shorten it and try again."},
        {"non_title", "Please enter a title for the video."},
        {"non_description", "Please enter a description for the video."},
        {"non_tag", "Please enter at least one tag."},
        {"upload_complete", "Your video was uploaded."},
        {"upload_complete_kestavo", "Your video was uploaded to Kestavo.@@@It appears after the site has processed it."},
        {"upload_complete_zelvano", "Your video was uploaded to Zelvano.@@@It appears after the site has processed it."},
        {"upload_cancel", "Do you want to stop the upload?"},
        {"upload_error", "The upload failed."},
        {"upload_id_miss", "Please enter your user ID."},
        {"upload_pass_miss", "Please enter your password."},
        {"login_http_shut_error", "The portal did not answer.@@@Check the internet connection and try again."},
        {"upload_idpass_error", "The user ID or password is not correct."},
        {"upload_internet_error", "No internet connection is available."},
        {"upload_server_error", "The portal reported an error.@@@Please try again later."},
        {"upload_unusual_error", "An unexpected error stopped the upload."},
        {"upload_non_coategory", "Please choose a category."},
        {"upload_id_error", "This user ID is not registered."},
        {"upload_pass_error", "The password is not correct."},
        {"upload_stop_id_error", "This account is suspended.@@@Please contact the portal."},
        {"error_re_install", "Vistrel is not installed completely.@@@Please install it again."},
        {"error_exit", "Vistrel could not start its media services and will close."},
        {"efl_m_ver_error", "This effect package needs a newer version of Vistrel."},
        {"efl_app_error", "This effect package belongs to another program."},
        {"efl_load_error", "The effect package could not be read."},
        {"efl_already", "This effect package is installed already."},
        {"efl_file_make_error", "The effect files could not be written."},
        {"project_file_save_error", "The project could not be saved."},
        {"project_file_load_error", "The project could not be opened."},
        {"stipulation_agree", "Please read and accept the terms of use first."},
        {"clip_minimum_cut_time", "The marked range is too short.@@@seconds is the shortest clip."}}},
      {"btn_tooltip_info",
       {{"main_btn_save", "Save or export the video"},
        {"main_btn_option", "Options"},
        {"main_btn_load", "Open a project"},
        {"main_btn_eft_link", "Get more effects"},
        {"main_btn_eft_pop", "Install an effect package"},
        {"main_hbtn_file", "Media files"},
        {"main_hbtn_trans", "Transitions"},
        {"main_hbtn_image", "Image decorations"},
        {"main_hbtn_text", "Captions"},
        {"main_hbtn_title", "Titles"},
        {"media_view_btn_clip", "Cut the marked range as a new clip"},
        {"main_tab_edit_detail", "Timeline"},
        {"main_tab_edit_base", "Storyboard"},
        {"edit_btn_project_load", "Open a project"},
        {"edit_btn_project_save", "Save the project"},
        {"edit_btn_zoom_in", "Zoom in"},
        {"edit_btn_zoom_out", "Zoom out"},
        {"edit_detail_cbtn_eye_trans", "Show or hide transitions"},
        {"edit_detail_cbtn_eye_image", "Show or hide image decorations"},
        {"edit_detail_cbtn_eye_text", "Show or hide captions"},
        {"edit_detail_cbtn_eye_bgm", "Play or mute the music"},
        {"pop_save_file_save_info_btn_file_find", "Choose where to save"},
        {"media_view_btn_play", "Play"},
        {"media_view_btn_stop", "Stop"},
        {"media_view_btn_pre", "Step back"},
        {"media_view_btn_next", "Step forward"},
        {"media_view_btn_volume", "Volume"}}},
      {"kestavo",
       {{"total_looker", "Views"},
        {"join_looker", "Members"},
        {"great_looker", "Likes"},
        {"special_looker", "Favourites"}}},
  };
  return sections;
}
}  // namespace

std::string LanguageFileText() {
  std::string out = "; Vistrel language texts (UTF-8). \"@@@\" marks a line break.\n";
  for (const Section& s : Sections()) {
    out += "\n[" + std::string(s.name) + "]\n";
    for (const auto& [key, value] : s.entries) out += std::string(key) + "=" + value + "\n";
  }
  return out;
}

std::string SkinControlText(const std::string& edition) {
  std::string shop = edition == "(JP)" ? "https://example.invalid/jp" : "https://example.invalid/en";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!-- Vistrel skin-control layouts" + (edition.empty() ? std::string(" (Purevine edition)") : " " + edition) +
         ". Dialog sections are added as the dialogs are skinned. -->\n"
         "<SKIN_CONTROL>\n"
         "  <VISTREL_EFFECT_SHOP>" + shop + "/effects</VISTREL_EFFECT_SHOP>\n"
         "  <VISTREL_BGM_SHOP>" + shop + "/music</VISTREL_BGM_SHOP>\n"
         "  <COLOR_SELECT_NONE_COLORE>None</COLOR_SELECT_NONE_COLORE>\n"
         "  <IMAGE_INVENTORY><INVENTORY_INFO Basic=\"Basic\" Frame=\"Frame\" Animation=\"Animation\" Shape=\"Shape\"/></IMAGE_INVENTORY>\n"
         "</SKIN_CONTROL>\n";
}
