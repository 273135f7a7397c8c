// CZelvanoUpload: the editor's client of the first portal. It binds the upload
// library Sendquay.so from the program folder at the first login, logs the
// user in (a repeated login with the same id and password is answered without
// the portal), splits the folder and category lists for the information page,
// starts the upload of the encoded file, turns the library's counters into a
// progress value and, at the end, asks for the upload's result and posts the
// video's description.
//
// One instance lives in the holder CDefineSave for the whole run. Calls come
// from one thread at a time (the wizard's, or the login's), except that
// GetUploadProgress and CancelUpload may come from any thread while an upload
// runs: they never wait for the library's sender; and CutLogin comes from the
// holder's thread while a login runs on another. Login, StartUpload and
// FinishUpload block for their portal exchanges, each bounded by the
// library's time limits.
#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "upload/remembered_login.h"
#include "portalupload/sendquay_binding.h"
#include "upload/upload_client_setup.h"
#include "upload/zelvano_lists.h"

class CZelvanoUpload {
 public:
  // Login results (any other value is the portal's own login code: 1200
  // stopped id, 1300 password recovery, 1400 unknown id, 1500 wrong password).
  static constexpr int kLoginOk = 0;
  static constexpr int kLoginEmptyId = -2;
  static constexpr int kLoginEmptyPassword = -3;
  static constexpr int kLoginFailed = -1001;  // library missing, no reply, lists missing
  // Progress: 0 to kProgressComplete, or this after a connection failure.
  static constexpr int kProgressComplete = 10000;
  static constexpr int kProgressConnectionLost = -1;
  // FinishUpload results (any other non-zero value is the portal's post code).
  static constexpr int kFinishOk = 0;
  static constexpr int kFinishNoResult = -11;         // the upload's result was not "1"
  static constexpr int kFinishNoFileName = -21;       // no server-side file name came back
  static constexpr int kFinishNoPostResult = -31;     // the post got no result
  static constexpr int kFinishPostNotUnderstood = -41;  // the post's result was "0" or not a number
  static constexpr int kFinishChoiceOutOfRange = -51;   // a chosen index outside the portal's lists

  explicit CZelvanoUpload(UploadClientSetup setup = {});
  virtual ~CZelvanoUpload();
  CZelvanoUpload(const CZelvanoUpload&) = delete;
  CZelvanoUpload& operator=(const CZelvanoUpload&) = delete;

  // Checks the fields, binds the library, logs in and loads both lists.
  int Login(const std::string& id, const std::string& password);
  // 1 when the library is bound (now or before), 0 when it cannot be
  // (LibraryError() says why).
  int LoadTransferLibrary();
  // 0, kLoginFailed or the portal's code; sets LoginKey on success.
  int RequestLogin(const std::string& id, const std::string& password);
  // 1 with the lists filled, 0 without.
  int LoadFolders();
  int LoadCategories();
  // Hands UploadFilePath to the library's sender; 1 when started, 0 when
  // no library is bound.
  int StartUpload();
  int GetUploadProgress() const;
  // Result request and description post; kFinishOk on success.
  int FinishUpload();
  // Stops a running upload at the sender's next chunk; nothing is posted.
  void CancelUpload();
  // For the program's end, from any thread: a login running on another
  // thread returns at once, failed (the library is closed, which cuts its
  // exchange under way and leaves the lists nothing to ask).
  void CutLogin();

  bool IsLibraryBound() const { return binding_.IsBound(); }
  const std::string& LibraryError() const { return library_error_; }
  const std::string& LibraryPath() const { return library_path_; }

  // What the information page shows and sets (names as the portal sent them).
  std::string LoginId;
  std::string UploadFilePath;
  std::string Title;
  std::string Tags;
  std::string Content;
  int FolderIndex = 0;
  std::vector<std::string> FolderNames;
  std::vector<std::string> FolderValues;
  int CategoryGroupIndex = 0;
  int CategoryIndex = 0;
  std::vector<ZelvanoCategoryGroup> CategoryGroups;
  int ScopeIndex = 0;
  // Public, friends, fans, private; ScopePermissions index-aligned.
  std::vector<std::string> ScopeNames;
  std::vector<std::string> ScopePermissions;
  int ScrapAllowed = 1;
  int OuterLinkAllowed = 1;
  int AdultOnly = 0;
  const std::string GroupMark{kZelvanoGroupMark};
  const std::string NameMark{kZelvanoNameMark};
  const std::string ValueMark{kZelvanoValueMark};
  // The login page's ID SAVE box at the last successful login.
  int SkipLogin = 0;

 private:
  UploadClientSetup setup_;
  std::string library_path_;
  std::string library_error_;
  // Held while the library is bound and while CutLogin reads the binding.
  std::mutex binding_mutex_;
  SendquayBinding binding_;
  RememberedLogin remembered_;
  // The portal's session key of the login (posted as caSessionKey); never
  // logged.
  std::string LoginKey;
};
