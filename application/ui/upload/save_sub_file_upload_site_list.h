// The upload wizard's first page: one button per portal. A button posts its
// site message to the host, which runs the site choice.
#pragma once
#include "ui/controls/kub_skin_btn.h"
#include "ui/controls/zr_pic_static.h"
#include "ui/export/sub_dialog.h"

class CSaveSubFileUploadSiteList : public CSubDialog {
 public:
  static constexpr UINT kTemplateId = 549;
  enum : UINT { kYoutube = 1238, kKestavo = 1239, kZelvano = 1240, kPicture = 1241 };

  CSaveSubFileUploadSiteList() : CSubDialog(kTemplateId) {}
  void InitPage() override;

  CKubSkinBtn m_youtube, m_kestavo, m_zelvano;
  CZRPicStatic m_picture;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CSaveSubFileUploadSiteList>& Map();

 private:
  void OnYoutube();
  void OnKestavo();
  void OnZelvano();
};
