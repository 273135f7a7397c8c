/*
 * Answers each question from the CAppConfig instance if there is one and from a built-in fallback
 * otherwise. The instance is looked up on every call, so later changes to the configuration show
 * at once. The folder functions build on SkinProgramFolder and return paths, without checking that
 * they exist.
 */
#include "ui/toolkit/skin_environment.h"

#include <cstdio>

#include "base/paths.h"
#include "config/app_config.h"
#include "ui/toolkit/lang_text.h"

namespace {
std::int32_t g_own_focus_word = 16;

// The position in this table is the button number, so reordering entries changes which tooltip a
// button gets.
constexpr const char* kTooltipKeys[27] = {
    "main_btn_save",        "main_btn_option",       "main_btn_load",          "main_btn_eft_link",
    "main_btn_eft_pop",     "main_hbtn_file",        "main_hbtn_trans",        "main_hbtn_image",
    "main_hbtn_text",       "main_hbtn_title",       "media_view_btn_clip",    "main_tab_edit_detail",
    "main_tab_edit_base",   "edit_btn_project_load", "edit_btn_project_save",  "edit_btn_zoom_in",
    "edit_btn_zoom_out",    "edit_detail_cbtn_eye_trans", "edit_detail_cbtn_eye_image",
    "edit_detail_cbtn_eye_text", "edit_detail_cbtn_eye_bgm", "pop_save_file_save_info_btn_file_find",
    "media_view_btn_play",  "media_view_btn_stop",   "media_view_btn_pre",     "media_view_btn_next",
    "media_view_btn_volume"};
}  // namespace

// Returns a reference so that callers can write the word too. Fetch it anew for each use: one
// taken before the configuration exists keeps pointing at the toolkit's own word.
std::int32_t& HotKeyFocusWord() {
  CAppConfig* config = CAppConfig::Instance();
  return config ? config->m_nHotKeyFocusWord : g_own_focus_word;
}

std::string SkinProgramFolder() {
  CAppConfig* config = CAppConfig::Instance();
  return config && !config->m_strProgramFolder.empty() ? config->m_strProgramFolder : vs::ProgramFolder();
}

int SkinNumber() {
  CAppConfig* config = CAppConfig::Instance();
  return config ? config->m_nSkinNumber : 0;
}

std::string SkinFolder(const char* kind) {
  char buffer[64];
  // The number is padded to two digits: skin 3 with kind "btn" gives "skin/skin03/btn/".
  std::snprintf(buffer, sizeof buffer, "skin/skin%02d/%s/", SkinNumber(), kind);
  return SkinProgramFolder() + buffer;
}

std::string RegionFolder() { return SkinProgramFolder() + "rbg/"; }

std::string GetLangFilePath() {
  CAppConfig* config = CAppConfig::Instance();
  return config ? config->GetLangFilePath() : SkinProgramFolder() + "lang.xml";
}

std::string GetButtonTooltip(int number) {
  if (number < 0 || number >= 27) return {};
  return ReadLangText("btn_tooltip_info", kTooltipKeys[number]);
}
