// The second portal's client is not built yet: the holder makes none, its
// site answers kNotAvailable and its members fail. The client's own files
// (kestavo_upload.cpp, define_save_kestavo.cpp) replace this one.
#include "upload/define_save.h"

void KestavoUploadDeleter::operator()(CKestavoUpload*) const noexcept {}
KestavoUploadPtr MakeKestavoUpload(const UploadClientSetup&) { return nullptr; }

int CDefineSave::LoginKestavo(const std::string&, const std::string&) { return kUploadClientNotBuilt; }
void CDefineSave::SetKestavoUploadFileName(const std::string&) {}
void CDefineSave::SetKestavoUploadFilePath(const std::string&) {}
void CDefineSave::SetKestavoTitle(const std::string&) {}
void CDefineSave::SetKestavoDescription(const std::string&) {}
void CDefineSave::SetKestavoCategoryFirstCode(const std::string&) {}
void CDefineSave::SetKestavoCategorySecondCode(const std::string&) {}
void CDefineSave::SetKestavoViewerLevel(const std::string&) {}
std::string CDefineSave::GetKestavoAdultFlag() const { return {}; }
bool CDefineSave::KestavoOpensInformationPage() const { return false; }
