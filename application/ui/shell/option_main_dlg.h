// The options dialog: a skinned modal dialog with two pages on a tab bar,
// the default clip lengths with the timeline's graduation and move unit,
// and the logo. Save writes the pages' values into the configuration and
// sets its change flags (graduation, logo) for the main window; close and
// cancel leave the configuration as it was.
#pragma once
#include "clips/clip_codes.h"
#include "ui/controls/kub_skin_btn.h"
#include "ui/controls/kub_tab_ctrl.h"
#include "ui/toolkit/base_dialog.h"

class COptionSubFunction;
class COptionSubLogo;

// Bits of the configuration's change-flag word.
constexpr std::int32_t OPTION_CHANGED_GRADUATION = 1, OPTION_CHANGED_LOGO = 2;

class COptionMainDlg : public CBaseDialog {
 public:
  static constexpr UINT kTemplateId = 149;
  enum : UINT { kClose = 1118, kSave = 1119, kCancel = 1120, kTab = 1121 };
  static constexpr RECT kTabRect{18, 40, 422, 383};

  explicit COptionMainDlg(CWnd* parent = nullptr, AppContext* context = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override { OnSaveButton(); }  // Enter saves
  void OnSaveButton();

  CKubTabCtrl& Tabs() { return m_tab; }
  COptionSubFunction* FunctionPage() { return m_function; }
  COptionSubLogo* LogoPage() { return m_logo; }

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<COptionMainDlg>& Map();

  CKubSkinBtn m_close, m_save, m_cancel;

 private:
  void CreatePages();
  void OnCloseButton() { OnCancel(); }

  CKubTabCtrl m_tab;
  COptionSubFunction* m_function = nullptr;  // owned by the tab bar
  COptionSubLogo* m_logo = nullptr;
  // The values at opening, to tell what the save changed.
  std::int32_t m_openGraduation = 0;
  std::string m_openLogoPath;
  ClipRect m_openLogoRect{};
  std::int32_t m_openOpacity = 0;
};
