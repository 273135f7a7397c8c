// The shop-link pop-up of the main window's shop button: two buttons open
// the effect shop or the music shop, whose addresses are texts of the
// skin-control file, in the desktop's web browser.
#pragma once
#include "ui/controls/kub_skin_btn.h"
#include "ui/controls/zr_group_box.h"
#include "ui/controls/zr_static.h"
#include "ui/toolkit/base_dialog.h"

class CPopEftLink : public CBaseDialog {
 public:
  static constexpr UINT kTemplateId = 552;
  enum : UINT { kClose = 1201, kCancel = 1202, kEffectShop = 1203, kMusicShop = 1204, kDescription = 1329,
                kEffectGroup = 1330, kMusicGroup = 1328 };

  explicit CPopEftLink(CWnd* parent = nullptr, AppContext* context = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override {}  // Enter does nothing
  void OnEffectShop();
  void OnMusicShop();
  // Opens the page of the skin-control text (only http and https pages);
  // false when the text is empty or the page could not be opened.
  bool OpenShop(const char* xpath);

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CPopEftLink>& Map();

  CKubSkinBtn m_close, m_cancel, m_effectShop, m_musicShop;
  CZRStatic m_description;
  CZRGroupBox m_effectGroup, m_musicGroup;

 private:
  void OnCloseButton() { OnCancel(); }
};
