// The first portal's upload library Sendquay.so, opened from the program
// folder by path (RTLD_NOW | RTLD_LOCAL, so libraries exporting the same
// names load side by side) with its eleven exports bound by that handle.
// All eleven or none: a library lacking one is not kept.
#pragma once
#include <string>

#include "base/dynlib.h"
#include "portalupload/sendquay.h"

struct SendquayEntryPoints {
  HttpLoginProc HttpLogin = nullptr;
  HttpUploadProc HttpUpload = nullptr;
  HttpUploadRetProc HttpUploadRet = nullptr;
  HttpFolderProc HttpFolder = nullptr;
  HttpCatProc HttpCat = nullptr;
  HttpUploadInfoProc HttpUploadInfo = nullptr;
  HttpCounterProc HttpTotalSize = nullptr;
  HttpCounterProc HttpSendedSize = nullptr;
  HttpCounterProc HttpConnectStatus = nullptr;
  HttpActionProc HttpUploadCancel = nullptr;
  HttpActionProc HttpClose = nullptr;
};

class SendquayBinding {
 public:
  SendquayBinding() = default;
  ~SendquayBinding();  // closes the library's working object, then unloads it
  SendquayBinding(const SendquayBinding&) = delete;
  SendquayBinding& operator=(const SendquayBinding&) = delete;

  // Opens the library at path and binds every export; false with the cause
  // in Error() when the file cannot be loaded or lacks an export.
  bool Bind(const std::string& path);
  bool IsBound() const { return library_.IsOpen(); }
  const std::string& Error() const { return error_; }
  // Valid while IsBound().
  const SendquayEntryPoints& Entry() const { return entry_; }

 private:
  vs::DynamicLibrary library_;
  SendquayEntryPoints entry_;
  std::string error_;
};
