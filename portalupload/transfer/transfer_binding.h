// The second portal's upload library Transfer.so, opened from the program
// folder by path (RTLD_NOW | RTLD_LOCAL, so libraries exporting the same
// names load side by side) with its seven exports looked up by that handle.
// An export the library lacks stays null and is never called.
#pragma once
#include <string>

#include "base/dynlib.h"
#include "portalupload/transfer.h"

struct TransferEntryPoints {
  TransferConnectProc HttpServerConnect = nullptr;
  TransferCategoryProc HttpCateInfo = nullptr;
  TransferUploadProc HttpFileUpload = nullptr;
  TransferCounterProc HttpTotalSize = nullptr;
  TransferCounterProc HttpSendedSize = nullptr;
  TransferCounterProc HttpUploadCancle = nullptr;
  TransferCounterProc HttpConnectStatus = nullptr;

  bool Complete() const;
};

class TransferBinding {
 public:
  // Opens the library at path and looks up the seven names; false with the
  // cause in Error() when the file cannot be loaded.
  bool Bind(const std::string& path);
  bool IsBound() const { return library_.IsOpen(); }
  const std::string& Error() const { return error_; }
  const TransferEntryPoints& Entry() const { return entry_; }
  // The first export the library lacks, empty when it has all seven.
  const std::string& Missing() const { return missing_; }

 private:
  vs::DynamicLibrary library_;
  TransferEntryPoints entry_;
  std::string error_;
  std::string missing_;
};
