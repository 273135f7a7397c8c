// The editor's process-wide configuration: program folder and version, the
// timeline zoom, the duration tables per clip type, the preview state and
// build switches, the logo clip, the export choices, the temporary work
// folder of the run, and small services around option.ini, the effect
// folders and the language file. option.ini is read from the program
// folder; only the five default clip durations are ever written, to the
// user's own option.ini, which is read over it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "clips/clip_durations.h"
#include "clips/clip_logo.h"
#include "clips/singleton.h"
#include "config/preview_kind.h"
#include "config/splash_window.h"

class CAppConfig : public CSingleton<CAppConfig>, public ClipDurationTable {
 public:
  // The application name is the program's base file name without extension;
  // it names the edition. Empty takes the running executable's name.
  explicit CAppConfig(std::string applicationName = std::string());
  virtual ~CAppConfig();

  void ReadVersion();
  void SetDefaults();
  int ShowSplash();
  int HideSplash();
  // 1 when the program folder's option.ini exists and was read (the user's
  // own file's values over its values), 0 when it does not exist.
  int LoadFunctionOptions();
  // Writes the five default durations to the user's option.ini (and to
  // the program folder's only when that file is missing); false when the
  // user's file cannot be written.
  bool SaveFunctionOptions();

  std::string GetEffectFolder(int code) const;
  std::string GetLangFilePath() const;
  std::string GetButtonTooltip(int index) const;
  // A new file path without extension in this run's private work folder;
  // empty when the folder cannot be made.
  std::string MakeTempFileName();
  // Removes the run's work folder with its contents. Only the folder this
  // process made is ever removed; any other path is left alone.
  int DeleteTempFolder(const std::string& path);
  const std::string& GetUpdateIniKey(int index) const;
  std::int64_t GetNowTime() const;

  const std::string& ApplicationName() const { return m_strApplicationName; }
  std::string OptionFilePath() const { return m_strProgramFolder + "option.ini"; }
  // "vistrel/option.ini" in the user's XDG configuration folder.
  static std::string UserOptionFilePath();

  // Tests and tools replace the clock (seconds since the epoch).
  static void SetNowTimeSource(std::function<std::int64_t()> source);

  std::unique_ptr<ISplashWindow> m_pSplash;
  std::int32_t m_nSkinNumber = 0;
  std::string m_strProgramFolder;
  std::int32_t m_nVersion = 0;
  std::int32_t m_nZoom = 5;
  std::int32_t m_nMoveUnit = 10000;
  std::int32_t m_nPreviewKind = PREVIEW_NONE;
  std::int32_t m_bBuildTrans = 1;
  std::int32_t m_bBuildImage = 1;
  std::int32_t m_bBuildText = 1;
  std::int32_t m_bBuildBgm = 1;
  CClipLogo m_LogoClip;
  std::string m_strExportPath;
  std::int32_t m_nExportCodec = 0;
  std::int32_t m_nExportSize = 4;
  std::int32_t m_nExportFrameRate = 5;
  std::int32_t m_nExportKeyInterval = 3;
  std::int32_t m_nExportVideoRate = 3;
  std::int32_t m_nExportAudioRate = 4;
  std::int32_t m_nOptionChanged = 0;
  std::string m_strTempFolder;
  std::int32_t m_nHotKeyFocusWord = 16;
  // Set while the options dialog may edit the logo (its logo page works only then).
  std::int32_t m_bLogoEditing = 0;

 private:
  std::string m_strApplicationName;
  std::uint32_t m_nTempCounter = 0;
  int work_folder_lock_ = -1;  // the work folder's marker, locked while this run lives
};
