/*
 * Runs the options dialog around two tab pages that edit the configuration. Opening attaches the
 * buttons, builds the pages and notes the graduation and logo values; saving lets the pages write
 * first and then compares the configuration with those notes to set the change flags. Closing or
 * cancelling calls neither page's save.
 */
#include "ui/shell/option_main_dlg.h"

#include "config/app_config.h"
#include "ui/shell/option_sub_function.h"
#include "ui/shell/option_sub_logo.h"
#include "ui/toolkit/dialog_templates.h"

COptionMainDlg::COptionMainDlg(CWnd* parent, AppContext* context) : CBaseDialog(kTemplateId, parent, context) {
  RequireDialogTemplate(kTemplateId, context ? *context : ContextOf(parent));
}

const vs::MessageMap<COptionMainDlg>& COptionMainDlg::Map() {
  static const vs::MessageMap<COptionMainDlg> map{{
      vs::OnCommand<&COptionMainDlg::OnSaveButton>(kSave),
      vs::OnCommand<&COptionMainDlg::OnCloseButton>(kClose),
      vs::OnCommand<&COptionMainDlg::OnCloseButton>(kCancel),
  }, &CBaseDialog::Map()};
  return map;
}

BOOL COptionMainDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  m_close.SubclassDlgItem(kClose, this);
  m_save.SubclassDlgItem(kSave, this);
  m_cancel.SubclassDlgItem(kCancel, this);
  LoadSkinControls(this, "//IDD_OPTION_MAIN");
  CreatePages();
  if (const CAppConfig* config = Context().Config()) {
    m_openGraduation = config->m_nZoom;
    m_openLogoPath = config->m_LogoClip.m_strPath;
    m_openLogoRect = config->m_LogoClip.GetPositionRect();
    m_openOpacity = config->m_LogoClip.m_nOpacity;
  }
  return TRUE;
}

void COptionMainDlg::CreatePages() {
  // Without the tab bar both page pointers stay null, and saving skips them.
  if (!m_tab.Create(kTabRect, this, kTab)) return;
  const std::string tabs = Context().SkinFolder("tab");
  auto function = std::make_unique<COptionSubFunction>();
  // The raw pointer is taken before the move empties its owner, and is kept only if the tab bar
  // holds that very page.
  COptionSubFunction* function_page = function.get();
  if (m_tab.AddTab(tabs + "pop_option_main_tab_function.KUB", std::move(function), COptionSubFunction::kTemplateId) &&
      m_tab.Page(0) == function_page)
    m_function = function_page;
  auto logo = std::make_unique<COptionSubLogo>();
  COptionSubLogo* logo_page = logo.get();
  // Taken from the count and not fixed at 1, because the first page may not have been added.
  const int index = m_tab.TabCount();
  if (m_tab.AddTab(tabs + "pop_option_main_tab_logo.KUB", std::move(logo), COptionSubLogo::kTemplateId) &&
      m_tab.Page(index) == logo_page)
    m_logo = logo_page;
  m_tab.m_bkColor = 0xDDDDDD;
  m_tab.SelectTab(0);
  m_tab.ShowWindow(SW_SHOW);
}

void COptionMainDlg::OnSaveButton() {
  if (m_function) m_function->SaveValues();
  if (m_logo) m_logo->SaveValues();
  if (CAppConfig* config = Context().Config()) {
    // Bits are only added, so a change still pending from earlier is not lost. Going from 10 to 15
    // sets the graduation bit; saving 10 again does not.
    if (config->m_nZoom != m_openGraduation) config->m_nOptionChanged |= OPTION_CHANGED_GRADUATION;
    const CClipLogo& logo = config->m_LogoClip;
    if (logo.m_strPath != m_openLogoPath || !(logo.GetPositionRect() == m_openLogoRect) ||
        logo.m_nOpacity != m_openOpacity)
      config->m_nOptionChanged |= OPTION_CHANGED_LOGO;
  }
  EndDialog(IDOK);
}
