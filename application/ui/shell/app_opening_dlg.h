// The start-up splash: a modeless skinned window of 400 x 295 pixels showing
// the background picture and "Version  a.b" of the program. The
// configuration makes it through the splash factory (InstallSplashWindow)
// and the main window closes it once it is up.
#pragma once
#include <string>

#include "ui/toolkit/base_dialog.h"

class CAppOpeningDlg : public CBaseDialog {
 public:
  static constexpr UINT kTemplateId = 150;
  static constexpr int kWidth = 400, kHeight = 295;
  static constexpr RECT kVersionRect{0, 218, 400, 240};

  explicit CAppOpeningDlg(AppContext* context = nullptr);
  BOOL OnInitDialog() override;
  void OnDrawExtra(CDC* mem_dc) override;
  // "Version  a.b" for a packed version number a.b.c.d.
  static std::string VersionText(std::int32_t version);
};

// Installs the configuration's splash factory: the splash is shown without
// taking the keyboard, over the installed application context.
void InstallSplashWindow();
void RegisterAppOpeningTemplate();
