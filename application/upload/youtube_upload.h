// CYoutubeUpload: the editor's client of the video site. It binds the upload
// library Sendmoor.so from the program folder at the first login (by handle:
// it exports names the first portal's library also exports), logs the user
// in (a repeated login with the same id and password is answered without the
// library), reads the category list and translates it for display, starts
// the upload with the collected values, turns the library's counters into a
// progress value and, at the end, asks for the upload's result: 201 only is
// a success.
//
// One instance lives in the holder CDefineSave for the whole run. Calls come
// from the wizard's thread, except CutLogin, which comes from the holder's
// thread while a login runs on another; Login, LoadCategories and
// FinishUpload block for the library's exchanges, each bounded by the
// library's time limits.
#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "base/dynlib.h"
#include "portalupload/sendmoor.h"
#include "upload/remembered_login.h"
#include "upload/upload_client_setup.h"

class CYoutubeUpload {
 public:
  // Login results (any other value is the library's status).
  static constexpr int kLoginOk = 1;
  static constexpr int kLoginNoCategories = 2;
  static constexpr int kLoginNoLibrary = 3;
  static constexpr int kLoginRefused = -98;
  static constexpr int kLoginUnreachable = -99;
  // Progress: 0 to kProgressComplete, or this after a connection failure.
  static constexpr int kProgressComplete = 10000;
  static constexpr int kProgressConnectionLost = -99;
  // The upload's result that counts as done.
  static constexpr int kUploadCreated = 201;

  explicit CYoutubeUpload(UploadClientSetup setup = {});
  ~CYoutubeUpload();
  CYoutubeUpload(const CYoutubeUpload&) = delete;
  CYoutubeUpload& operator=(const CYoutubeUpload&) = delete;

  int Login(const std::string& id, const std::string& password);
  // 1 when the library is bound (now or before), 0 when it cannot be
  // (LibraryError() says why).
  int LoadTransferLibrary();
  // The library's login status (0 when its reply holds no number).
  int RequestLogin(const std::string& id, const std::string& password);
  // 1 with Categories filled, 0 without.
  int LoadCategories();
  // 1 when the library took the upload; 0 when there is no library or the
  // file's path does not fit the library's buffer (the progress then reports
  // a failure).
  int StartUpload();
  int GetUploadProgress() const;
  // 1 when the library's result is 201, else 0.
  int FinishUpload();
  // The library's cancel; false when it does not export one.
  bool CancelUpload();
  // For the program's end, from any thread: a login running on another
  // thread returns at once, failed (the library's cancel cuts its exchange
  // under way and those still to come). Nothing without the cancel export.
  void CutLogin();

  bool IsLibraryBound() const { return library_.IsOpen(); }
  const std::string& LibraryError() const { return library_error_; }

  std::string UploadFilePath;
  std::string Title;
  std::string Tags;
  std::string Description;
  int CategoryIndex = 0;
  int PrivateFlag = 0;
  int SkipLogin = 0;
  std::vector<std::string> Categories;  // translated for display

 private:
  struct EntryPoints {
    SendmoorLoginProc HttpLogin = nullptr;
    SendmoorCategoryProc HttpCategory = nullptr;
    SendmoorUploadProc HttpUpload = nullptr;
    SendmoorCounterProc HttpTotalSize = nullptr;
    SendmoorCounterProc HttpSendedSize = nullptr;
    SendmoorCounterProc HttpConnectStatus = nullptr;
    SendmoorCounterProc HttpUploadCancel = nullptr;
    SendmoorReplyProc HttpUploadReturn = nullptr;
  };
  bool Bind();

  UploadClientSetup setup_;
  std::string library_path_;
  // Held while the library is bound and while CutLogin reads the binding.
  std::mutex binding_mutex_;
  vs::DynamicLibrary library_;
  EntryPoints entry_;
  std::string library_error_;
  RememberedLogin remembered_;
  bool upload_refused_ = false;
};
