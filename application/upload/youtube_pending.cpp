// YouTube's client is not built yet: the holder makes none, its site answers
// kNotAvailable and its members fail. The client's own files
// (youtube_upload.cpp, define_save_youtube.cpp) replace this one.
#include "upload/define_save.h"

void YoutubeUploadDeleter::operator()(CYoutubeUpload*) const noexcept {}
YoutubeUploadPtr MakeYoutubeUpload(const UploadClientSetup&) { return nullptr; }

int CDefineSave::LoginYoutube(const std::string&, const std::string&) { return kUploadClientNotBuilt; }
void CDefineSave::SetYoutubeUploadFilePath(const std::string&) {}
void CDefineSave::SetYoutubeTitle(const std::string&) {}
void CDefineSave::SetYoutubeDescription(const std::string&) {}
void CDefineSave::SetYoutubeTags(const std::string&) {}
bool CDefineSave::YoutubeOpensInformationPage() const { return false; }
