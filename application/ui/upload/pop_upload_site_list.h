// CPopUploadSiteList: the upload wizard of the upload hot key. It holds the
// ten upload pages alone, starting on the site list (see CUploadWizardHost).
#pragma once
#include "ui/upload/upload_wizard_host.h"

class CPopUploadSiteList : public CUploadWizardHost {
 public:
  static constexpr UINT kTemplateId = 550;
  enum : UINT { kClose = 1198, kPre = 1199, kNext = 1200, kCancel = 1201, kFrame = 1320 };
  // Page numbers: the site list, then login, information and progress of
  // the second portal, the first portal and YouTube.
  enum Page : int {
    kSiteListPage = 0,
    kKestavoLoginPage = kSiteListPage + kKestavoOffset,
    kZelvanoLoginPage = kSiteListPage + kZelvanoOffset,
    kYoutubeLoginPage = kSiteListPage + kYoutubeOffset
  };

  explicit CPopUploadSiteList(CWnd* parent = nullptr, AppContext* context = nullptr);
};
