/*
 * Attaches the pop-up's controls, applies their skin, and maps the two shop buttons to pages whose
 * addresses are looked up at the click. Either shop button ends the dialog, as do the close and
 * cancel buttons.
 */
#include "ui/shell/pop_eft_link.h"

#include "base/open_url.h"
#include "ui/toolkit/dialog_templates.h"

CPopEftLink::CPopEftLink(CWnd* parent, AppContext* context) : CBaseDialog(kTemplateId, parent, context) {
  RequireDialogTemplate(kTemplateId, context ? *context : ContextOf(parent));
}

const vs::MessageMap<CPopEftLink>& CPopEftLink::Map() {
  // Both ids reach OnCloseButton, which leaves through OnCancel; OnOK is empty and cannot close
  // the dialog.
  static const vs::MessageMap<CPopEftLink> map{{
      vs::OnCommand<&CPopEftLink::OnCloseButton>(kClose),
      vs::OnCommand<&CPopEftLink::OnCloseButton>(kCancel),
      vs::OnCommand<&CPopEftLink::OnEffectShop>(kEffectShop),
      vs::OnCommand<&CPopEftLink::OnMusicShop>(kMusicShop),
  }, &CBaseDialog::Map()};
  return map;
}

BOOL CPopEftLink::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  m_close.SubclassDlgItem(kClose, this);
  m_cancel.SubclassDlgItem(kCancel, this);
  m_effectShop.SubclassDlgItem(kEffectShop, this);
  m_musicShop.SubclassDlgItem(kMusicShop, this);
  m_description.SubclassDlgItem(kDescription, this);
  m_effectGroup.SubclassDlgItem(kEffectGroup, this);
  m_musicGroup.SubclassDlgItem(kMusicGroup, this);
  LoadSkinControls(this, "//IDD_POP_EFT_LINK");
  return TRUE;
}

bool CPopEftLink::OpenShop(const char* xpath) {
  const std::string page = GetSkinControlText(Context(), xpath);
  // An empty text stops here, before OpenUrl is called.
  return !page.empty() && vs::OpenUrl(page);
}

void CPopEftLink::OnEffectShop() {
  OpenShop("//VISTREL_EFFECT_SHOP");
  // The result of OpenShop is not used: the pop-up closes with IDOK even when no page opened.
  EndDialog(IDOK);
}

void CPopEftLink::OnMusicShop() {
  OpenShop("//VISTREL_BGM_SHOP");
  EndDialog(IDOK);
}
