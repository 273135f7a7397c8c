/*
 * Drives the video site's upload through function pointers looked up in a library loaded at run
 * time. Login binds the library, asks for a status, fills the category list and only then
 * remembers the pair; after that StartUpload hands over the public fields, GetUploadProgress is
 * polled and FinishUpload reads the result. A step whose pointer is null reports failure instead
 * of calling through it. A start refused for its path sets a flag that both the progress and the
 * result heed.
 */
#include "upload/youtube_upload.h"

#include <cstdint>
#include <mutex>

#include "base/log.h"
#include "upload/ansi_buffer.h"
#include "upload/define_save.h"
#include "upload/whole_number.h"
#include "upload/youtube_categories.h"

namespace {

constexpr const char* kLibraryFile = "Sendmoor.so";
constexpr const char* kCategoryInventory = "//YOUTUBE_CATEGORY";

// Anything but a whole number reads 0, which is neither a status nor a result.
int ReadNumber(const std::string& text) {
  // The returned flag decides, not the value: "201x" stores 201 but is refused for its trailing
  // text, so it reads 0.
  int value = 0;
  return ReadWholeNumber(text, &value) ? value : 0;
}

}  // namespace

void YoutubeUploadDeleter::operator()(CYoutubeUpload* client) const noexcept { delete client; }

YoutubeUploadPtr MakeYoutubeUpload(const UploadClientSetup& setup) {
  return YoutubeUploadPtr(new CYoutubeUpload(setup));
}

// The path is built from setup_, not from the moved-from parameter, so setup_ must stay declared
// before library_path_.
CYoutubeUpload::CYoutubeUpload(UploadClientSetup setup)
    : setup_(std::move(setup)), library_path_(UploadLibraryPath(setup_, kLibraryFile)) {}

// The library's own unload stops an upload still running and waits for it.
CYoutubeUpload::~CYoutubeUpload() = default;

// Called with binding_mutex_ held. On failure library_error_ holds the reason and the library is
// left closed.
bool CYoutubeUpload::Bind() {
  if (!library_.Open(library_path_)) {
    library_error_ = library_.Error();
    return false;
  }
  // Slots are plain void** so that one loop can fill pointers of different function types.
  struct Binding {
    const char* name;
    void** slot;
    bool required;
  } bindings[] = {
      {"HttpLogin", reinterpret_cast<void**>(&entry_.HttpLogin), true},
      {"HttpCategory", reinterpret_cast<void**>(&entry_.HttpCategory), true},
      {"HttpUpload", reinterpret_cast<void**>(&entry_.HttpUpload), true},
      {"HttpTotalSize", reinterpret_cast<void**>(&entry_.HttpTotalSize), true},
      {"HttpSendedSize", reinterpret_cast<void**>(&entry_.HttpSendedSize), true},
      {"HttpConnectStatus", reinterpret_cast<void**>(&entry_.HttpConnectStatus), true},
      {"HttpUploadCancel", reinterpret_cast<void**>(&entry_.HttpUploadCancel), false},
      {"HttpUploadReturn", reinterpret_cast<void**>(&entry_.HttpUploadReturn), true},
  };
  for (auto& b : bindings) {
    *b.slot = library_.Symbol(b.name);
    // Without one of these no upload could be followed to its end: the
    // library is not kept, and every login says so.
    if (!*b.slot && b.required) {
      library_error_ = std::string("missing export ") + b.name;
      // The pointers are cleared before the library closes, so none is left pointing into unloaded
      // code.
      entry_ = {};
      library_.Close();
      return false;
    }
  }
  return true;
}

int CYoutubeUpload::LoadTransferLibrary() {
  std::lock_guard<std::mutex> lock(binding_mutex_);
  if (library_.IsOpen()) return 1;
  if (Bind()) {
    library_error_.clear();
    return 1;
  }
  vs::LogError("upload", "the video site's upload library is not usable: %s", library_error_.c_str());
  return 0;
}

int CYoutubeUpload::Login(const std::string& id, const std::string& password) {
  if (library_.IsOpen() && remembered_.Matches(id, password)) return kLoginOk;
  if (!LoadTransferLibrary()) return kLoginNoLibrary;
  // Forgotten before the request, so that a login that fails leaves no earlier pair to be answered
  // with success.
  remembered_.Forget();
  int status = RequestLogin(id, password);
  if (status != kLoginOk) return status;
  // The pair is not remembered on this way out, so a retry asks the library again.
  if (!LoadCategories()) return kLoginNoCategories;
  remembered_.Remember(id, password);
  return kLoginOk;
}

int CYoutubeUpload::RequestLogin(const std::string& id, const std::string& password) {
  if (!entry_.HttpLogin) return kLoginNoLibrary;
  AnsiBuffer id_buffer(SENDMOOR_SHORT_TEXT, id), password_buffer(SENDMOOR_SHORT_TEXT, password),
      reply(SENDMOOR_SHORT_TEXT);
  entry_.HttpLogin(id_buffer.data(), password_buffer.data(), reply.data());
  return ReadNumber(reply.Text());
}

int CYoutubeUpload::LoadCategories() {
  // Cleared first, so a failure leaves no list from an earlier login.
  Categories.clear();
  if (!entry_.HttpCategory) return 0;
  AnsiBuffer reply(SENDMOOR_LONG_TEXT);
  entry_.HttpCategory(reply.data());
  std::vector<std::string> names = SplitYoutubeCategories(reply.Text());
  if (names.empty()) return 0;
  // Texts are replaced in place, which keeps CategoryIndex valid as the library's own index.
  if (setup_.skin_inventory) TranslateYoutubeCategories(setup_.skin_inventory(kCategoryInventory), names);
  Categories = std::move(names);
  return 1;
}

int CYoutubeUpload::StartUpload() {
  upload_refused_ = false;
  if (!entry_.HttpUpload) return 0;
  // A path cut by its buffer would name another file, or none.
  if (!AnsiBuffer::Fits(SENDMOOR_SHORT_TEXT, UploadFilePath)) {
    vs::LogError("upload", "the upload file's path is longer than the video site's library takes");
    upload_refused_ = true;
    return 0;
  }
  AnsiBuffer title(SENDMOOR_SHORT_TEXT, Title), description(SENDMOOR_LONG_TEXT, Description),
      tags(SENDMOOR_SHORT_TEXT, Tags), path(SENDMOOR_SHORT_TEXT, UploadFilePath);
  int category = CategoryIndex;
  entry_.HttpUpload(title.data(), description.data(), &category, tags.data(), &PrivateFlag, path.data());
  // Says only that the call was made; how the upload fares shows in the progress and in
  // FinishUpload.
  return 1;
}

int CYoutubeUpload::GetUploadProgress() const {
  // The library was not called for a refused upload, so its counters say nothing about it.
  if (upload_refused_) return kProgressConnectionLost;
  if (!entry_.HttpConnectStatus || !entry_.HttpSendedSize || !entry_.HttpTotalSize) return kProgressConnectionLost;
  if (entry_.HttpConnectStatus() != 0) return kProgressConnectionLost;
  const std::int64_t sent = entry_.HttpSendedSize();
  std::int64_t total = entry_.HttpTotalSize();
  // Avoids a division by zero and keeps 0 sent of 0 from reading as complete: it gives 0 * 10000 /
  // 1 = 0.
  if (total < 1) total = 1;
  if (sent >= total) return kProgressComplete;
  // 500000000 of 1000000000 bytes gives 5000; the product needs the 64-bit type.
  return static_cast<int>(sent * kProgressComplete / total);
}

int CYoutubeUpload::FinishUpload() {
  if (!entry_.HttpUploadReturn || upload_refused_) return 0;
  AnsiBuffer reply(SENDMOOR_SHORT_TEXT);
  entry_.HttpUploadReturn(reply.data());
  return ReadNumber(reply.Text()) == kUploadCreated ? 1 : 0;
}

bool CYoutubeUpload::CancelUpload() {
  if (!entry_.HttpUploadCancel) return false;
  entry_.HttpUploadCancel();
  return true;
}

void CYoutubeUpload::CutLogin() {
  // Login holds this lock only while binding, not during its exchanges, so a cut need not wait for
  // the exchange it is to end.
  std::lock_guard<std::mutex> lock(binding_mutex_);
  if (library_.IsOpen()) CancelUpload();
}
