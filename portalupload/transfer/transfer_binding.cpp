/*
 * Loads the upload library and fills a table of its entry points by name. A missing export does
 * not make Bind fail: its slot stays null, so a caller needs Complete() or Missing() as well as
 * the result of Bind.
 */
#include "portalupload/transfer_binding.h"

bool TransferEntryPoints::Complete() const {
  return HttpServerConnect && HttpCateInfo && HttpFileUpload && HttpTotalSize && HttpSendedSize && HttpUploadCancle &&
         HttpConnectStatus;
}

bool TransferBinding::Bind(const std::string& path) {
  if (library_.IsOpen()) return true;
  if (!library_.Open(path)) {
    error_ = library_.Error();
    return false;
  }
  error_.clear();
  struct Name {
    const char* name;
    void** slot;
  } names[] = {
      {"HttpServerConnect", reinterpret_cast<void**>(&entry_.HttpServerConnect)},
      {"HttpCateInfo", reinterpret_cast<void**>(&entry_.HttpCateInfo)},
      {"HttpFileUpload", reinterpret_cast<void**>(&entry_.HttpFileUpload)},
      {"HttpTotalSize", reinterpret_cast<void**>(&entry_.HttpTotalSize)},
      {"HttpSendedSize", reinterpret_cast<void**>(&entry_.HttpSendedSize)},
      {"HttpUploadCancle", reinterpret_cast<void**>(&entry_.HttpUploadCancle)},
      {"HttpConnectStatus", reinterpret_cast<void**>(&entry_.HttpConnectStatus)},
  };
  missing_.clear();
  // The loop goes on after a missing name so that the later slots are still filled; missing_ keeps
  // the first one in table order.
  for (auto& n : names) {
    *n.slot = library_.Symbol(n.name);
    if (!*n.slot && missing_.empty()) missing_ = n.name;
  }
  return true;
}
