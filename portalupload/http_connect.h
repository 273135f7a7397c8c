// The operations behind the library's exports, in export order. Every one but
// the three counters returns 1; the exports drop it.
#pragma once
#include "sendquay.h"

class CHttpConnect {
 public:
  virtual ~CHttpConnect() = default;
  virtual int Login(const char16_t* userid, const char16_t* passwd, char16_t* retcode, char16_t* errordesc) = 0;
  virtual int Upload(const char16_t* idValue, const char16_t* filePath) = 0;
  virtual int UploadRet(char16_t* result, char16_t* filename) = 0;
  virtual int Folder(const char16_t* userid, char16_t* list) = 0;
  virtual int Cat(char16_t* list) = 0;
  virtual int UploadInfo(const UploadInfoFields* record, char16_t* result) = 0;
  virtual int TotalSize() = 0;
  virtual int SendedSize() = 0;
  virtual int ConnectStatus() = 0;
  virtual int UploadCancel() = 0;
  virtual int Close() = 0;
};
