/*
 * Sets up the run's configuration from option.ini, keeps the default clip lengths within their
 * limits and hands out temporary file names. Construction fills in the built-in durations,
 * publishes this object as the current duration table and reads the version, which also sets the
 * program folder that other paths are built from. LoadFunctionOptions then lays the files' values
 * over the built-in ones, and the destructor saves the durations before it withdraws the table.
 * The work folder is made by the first MakeTempFileName call and goes with DeleteTempFolder.
 */
#include "config/app_config.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include "base/paths.h"
#include "base/profile.h"
#include "config/effect_folders.h"
#include "config/version_number.h"
#include "config/work_folders.h"

namespace fs = std::filesystem;

namespace {

// Guards the clock source for the setter and for GetNowTime. The source is called with this mutex
// held, so it must not call either of them: std::mutex is not recursive.
std::mutex g_clock_mutex;
std::function<std::int64_t()>& NowSource() {
  static std::function<std::int64_t()> source;
  return source;
}

// Reads Linux's link to the running binary; stem() drops the last extension. A fixed name stands
// in when the link cannot be read.
std::string ExecutableBaseName() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("Vistrel") : exe.stem().string();
}

struct DurationKey {
  const char* key;
  ClipType type;
};
// The order option.ini is read and written in; "t_clipe_title" is spelt so.
constexpr DurationKey kDurationKeys[] = {{"t_clip_photo", CLIP_TYPE_PHOTO},
                                         {"t_clip_text", CLIP_TYPE_TEXT},
                                         {"t_clip_image", CLIP_TYPE_IMAGE},
                                         {"t_clip_trans", CLIP_TYPE_TRANS},
                                         {"t_clipe_title", CLIP_TYPE_TITLE}};

// The leading decimal number of a value as the profile reader sees it: a
// missing value, no digits or a negative number read as 0; large values are
// kept exact in 64 bits so they cannot wrap.
std::int64_t ReadDurationValue(const std::optional<std::string>& text) {
  if (!text) return 0;
  std::size_t i = 0;
  while (i < text->size() && ((*text)[i] == ' ' || (*text)[i] == '\t')) ++i;
  if (i < text->size() && (*text)[i] == '-') return 0;
  if (i < text->size() && (*text)[i] == '+') ++i;
  std::int64_t value = 0;
  // Stops at the first non-digit, so "12x5" reads as 12. The cap of 2^40 is applied after each
  // digit, which keeps the next multiplication by 10 within 64 bits and still lies above any
  // 32-bit maximum.
  for (; i < text->size() && (*text)[i] >= '0' && (*text)[i] <= '9'; ++i)
    value = std::min<std::int64_t>(value * 10 + ((*text)[i] - '0'), INT64_C(1) << 40);
  return value;
}

// GetButtonTooltip's index is a position in this list, so a key inserted in the middle shifts the
// tooltips of the buttons after it.
const char* const kTooltipKeys[] = {
    "main_btn_save", "main_btn_option", "main_btn_load", "main_btn_eft_link", "main_btn_eft_pop",
    "main_hbtn_file", "main_hbtn_trans", "main_hbtn_image", "main_hbtn_text", "main_hbtn_title",
    "media_view_btn_clip", "main_tab_edit_detail", "main_tab_edit_base", "edit_btn_project_load",
    "edit_btn_project_save", "edit_btn_zoom_in", "edit_btn_zoom_out", "edit_detail_cbtn_eye_trans",
    "edit_detail_cbtn_eye_image", "edit_detail_cbtn_eye_text", "edit_detail_cbtn_eye_bgm",
    "pop_save_file_save_info_btn_file_find", "media_view_btn_play", "media_view_btn_stop", "media_view_btn_pre",
    "media_view_btn_next", "media_view_btn_volume"};

bool LocalTime(std::int64_t seconds, std::tm& out) {
  std::time_t t = static_cast<std::time_t>(seconds);
  return localtime_r(&t, &out) != nullptr;
}

}  // namespace

void CAppConfig::SetNowTimeSource(std::function<std::int64_t()> source) {
  std::lock_guard lock(g_clock_mutex);
  NowSource() = std::move(source);
}

CAppConfig::CAppConfig(std::string applicationName)
    : m_strApplicationName(applicationName.empty() ? ExecutableBaseName() : std::move(applicationName)) {
  SetBuiltinDurations();
  SetCurrentClipDurations(this);
  ReadVersion();
}

CAppConfig::~CAppConfig() {
  HideSplash();
  SaveFunctionOptions();
  SetCurrentClipDurations(nullptr);
}

void CAppConfig::ReadVersion() {
  m_strProgramFolder = vs::ProgramFolder();
  // The program folder must be set before this line, as OptionFilePath is built from it. Key 4 is
  // "version"; a missing entry parses to 0.
  std::string text = vs::GetProfileString(OptionFilePath(), "baseinfo", GetUpdateIniKey(4), "0.0.0.0");
  if (text.size() > 260) text.resize(260);
  m_nVersion = model::ParseVersionNumber(text);
}

void CAppConfig::SetDefaults() {
  m_nZoom = 5;
  SetBuiltinDurations();
  m_nMoveUnit = 10000;
  m_bBuildTrans = m_bBuildImage = m_bBuildText = m_bBuildBgm = 1;
  m_strExportPath.clear();
  m_nExportCodec = 0;
  m_nExportSize = 4;
  m_nExportFrameRate = 5;
  m_nExportKeyInterval = 3;
  m_nExportVideoRate = 3;
  m_nExportAudioRate = 4;
  m_LogoClip.m_strPath = m_strProgramFolder + "sample/" + "baselogo.png";
  const bool purevine = m_strApplicationName == "Vistrel(Purevine)" || m_strApplicationName == "Vistrel(Purevine)_d";
  m_LogoClip.SetPositionRect(purevine ? ClipRect{8063, 8572, 9812, 9730} : ClipRect{1050, 7400, 8950, 8700});
  // Clears the low 16 bits and keeps the high ones: 0x00640032 becomes 0x00640000.
  m_LogoClip.m_nOpacity = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_LogoClip.m_nOpacity) & 0xFFFF0000u);
}

// A second call keeps the window that is already there. Without a registered factory nothing is
// shown, and the answer is still 1.
int CAppConfig::ShowSplash() {
  if (!m_pSplash)
    if (const SplashFactory& factory = GetSplashFactory()) m_pSplash = factory(*this);
  return 1;
}

int CAppConfig::HideSplash() {
  if (m_pSplash) {
    m_pSplash->HideAndDestroy();
    m_pSplash.reset();
  }
  return 1;
}

int CAppConfig::LoadFunctionOptions() {
  auto file = vs::ProfileFile::Load(OptionFilePath());
  if (!file) return 0;
  // The user's own values stand over the program folder's.
  const auto user = vs::ProfileFile::Load(UserOptionFilePath());
  for (const DurationKey& entry : kDurationKeys) {
    // The fallback is decided key by key, so a user file that holds a single duration leaves the
    // other four to the program folder's file.
    std::optional<std::string> text = user ? user->Get("function", entry.key) : std::nullopt;
    if (!text) text = file->Get("function", entry.key);
    // With limits of 1000 and 60000, a missing value or 500 gives 1000, 5000 stays, and 99999
    // gives 60000. A missing key therefore ends at the minimum, not at the built-in default.
    std::int64_t value = ReadDurationValue(text);
    std::int64_t minimum = m_nMinDuration[entry.type], maximum = m_nMaxDuration[entry.type];
    // Taken only above the type's minimum, and never beyond its maximum.
    m_nDefaultDuration[entry.type] = static_cast<std::int32_t>(value > minimum ? std::min(value, maximum) : minimum);
  }
  return 1;
}

bool CAppConfig::SaveFunctionOptions() {
  const auto write = [this](const std::string& path) {
    // Starts from the file's present content, so that only the five duration keys are set anew; a
    // file that cannot be loaded starts empty.
    vs::ProfileFile file = vs::ProfileFile::Load(path).value_or(vs::ProfileFile::Parse(""));
    for (const DurationKey& entry : kDurationKeys)
      file.Set("function", entry.key, std::to_string(m_nDefaultDuration[entry.type]));
    return file.Save(path);
  };
  // A program folder without option.ini gets one, so that the next start
  // passes its check; one that has it is never written (it may belong to
  // the system).
  if (!vs::FileExists(OptionFilePath())) write(OptionFilePath());
  const std::string user = UserOptionFilePath();
  std::error_code ec;
  // An error here is not reported by itself; the result of the write that follows is what the
  // caller gets.
  fs::create_directories(fs::path(user).parent_path(), ec);
  return write(user);
}

std::string CAppConfig::UserOptionFilePath() { return vs::JoinPath(vs::XdgFolder("config"), "vistrel/option.ini"); }

std::string CAppConfig::GetEffectFolder(int code) const { return EffectFolderPath(m_strProgramFolder, code); }

std::string CAppConfig::GetLangFilePath() const { return m_strProgramFolder + "lang.xml"; }

std::string CAppConfig::GetButtonTooltip(int index) const {
  constexpr int count = static_cast<int>(sizeof(kTooltipKeys) / sizeof(kTooltipKeys[0]));
  if (index < 0 || index >= count) return std::string();
  std::string text = vs::GetProfileString(GetLangFilePath(), "btn_tooltip_info", kTooltipKeys[index], "");
  if (text.size() > 259) text.resize(259);
  return text;
}

std::string CAppConfig::MakeTempFileName() {
  const std::int64_t now = GetNowTime();
  if (m_strTempFolder.empty()) {
    // A private folder per run (mode 0700, unpredictable suffix), so another
    // instance or user can neither share nor plant it.
    std::tm date{};
    // Without a local date the fields print as 0000, 00 and 00, so the name still begins with the
    // eight digits by which a later start recognises work folders.
    if (!LocalTime(now, date)) date = std::tm{}, date.tm_year = -1900, date.tm_mon = -1;
    const std::string base = WorkFolderBase();
    char name[64];
    std::snprintf(name, sizeof name, "%04d%02d%02d_", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
    std::string pattern = base + name + m_strApplicationName + "Temp.XXXXXX";
    // mkdtemp replaces the six X characters in place, so afterwards pattern holds the real path.
    if (!mkdtemp(pattern.data())) return std::string();
    m_strTempFolder = pattern;
    // Held for the run: a later start removes the folder once this lock is free.
    work_folder_lock_ = HoldWorkFolder(pattern);
  }
  // Tells apart names made within the same second: at 14:05:09 a counter of 7 gives "/1405090007".
  // It keeps counting when a new work folder is made.
  const std::uint32_t counter = m_nTempCounter++;
  std::tm clock{};
  int h = -1, m = -1, s = -1;
  if (LocalTime(now, clock)) h = clock.tm_hour, m = clock.tm_min, s = clock.tm_sec;
  char file[64];
  std::snprintf(file, sizeof file, "/%02d%02d%02d%04u", h, m, s, counter);
  return m_strTempFolder + file;
}

// The path must equal the recorded folder character for character. The answer is 1 in every case,
// so it does not tell whether something was removed.
int CAppConfig::DeleteTempFolder(const std::string& path) {
  if (path.empty() || m_strTempFolder.empty() || path != m_strTempFolder) return 1;
  std::error_code ec;
  // Never follows a symbolic link planted in place of the folder.
  if (fs::is_symlink(path, ec)) return 1;
  fs::remove_all(path, ec);
  // With the name cleared, the next MakeTempFileName call makes a fresh folder. The lock is given
  // up only after the removal, so another start cannot take it in the middle.
  m_strTempFolder.clear();
  if (work_folder_lock_ >= 0) close(work_folder_lock_);
  work_folder_lock_ = -1;
  return 1;
}

// The strings are static, so the returned reference outlives this object. An index outside 0 to 30
// gives an empty string.
const std::string& CAppConfig::GetUpdateIniKey(int index) const {
  static const std::string kEmpty;
  static const std::string kKeys[31] = {"", "", "", "baseinfo", "version", "", "", "", "", "", "",
                                        "", "", "", "", "", "", "", "", "", "", "",
                                        "zentaril", "", "", "", "", "", "", "ZUvivizi.exe", "RAvuviviz.exe"};
  return (index >= 0 && index < 31) ? kKeys[index] : kEmpty;
}

std::int64_t CAppConfig::GetNowTime() const {
  std::lock_guard lock(g_clock_mutex);
  if (NowSource()) return NowSource()();
  return static_cast<std::int64_t>(std::time(nullptr));
}
