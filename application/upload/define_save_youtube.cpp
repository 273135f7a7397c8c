// The holder's members for the video site, over its client.
#include "upload/define_save.h"
#include "upload/youtube_upload.h"

// The client's result goes back to the caller unchanged. youtube_ is used without a test
// throughout this file, so the client must have been made.
int CDefineSave::LoginYoutube(const std::string& id, const std::string& password) {
  return youtube_->Login(id, password);
}
void CDefineSave::SetYoutubeUploadFilePath(const std::string& text) { youtube_->UploadFilePath = text; }
void CDefineSave::SetYoutubeTitle(const std::string& text) { youtube_->Title = text; }
void CDefineSave::SetYoutubeDescription(const std::string& text) { youtube_->Description = text; }
void CDefineSave::SetYoutubeTags(const std::string& text) { youtube_->Tags = text; }
// A SkipLogin of 0 or an unbound library sends ChooseSite to the login page.
bool CDefineSave::YoutubeOpensInformationPage() const { return youtube_->IsLibraryBound() && youtube_->SkipLogin != 0; }
void CDefineSave::CutYoutubeLogin() { youtube_->CutLogin(); }
