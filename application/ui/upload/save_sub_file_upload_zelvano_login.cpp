#include "ui/upload/save_sub_file_upload_zelvano_login.h"

#include "ui/export/save_wizard_messages.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/skin_layout.h"
#include "ui/upload/portal_pages.h"
#include "upload/define_save.h"

namespace {

// The message and the field to mend of each login answer.
struct LoginAnswer {
  int result;
  PopMessageIndex message;
  UINT focus;  // 0: none
};
constexpr LoginAnswer kAnswers[] = {
    {CZelvanoUpload::kLoginEmptyId, 19, CSaveSubFileUploadZelvanoLogin::kId},
    {CZelvanoUpload::kLoginEmptyPassword, 20, CSaveSubFileUploadZelvanoLogin::kPassword},
    {1200, 29, CSaveSubFileUploadZelvanoLogin::kId},
    {1400, 27, CSaveSubFileUploadZelvanoLogin::kId},
    {1500, 28, CSaveSubFileUploadZelvanoLogin::kPassword},
};
constexpr PopMessageIndex kUnusualError = 25;
constexpr int kRecoveryCode = 1300;

}  // namespace

const vs::MessageMap<CSaveSubFileUploadZelvanoLogin>& CSaveSubFileUploadZelvanoLogin::Map() {
  static const vs::MessageMap<CSaveSubFileUploadZelvanoLogin> map{
      {
          vs::OnCommand<&CSaveSubFileUploadZelvanoLogin::OnLoginCommand>(kLogin),
          vs::OnCommand<&CSaveSubFileUploadZelvanoLogin::OnFindIdPass>(kFindIdPass),
          vs::OnCommand<&CSaveSubFileUploadZelvanoLogin::OnMemberJoin>(kMemberJoin),
      },
      &CPortalLoginPage::Map()};
  return map;
}

void CSaveSubFileUploadZelvanoLogin::InitPage() {
  SubclassLoginControls(kId, kPassword, kLogin, kIdSave);
  m_findIdPass.SubclassDlgItem(kFindIdPass, this);
  m_memberJoin.SubclassDlgItem(kMemberJoin, this);
  m_public.SubclassDlgItem(kPublic, this);
  m_logo.SubclassDlgItem(kLogo, this);
  for (std::size_t i = 0; i < m_label.size(); ++i) m_label[i].SubclassDlgItem(kLabelFirst + static_cast<UINT>(i), this);
  LoadSkinControls(this, "//IDD_SAVE_SUB_FILE_UPLOAD_ZELVANO_LOGIN");
}

bool CSaveSubFileUploadZelvanoLogin::MayLogIn(CDefineSave* holder, const std::string&, const std::string&) {
  if (holder) return true;
  Answer(CZelvanoUpload::kLoginFailed);
  return false;
}

CPortalLoginPage::HolderLogin CSaveSubFileUploadZelvanoLogin::SiteLogin() const { return &CDefineSave::LoginZelvano; }

void CSaveSubFileUploadZelvanoLogin::Answer(int result) {
  last_result_ = result;
  CDefineSave* holder = CDefineSave::Instance();
  if (result == CZelvanoUpload::kLoginOk && holder) return Accept(holder->Zelvano().SkipLogin, WM_LOGIN_DONE_ZELVANO);
  if (result == kRecoveryCode) {
    const PortalPages pages = LoadZelvanoPages();
    pages.Open(pages.RecoveryPage());
    return;
  }
  PopMessageIndex message = kUnusualError;
  UINT focus = 0;
  for (const LoginAnswer& answer : kAnswers)
    if (answer.result == result) message = answer.message, focus = answer.focus;
  Refuse("first portal", result, message, focus, holder ? holder->Zelvano().LibraryError() : "");
}

void CSaveSubFileUploadZelvanoLogin::OpenLink(const char* node) {
  const std::string text = GetSkinControlText(ContextOf(this), node);
  if (text.empty()) return;
  const PortalPages pages = LoadZelvanoPages();
  pages.Open(pages.Link(text));
}

void CSaveSubFileUploadZelvanoLogin::OnFindIdPass() { OpenLink("//ZELVANO_FIND_ID_PASS"); }
void CSaveSubFileUploadZelvanoLogin::OnMemberJoin() { OpenLink("//ZELVANO_MEMBER_JOIN"); }

void CSaveSubFileUploadZelvanoLogin::DrawPage(CDC& dc) {
  // Two etched lines part the portal's picture, the fields and the links.
  for (int y : {150, 290}) {
    dc.FillSolidRect(RECT{20, y, PageWidth - 20, y + 1}, RGB(151, 151, 151));
    dc.FillSolidRect(RECT{20, y + 1, PageWidth - 20, y + 2}, RGB(255, 255, 255));
  }
}
