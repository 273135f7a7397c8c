// The holder's members for the second portal: each hands its call or its text
// to the client unchanged.
#include "upload/define_save.h"
#include "upload/kestavo_upload.h"

// This file and kestavo_pending.cpp define the same members, so a program can link only one of
// them. The members here use kestavo_ without a test and need a MakeKestavoUpload that returns a
// client.
int CDefineSave::LoginKestavo(const std::string& id, const std::string& password) {
  return kestavo_->Login(id, password);
}
void CDefineSave::SetKestavoUploadFileName(const std::string& text) { kestavo_->UploadFileName = text; }
void CDefineSave::SetKestavoUploadFilePath(const std::string& text) { kestavo_->UploadFilePath = text; }
void CDefineSave::SetKestavoTitle(const std::string& text) { kestavo_->Title = text; }
void CDefineSave::SetKestavoDescription(const std::string& text) { kestavo_->Description = text; }
void CDefineSave::SetKestavoCategoryFirstCode(const std::string& text) { kestavo_->CategoryFirstCode = text; }
void CDefineSave::SetKestavoCategorySecondCode(const std::string& text) { kestavo_->CategorySecondCode = text; }
// Unlike the other texts, the level goes through a method of the client instead of a plain
// assignment.
void CDefineSave::SetKestavoViewerLevel(const std::string& level_name) { kestavo_->SetViewerLevel(level_name); }
std::string CDefineSave::GetKestavoAdultFlag() const { return kestavo_->AdultFlag; }
// Both conditions must hold; otherwise ChooseSite leads to the login page.
bool CDefineSave::KestavoOpensInformationPage() const { return kestavo_->IsLibraryBound() && kestavo_->SkipLogin != 0; }
// Runs from CutLogins at the holder's end, while the client still exists.
void CDefineSave::CutKestavoLogin() { kestavo_->CutLogin(); }
