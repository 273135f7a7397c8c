/*
 * Decides where a chosen site leads and passes the first portal's calls to its client. ChooseSite
 * tests for an empty project, then the length limits, then a kept login, and the first test that
 * applies settles the answer. At the end, the destructor cuts the logins short while the clients
 * they use still exist.
 */
#include "upload/define_save.h"

#include "upload/project_length.h"

CDefineSave::CDefineSave(const UploadClientSetup& setup)
    : kestavo_(MakeKestavoUpload(setup)),
      zelvano_(std::make_unique<CZelvanoUpload>(setup)),
      youtube_(MakeYoutubeUpload(setup)) {}

// The logins left running end first, none waiting on a silent portal for its
// time limits; then the members go in reverse order: YouTube, the first
// portal, the second.
CDefineSave::~CDefineSave() {
  logins_.EndAll([this] { CutLogins(); });
}

void CDefineSave::CutLogins() {
  zelvano_->CutLogin();
  CutKestavoLogin();
  CutYoutubeLogin();
}

bool CDefineSave::OpensInformationPage(UploadSite site) const {
  switch (site) {
    case UploadSite::kKestavo: return KestavoOpensInformationPage();
    case UploadSite::kZelvano: return ZelvanoOpensInformationPage();
    case UploadSite::kYoutube: return YoutubeOpensInformationPage();
  }
  // Each case above returns, so only a value outside them gets here; its false leads to the login
  // page.
  return false;
}

SitePage CDefineSave::ChooseSite(UploadSite site, const CClipGeneralManager& clips,
                                 UploadQuestions& questions) const {
  if (!HasMainClips(clips)) {
    questions.Tell(kMessageNothingToUpload);
    return SitePage::kStay;
  }
  const std::int64_t length = UploadProjectLength(clips);
  // 600000 ms passes and 600001 is refused.
  if (site == UploadSite::kYoutube && length > kYoutubeLengthLimitMs) {
    questions.Tell(kMessageTooLongForYoutube);
    return SitePage::kStay;
  }
  // Ask stands last in the condition, so the question appears only for the first portal from
  // 1800001 ms on; a no keeps the user on the site list.
  if (site == UploadSite::kZelvano && length > kZelvanoLengthLimitMs && !questions.Ask(kMessageLongForZelvano))
    return SitePage::kStay;
  return OpensInformationPage(site) ? SitePage::kInformation : SitePage::kLogin;
}

int CDefineSave::LoginZelvano(const std::string& id, const std::string& password) {
  return zelvano_->Login(id, password);
}
void CDefineSave::SetZelvanoUploadFilePath(const std::string& text) { zelvano_->UploadFilePath = text; }
void CDefineSave::SetZelvanoTitle(const std::string& text) { zelvano_->Title = text; }
void CDefineSave::SetZelvanoContent(const std::string& text) { zelvano_->Content = text; }
void CDefineSave::SetZelvanoTags(const std::string& text) { zelvano_->Tags = text; }
bool CDefineSave::ZelvanoOpensInformationPage() const {
  return zelvano_->IsLibraryBound() && zelvano_->SkipLogin != 0;
}
