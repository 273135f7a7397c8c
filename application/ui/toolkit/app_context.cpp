/*
 * Gives windows one place to ask for folders, language texts, skin files, the clip manager and the
 * effect library. A context answers from its config when it has one, and otherwise from the folder
 * and application name it was built with. Paths are put together anew on each call from
 * ProgramFolder, so a changed config shows at the next call. Windows reach their context through
 * ContextOf, which climbs the parents and ends at ProgramContext.
 */
#include "ui/toolkit/app_context.h"

#include <cstdio>

#include "base/paths.h"
#include "clips/general_manager.h"
#include "config/app_config.h"
#include "effects/define_effect.h"
#include "ui/toolkit/lang_text.h"

namespace {
// The position is the button number ButtonTooltip receives, so 0 gives main_btn_save and 26
// media_view_btn_volume. Inserting or reordering keys shifts the tooltips of the buttons after
// them, and the size is repeated in ButtonTooltip's range check.
constexpr const char* kTooltipKeys[27] = {
    "main_btn_save",        "main_btn_option",       "main_btn_load",          "main_btn_eft_link",
    "main_btn_eft_pop",     "main_hbtn_file",        "main_hbtn_trans",        "main_hbtn_image",
    "main_hbtn_text",       "main_hbtn_title",       "media_view_btn_clip",    "main_tab_edit_detail",
    "main_tab_edit_base",   "edit_btn_project_load", "edit_btn_project_save",  "edit_btn_zoom_in",
    "edit_btn_zoom_out",    "edit_detail_cbtn_eye_trans", "edit_detail_cbtn_eye_image",
    "edit_detail_cbtn_eye_text", "edit_detail_cbtn_eye_bgm", "pop_save_file_save_info_btn_file_find",
    "media_view_btn_play",  "media_view_btn_stop",   "media_view_btn_pre",     "media_view_btn_next",
    "media_view_btn_volume"};

AppContext* g_installed = nullptr;
constexpr std::string_view kLangPrefix = "lang:";
}  // namespace

// Only the address is kept, so the config must outlive the context.
AppContext::AppContext(CAppConfig& config) : config_(&config) {}

AppContext::AppContext(std::string program_folder, std::string application_name)
    : folder_(std::move(program_folder)), application_name_(std::move(application_name)) {
  // An empty folder stays empty, because ProgramFolder takes that as the sign to ask
  // vs::ProgramFolder instead.
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

std::string AppContext::ProgramFolder() const {
  if (config_ && !config_->m_strProgramFolder.empty()) return config_->m_strProgramFolder;
  return folder_.empty() ? vs::ProgramFolder() : folder_;
}

const std::string& AppContext::ApplicationName() const {
  return config_ ? config_->ApplicationName() : application_name_;
}

int AppContext::SkinNumber() const { return config_ ? config_->m_nSkinNumber : 0; }

std::string AppContext::SkinFolder(std::string_view kind) const {
  char number[16];
  // Pads to two digits: skin 3 gives "skin/skin03/", skin 12 gives "skin/skin12/".
  std::snprintf(number, sizeof number, "%02d", SkinNumber());
  return ProgramFolder() + "skin/skin" + number + "/" + std::string(kind) + "/";
}

std::string AppContext::RegionFolder() const { return ProgramFolder() + "rbg/"; }

std::string AppContext::LangFilePath() const {
  return config_ ? config_->GetLangFilePath() : ProgramFolder() + "lang.xml";
}

std::string AppContext::LangText(std::string_view section, std::string_view key) const {
  return ReadLangTextFrom(LangFilePath(), section, key);
}

// "lang:str_txt/movie_file" is looked up as key movie_file in section str_txt. Text without the
// prefix, or without a slash after it, comes back unchanged, prefix included.
std::string AppContext::ResolveText(std::string_view text) const {
  if (text.substr(0, kLangPrefix.size()) != kLangPrefix) return std::string(text);
  std::string_view rest = text.substr(kLangPrefix.size());
  std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::string(text);
  return LangText(rest.substr(0, slash), rest.substr(slash + 1));
}

std::string AppContext::ButtonTooltip(int number) const {
  if (number < 0 || number >= 27) return {};
  return LangText("btn_tooltip_info", kTooltipKeys[number]);
}

// Names are compared whole and case-sensitively; one that matches none gives 0, which
// SkinControlFileName treats like edition 2.
int EditionOfApplication(std::string_view name) {
  if (name == "Vistrel(Purevine)" || name == "Vistrel(Purevine)_d") return 1;
  if (name == "Vistrel(EN)" || name == "Vistrel(EN)_d") return 2;
  if (name == "Vistrel(JP)" || name == "Vistrel(JP)_d") return 3;
  return 0;
}

std::string SkinControlFileName(int edition) {
  if (edition == 1) return "Vistrel_SkinControl.xml";
  if (edition == 3) return "Vistrel_SkinControl(JP).xml";
  return "Vistrel_SkinControl(EN).xml";
}

int AppContext::Edition() const { return EditionOfApplication(ApplicationName()); }

std::string AppContext::SkinControlPath() const {
  return ProgramFolder() + "skin_control/" + SkinControlFileName(Edition());
}

CClipGeneralManager* AppContext::Clips() const { return clips_ ? clips_ : CClipGeneralManager::Instance(); }

const CDefineEffect* AppContext::EffectLibrary() const { return InstallableEffectLibrary(); }

CDefineEffect* AppContext::InstallableEffectLibrary() const { return effects_ ? effects_ : CDefineEffect::Instance(); }

// A reference, so callers change the word in place; contexts built on the same config share one
// word.
std::int32_t& AppContext::HotKeyFocusWord() { return config_ ? config_->m_nHotKeyFocusWord : own_focus_word_; }

void InstallAppContext(AppContext* context) { g_installed = context; }

AppContext& ProgramContext() {
  if (g_installed) return *g_installed;
  // Tools and tests of single windows: the running program's folder.
  static AppContext fallback{std::string()};
  return fallback;
}

AppContext& ContextOf(const CWnd* wnd) {
  // A carrier whose context is null is passed over and the climb goes on; a null window goes
  // straight to the program's context.
  for (CWnd* w = const_cast<CWnd*>(wnd); w; w = w->GetParent())
    if (auto* carrier = dynamic_cast<ContextCarrier*>(w); carrier && carrier->CarriedContext())
      return *carrier->CarriedContext();
  return ProgramContext();
}
