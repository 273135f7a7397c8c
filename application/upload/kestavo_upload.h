// CKestavoUpload: the editor's client of the second portal. It binds the
// upload library Transfer.so from the program folder at the first login, logs
// the user in (a repeated login with the same id and password is answered
// without the portal), reads the portal's categories, keeps what the wizard's
// pages collect, names the viewer levels, starts the upload with its record
// and turns the library's counters into a progress value.
//
// One instance lives in the holder CDefineSave for the whole run. Calls come
// from the wizard's thread, except that GetUploadProgress and CancelUpload may
// come from any thread while an upload runs: neither waits for the sender;
// and CutLogin comes from the holder's thread while a login runs on another.
#pragma once
#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "portalupload/transfer.h"
#include "upload/kestavo_replies.h"
#include "upload/remembered_login.h"
#include "portalupload/transfer_binding.h"
#include "upload/upload_client_setup.h"

class CKestavoUpload {
 public:
  // Login results; any other value is the portal's own (-1, -2 wrong id or
  // password, -10 no connection, -99, -999 server trouble).
  static constexpr int kLoginOk = 0;
  static constexpr int kLoginUnusual = 1;     // no library, a library lacking an export, categories "ERROR"
  static constexpr int kLoginNoCategory = 2;  // the portal lists no category
  static constexpr int kLoginEmptyId = 3;
  static constexpr int kLoginEmptyPassword = 4;
  static constexpr int kLoginNoReply = 5;  // the login reply is not the portal's form
  // Progress: 0 to kProgressComplete, or this after a connection failure.
  static constexpr int kProgressComplete = 10000;
  static constexpr int kProgressConnectionLost = -10;
  // The viewer levels' codes, from all viewers to special ones.
  static constexpr std::array<int, 4> kViewerLevelCodes = {0, 10001, 10002, 10003};

  explicit CKestavoUpload(UploadClientSetup setup = {});
  virtual ~CKestavoUpload();
  CKestavoUpload(const CKestavoUpload&) = delete;
  CKestavoUpload& operator=(const CKestavoUpload&) = delete;

  int Login(const std::string& id, const std::string& password);
  // 1 when the library is bound (now or before), 0 when it cannot be.
  int LoadTransferLibrary();
  int RequestLogin(const std::string& id, const std::string& password);
  int LoadCategories();

  // The upload record from the fields below and the encoded file's bit rate
  // and play time; false when a text does not fit its field.
  bool BuildUploadRecord(std::int64_t bitrate_kbps, std::int64_t play_time_ms, KestavoUploadRecord* record) const;
  // Builds the record and hands it to the library's sender; false when the
  // record cannot be built or no library is bound.
  bool StartUpload(std::int64_t bitrate_kbps, std::int64_t play_time_ms);
  // kProgressComplete only once the portal has confirmed the upload.
  int GetUploadProgress() const;
  // The library's status of the upload: 0 while it runs and once it is
  // confirmed, else a TRANSFER_STATUS value (or the portal's code).
  int UploadStatus() const;
  void CancelUpload();
  // For the program's end, from any thread: a login running on another
  // thread returns at once, failed (the library's cancel cuts its exchange
  // under way and those still to come).
  void CutLogin();

  void SetViewerLevel(const std::string& level_name);
  // Empties names, then adds the names of the levels allowed from code upward.
  void FillViewerLevels(std::vector<std::string>* names, int code) const;
  int ViewerLevelCode(const std::string& level_name) const;

  bool IsLibraryBound() const { return binding_.IsBound(); }
  const std::string& LibraryError() const { return library_error_; }

  std::string LoginId;
  std::string VodServer;
  std::string SeedString;
  std::vector<KestavoCategory> Categories;
  int SkipLogin = 0;
  int HdImage = 0;
  std::string UploadFileName;
  std::string UploadFilePath;
  std::string Title;
  std::string Description;
  std::string CategoryFirstCode;
  std::string CategorySecondCode;
  std::string ViewerLevelText;
  std::string ScrapFlag;
  std::string AdultFlag;
  std::array<std::string, 4> ViewerLevelNames;

 private:
  UploadClientSetup setup_;
  // Held while the library is bound and while CutLogin reads the binding.
  std::mutex binding_mutex_;
  TransferBinding binding_;
  RememberedLogin remembered_;
  std::string library_error_;
};
