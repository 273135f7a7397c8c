#include "portalupload/sendquay_binding.h"

SendquayBinding::~SendquayBinding() {
  // The library's working object (and any sender it still runs) ends before
  // its code is unloaded.
  if (IsBound() && entry_.HttpClose) entry_.HttpClose();
}

bool SendquayBinding::Bind(const std::string& path) {
  if (IsBound()) return true;
  error_.clear();
  if (!library_.Open(path)) {
    error_ = "cannot load " + path + ": " + library_.Error();
    return false;
  }
  struct Export {
    const char* name;
    void** slot;
  } exports[] = {
      {"HttpLogin", reinterpret_cast<void**>(&entry_.HttpLogin)},
      {"HttpUpload", reinterpret_cast<void**>(&entry_.HttpUpload)},
      {"HttpUploadRet", reinterpret_cast<void**>(&entry_.HttpUploadRet)},
      {"HttpFolder", reinterpret_cast<void**>(&entry_.HttpFolder)},
      {"HttpCat", reinterpret_cast<void**>(&entry_.HttpCat)},
      {"HttpUploadInfo", reinterpret_cast<void**>(&entry_.HttpUploadInfo)},
      {"HttpTotalSize", reinterpret_cast<void**>(&entry_.HttpTotalSize)},
      {"HttpSendedSize", reinterpret_cast<void**>(&entry_.HttpSendedSize)},
      {"HttpConnectStatus", reinterpret_cast<void**>(&entry_.HttpConnectStatus)},
      {"HttpUploadCancel", reinterpret_cast<void**>(&entry_.HttpUploadCancel)},
      {"HttpClose", reinterpret_cast<void**>(&entry_.HttpClose)},
  };
  for (const auto& e : exports) {
    *e.slot = library_.Symbol(e.name);
    if (!*e.slot) {
      // Half a library is no library: nothing of it is kept or called.
      error_ = path + " lacks the export " + e.name;
      entry_ = {};
      library_.Close();
      return false;
    }
  }
  return true;
}
