/*
 * Carries one login and upload through the bound library. Login binds it, gets the session key and
 * fills the folder and category lists; StartUpload hands over the file, GetUploadProgress turns
 * the library's counters into a value, and FinishUpload fetches the result and posts the
 * description. The steps share the public fields: FinishUpload posts the id, key and lists that
 * Login left, picked by the chosen indexes, so it must come last. Texts are handed to the library
 * as UTF-16 buffers.
 */
#include "upload/zelvano_upload.h"

#include <string.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "base/log.h"
#include "upload/utf16_buffer.h"
#include "upload/whole_number.h"

namespace {

constexpr const char* kLibraryFile = "Sendquay.so";

void Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// An empty list accepts no index, so even the default choice of 0 is refused until a login has
// filled the lists.
template <class T>
bool InRange(const std::vector<T>& items, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < items.size();
}

}  // namespace

// The two scope lists are paired by position: ScopeIndex 1 shows the second name and posts "YYNN".
// The path is built from setup_, not setup, which has already been moved from by then.
CZelvanoUpload::CZelvanoUpload(UploadClientSetup setup)
    : ScopeNames{"전체공개", "프랜드", "팬", "비공개"},
      ScopePermissions{"YYYY", "YYNN", "YYYN", "YNNN"},
      setup_(std::move(setup)),
      library_path_(UploadLibraryPath(setup_, kLibraryFile)) {}

// explicit_bzero is used because a plain memset on memory about to be freed may be optimised away.
CZelvanoUpload::~CZelvanoUpload() { ::explicit_bzero(LoginKey.data(), LoginKey.size()); }

int CZelvanoUpload::LoadTransferLibrary() {
  // Held across the whole bind, so CutLogin on another thread finds either no binding or a
  // finished one.
  std::lock_guard<std::mutex> lock(binding_mutex_);
  if (binding_.IsBound()) return 1;
  if (binding_.Bind(library_path_)) {
    library_error_.clear();
    return 1;
  }
  library_error_ = binding_.Error();
  vs::LogError("upload", "the first portal's upload library is not usable: %s", library_error_.c_str());
  return 0;
}

int CZelvanoUpload::Login(const std::string& id, const std::string& password) {
  if (id.empty()) return kLoginEmptyId;
  if (password.empty()) return kLoginEmptyPassword;
  // Nothing is reloaded here: the key and lists of the earlier login stay in use.
  if (binding_.IsBound() && remembered_.Matches(id, password)) {
    LoginId = id;
    return kLoginOk;
  }
  // A real login changes the id, the key and the lists: the remembered pair
  // stands for them only until then.
  remembered_.Forget();
  if (!LoadTransferLibrary()) return kLoginFailed;
  if (int code = RequestLogin(id, password); code != kLoginOk) return code;
  // Must be set before LoadFolders, which sends LoginId to the portal.
  LoginId = id;
  if (!LoadFolders() || !LoadCategories()) {
    vs::LogError("upload", "the first portal accepted the login but sent no usable folder or category list");
    return kLoginFailed;
  }
  // Remembered only once the key and both lists are in place, so a failure at an earlier step
  // makes the next call log in again.
  remembered_.Remember(id, password);
  return kLoginOk;
}

int CZelvanoUpload::RequestLogin(const std::string& id, const std::string& password) {
  if (!binding_.IsBound()) return kLoginFailed;
  Utf16Buffer id_text(UnitsToHold(id, SENDQUAY_SHORT_TEXT), id);
  Utf16Buffer password_text(UnitsToHold(password, SENDQUAY_SHORT_TEXT), password);
  Utf16Buffer code(SENDQUAY_SHORT_TEXT), value(SENDQUAY_SHORT_TEXT);
  binding_.Entry().HttpLogin(id_text.data(), password_text.data(), code.data(), value.data());
  if (code.Empty()) {
    vs::LogError("upload", "the first portal's login gave no answer");
    return kLoginFailed;
  }
  int number = 0;
  if (!ReadWholeNumber(code.Text(), &number)) {
    vs::LogError("upload", "the first portal's login code is not a number");
    return kLoginFailed;
  }
  // The value text is taken as a key only for code 0; other codes go back to the caller unchanged.
  if (number != 0) return number;
  ::explicit_bzero(LoginKey.data(), LoginKey.size());
  // The old key is wiped before this assignment, which may free or reuse its storage.
  LoginKey = value.Text();
  if (LoginKey.empty()) {
    vs::LogError("upload", "the first portal accepted the login without a session key");
    return kLoginFailed;
  }
  return kLoginOk;
}

// Clears the lists first, so a failure leaves no folders of an earlier login to choose from.
int CZelvanoUpload::LoadFolders() {
  FolderNames.clear();
  FolderValues.clear();
  if (!binding_.IsBound()) return 0;
  Utf16Buffer id(UnitsToHold(LoginId, SENDQUAY_SHORT_TEXT), LoginId);
  Utf16Buffer list(SENDQUAY_LIST_TEXT);
  binding_.Entry().HttpFolder(id.data(), list.data());
  ZelvanoFolders folders;
  if (!SplitZelvanoFolders(list.Text(), &folders)) return 0;
  FolderNames = std::move(folders.names);
  FolderValues = std::move(folders.values);
  return 1;
}

int CZelvanoUpload::LoadCategories() {
  CategoryGroups.clear();
  if (!binding_.IsBound()) return 0;
  Utf16Buffer list(SENDQUAY_LIST_TEXT);
  binding_.Entry().HttpCat(list.data());
  return SplitZelvanoCategories(list.Text(), &CategoryGroups) ? 1 : 0;
}

int CZelvanoUpload::StartUpload() {
  if (!binding_.IsBound()) return 0;
  // The id is the form's id value; the path is handed whole, however long.
  Utf16Buffer id(UnitsToHold(LoginId, SENDQUAY_SHORT_TEXT), LoginId);
  Utf16Buffer path(UnitsToHold(UploadFilePath, SENDQUAY_SHORT_TEXT), UploadFilePath);
  binding_.Entry().HttpUpload(id.data(), path.data());
  return 1;
}

int CZelvanoUpload::GetUploadProgress() const {
  if (!binding_.IsBound()) return kProgressConnectionLost;
  const auto& entry = binding_.Entry();
  // A connection failure outranks the counters, even when they already show everything sent.
  if (entry.HttpConnectStatus() != 0) return kProgressConnectionLost;
  const std::int64_t sent = entry.HttpSendedSize();
  const std::int64_t total = entry.HttpTotalSize();
  // Keeps the division valid while the total is still 0.
  const std::int64_t divisor = total < 1 ? 1 : total;
  if (sent >= divisor) return kProgressComplete;
  if (sent <= 0) return 0;
  // Multiplied in 64 bits before dividing: 2,500,000 of 10,000,000 bytes gives 2500, while 32 bits
  // would overflow above 214,748 bytes sent. The tests above keep the result below
  // kProgressComplete.
  return static_cast<int>(sent * kProgressComplete / divisor);
}

void CZelvanoUpload::CancelUpload() {
  if (binding_.IsBound()) binding_.Entry().HttpUploadCancel();
}

void CZelvanoUpload::CutLogin() {
  // Waits only for a bind in progress: RequestLogin and the list requests run without this lock,
  // so their exchange can be cut.
  std::lock_guard<std::mutex> lock(binding_mutex_);
  if (binding_.IsBound()) binding_.Entry().HttpClose();
}

int CZelvanoUpload::FinishUpload() {
  if (!binding_.IsBound()) return kFinishNoResult;
  const auto& entry = binding_.Entry();
  Pause(20);
  Utf16Buffer result(SENDQUAY_SHORT_TEXT), file_name(SENDQUAY_SHORT_TEXT);
  entry.HttpUploadRet(result.data(), file_name.data());
  if (result.Text() != "1") return kFinishNoResult;
  if (file_name.Empty()) return kFinishNoFileName;
  Pause(10);
  // A choice outside the lists the portal sent posts nothing.
  if (!InRange(FolderValues, FolderIndex) || !InRange(CategoryGroups, CategoryGroupIndex) ||
      !InRange(CategoryGroups[CategoryGroupIndex].ItemValues, CategoryIndex) ||
      !InRange(ScopePermissions, ScopeIndex)) {
    // The group index is tested before it is used to reach that group's ItemValues; the indexing
    // further down relies on all four tests.
    vs::LogError("upload", "the chosen folder, category or scope is not one the first portal offered");
    return kFinishChoiceOutOfRange;
  }
  // Without a play_time callback the length is posted as 0; the division drops part seconds, so
  // 12,999 ms becomes "12".
  const std::int32_t play_ms = setup_.play_time ? setup_.play_time(UploadFilePath) : 0;
  const std::string play_seconds = std::to_string(play_ms / 1000);

  auto record = std::make_unique<UploadInfoFields>();
  ::memset(record.get(), 0, sizeof(UploadInfoFields));
  // Holds pointers, not copies, so the texts built here are named locals that live until the copy
  // loop has run.
  const std::string* fields[SENDQUAY_FIELD_COUNT] = {nullptr};
  const std::string file_name_text = file_name.Text();
  const std::string yes = "Y", no = "N";
  fields[0] = &file_name_text;
  fields[1] = &Title;
  fields[2] = &FolderValues[FolderIndex];
  fields[3] = &CategoryGroups[CategoryGroupIndex].ItemValues[CategoryIndex];
  fields[4] = &Tags;
  fields[5] = &Content;
  fields[6] = &ScopePermissions[ScopeIndex];
  fields[7] = ScrapAllowed ? &yes : &no;
  fields[8] = OuterLinkAllowed ? &yes : &no;
  fields[9] = AdultOnly ? &yes : &no;
  fields[10] = &LoginKey;
  fields[11] = &LoginId;
  fields[12] = &play_seconds;
  // Every entry is dereferenced: a larger SENDQUAY_FIELD_COUNT needs its own assignment above, or
  // a null pointer is read here.
  for (int i = 0; i < SENDQUAY_FIELD_COUNT; ++i) CopyToField(*fields[i], record->field[i], SENDQUAY_FIELD_TEXT);

  Utf16Buffer post_result(SENDQUAY_SHORT_TEXT);
  entry.HttpUploadInfo(record.get(), post_result.data());
  // The record carries the session key.
  ::explicit_bzero(record.get(), sizeof(UploadInfoFields));
  Pause(10);

  const std::string answer = post_result.Text();
  if (answer.empty()) return kFinishNoPostResult;
  if (answer == "1") return kFinishOk;
  // Only "1" is success: "0" or a text that is not a number is a failure.
  int code = 0;
  if (!ReadWholeNumber(answer, &code) || code == 0) {
    vs::LogError("upload", "the first portal's post answered a result that is not a success");
    return kFinishPostNotUnderstood;
  }
  return code;
}
