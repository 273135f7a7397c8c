/*
 * Logs the user in at the second portal, keeps its answers in the client's fields and passes
 * uploads to the bound transfer library. Login binds the library, sends the id and password, then
 * asks for the categories with the LoginId that the step before stored, so these steps cannot
 * change places. StartUpload copies the collected fields into a record of fixed-size texts, and
 * GetUploadProgress and UploadStatus then read the library's counters and status.
 */
#include "upload/kestavo_upload.h"

#include <cstring>
#include <mutex>

#include "base/log.h"
#include "upload/define_save.h"

namespace {

// Both arrays run in the order of kViewerLevelCodes: index 2 is the level with code 10002.
// Reordering one alone would give a level another level's name.
constexpr const char* kLevelKeys[4] = {"total_looker", "join_looker", "great_looker", "special_looker"};
constexpr const char* kLevelDefaults[4] = {"전체시청자", "가입시청자", "우수시청자", "특별시청자"};

// A zeroed buffer of size bytes holding text, or false when it does not fit
// with its terminator.
bool FillBuffer(const std::string& text, char* buffer, std::size_t size) {
  // Zeroing before the size check leaves an empty text after a refusal, and it supplies the
  // terminator that memcpy does not copy.
  std::memset(buffer, 0, size);
  // In a buffer of 260 bytes, 259 bytes of text fit and 260 do not.
  if (text.size() + 1 > size) return false;
  std::memcpy(buffer, text.data(), text.size());
  return true;
}

}  // namespace

void KestavoUploadDeleter::operator()(CKestavoUpload* client) const noexcept { delete client; }
KestavoUploadPtr MakeKestavoUpload(const UploadClientSetup& setup) {
  return KestavoUploadPtr(new CKestavoUpload(setup));
}

CKestavoUpload::CKestavoUpload(UploadClientSetup setup) : setup_(std::move(setup)) {
  for (std::size_t i = 0; i < ViewerLevelNames.size(); ++i) {
    // Without a lang_text function the name stays empty, and an empty translation counts as a
    // missing one, so both end in the built-in name.
    std::string name = setup_.lang_text ? setup_.lang_text("kestavo", kLevelKeys[i]) : std::string();
    ViewerLevelNames[i] = name.empty() ? kLevelDefaults[i] : name;
  }
}

CKestavoUpload::~CKestavoUpload() = default;

int CKestavoUpload::Login(const std::string& id, const std::string& password) {
  // Empty input returns before Forget, so an earlier remembered login stays usable.
  if (id.empty()) return kLoginEmptyId;
  if (password.empty()) return kLoginEmptyPassword;
  if (binding_.IsBound() && remembered_.Matches(id, password)) return kLoginOk;
  // A real login replaces the id, the portal's values and the categories:
  // the remembered pair stands for them only until then.
  remembered_.Forget();
  if (!LoadTransferLibrary()) return kLoginUnusual;
  if (!binding_.Entry().Complete()) {
    // A procedure the library lacks is never called; without all seven an
    // upload could neither start, be watched nor stop.
    vs::LogError("upload", "Transfer.so lacks the export %s", binding_.Missing().c_str());
    return kLoginUnusual;
  }
  // The portal's own code passes through: a Return of -2 makes Login answer -2, and the categories
  // are not asked for.
  if (int code = RequestLogin(id, password); code != kLoginOk) return code;
  if (int code = LoadCategories(); code != kLoginOk) return code;
  // Comes last, so a login whose categories failed is not remembered and the next attempt goes to
  // the portal again.
  remembered_.Remember(id, password);
  return kLoginOk;
}

int CKestavoUpload::LoadTransferLibrary() {
  // Keeps CutLogin from reading the binding while Bind fills it. The lock ends with this method,
  // before the portal is contacted, so a cut can get through during the exchange.
  std::lock_guard<std::mutex> lock(binding_mutex_);
  if (binding_.IsBound()) return 1;
  if (!binding_.Bind(UploadLibraryPath(setup_, "Transfer.so"))) {
    library_error_ = binding_.Error();
    vs::LogError("upload", "cannot load Transfer.so: %s", library_error_.c_str());
    return 0;
  }
  library_error_.clear();
  // Reached only by a fresh binding; with the library already bound the method has returned above
  // and the categories stay.
  Categories.clear();
  return 1;
}

int CKestavoUpload::RequestLogin(const std::string& id, const std::string& password) {
  if (!binding_.IsBound() || !binding_.Entry().HttpServerConnect) return kLoginUnusual;
  char id_text[TRANSFER_LOGIN_TEXT], password_text[TRANSFER_LOGIN_TEXT], reply[TRANSFER_REPLY_TEXT] = {};
  // An id or a password that does not fit is refused as the portal would
  // refuse a wrong one, rather than sent cut short.
  bool fits = FillBuffer(id, id_text, sizeof id_text) && FillBuffer(password, password_text, sizeof password_text);
  // Stays -1 when a text does not fit. The paths below set result instead of returning, so each
  // passes the wipe of password_text; explicit_bzero does it because a compiler may drop a plain
  // memset of a buffer that is about to go.
  int result = -1;
  if (fits) {
    binding_.Entry().HttpServerConnect(id_text, password_text, reply);
    // The parser's string_view is measured up to the terminator, so one must exist even if the
    // library filled the whole buffer.
    reply[sizeof reply - 1] = '\0';
    KestavoLogin login;
    if (ParseKestavoLogin(reply, &login) != KestavoReply::kOk) {
      vs::LogError("upload", "the second portal's login reply is not in its form");
      result = kLoginNoReply;
    } else if ((result = login.result) == 0) {
      // Only a Return of 0 gets here; after a refusal the three fields keep their former values.
      LoginId = id;
      VodServer = login.vod_server;
      SeedString = login.seed;
    }
  }
  ::explicit_bzero(password_text, sizeof password_text);
  return result;
}

int CKestavoUpload::LoadCategories() {
  if (!binding_.IsBound() || !binding_.Entry().HttpCateInfo) return kLoginUnusual;
  char id_text[TRANSFER_LOGIN_TEXT], reply[TRANSFER_REPLY_TEXT] = {};
  // An id stored by RequestLogin has already fitted a buffer of this size; the check covers a
  // LoginId set from elsewhere, since the field is public.
  if (!FillBuffer(LoginId, id_text, sizeof id_text)) return kLoginUnusual;
  binding_.Entry().HttpCateInfo(id_text, reply);
  reply[sizeof reply - 1] = '\0';
  // Only kOk changes Categories. The switch has no default, so a compiler can warn when a new
  // answer is not handled.
  switch (ParseKestavoCategories(reply, &Categories)) {
    case KestavoCategoryReply::kOk: return kLoginOk;
    case KestavoCategoryReply::kNone: return kLoginNoCategory;
    case KestavoCategoryReply::kError: return kLoginUnusual;
    case KestavoCategoryReply::kMalformed: break;
  }
  vs::LogError("upload", "the second portal's category reply is not in its form");
  return kLoginUnusual;
}

bool CKestavoUpload::BuildUploadRecord(std::int64_t bitrate_kbps, std::int64_t play_time_ms,
                                       KestavoUploadRecord* record) const {
  // The position here is the index in record->field, so moving an entry would send its text as
  // another field.
  const std::string texts[TRANSFER_FIELD_COUNT] = {SeedString,
                                                   VodServer,
                                                   Title,
                                                   Description,
                                                   CategoryFirstCode,
                                                   CategorySecondCode,
                                                   std::to_string(bitrate_kbps),
                                                   HdImage == 1 ? "1280*720" : "448*336",
                                                   std::to_string(play_time_ms),
                                                   ViewerLevelText,
                                                   ScrapFlag,
                                                   AdultFlag,
                                                   UploadFileName,
                                                   UploadFilePath};
  // Each text is at most 260 bytes with its terminator; a longer one would
  // be cut, and a cut path names another file.
  bool fits = true;
  // The loop goes on after a misfit, so the whole record is written. A text of 260 bytes is
  // replaced by an empty one, its field stays zeroed and the result is false.
  for (int i = 0; i < TRANSFER_FIELD_COUNT; ++i)
    if (!FillBuffer(texts[i].size() <= kKestavoFieldBytes ? texts[i] : std::string(), record->field[i],
                    TRANSFER_FIELD_TEXT) ||
        texts[i].size() > kKestavoFieldBytes)
      fits = false;
  return fits;
}

bool CKestavoUpload::StartUpload(std::int64_t bitrate_kbps, std::int64_t play_time_ms) {
  // An upload that could not be watched or stopped is never started.
  if (!binding_.IsBound() || !binding_.Entry().Complete()) return false;
  auto record = std::make_unique<KestavoUploadRecord>();
  if (!BuildUploadRecord(bitrate_kbps, play_time_ms, record.get())) {
    vs::LogError("upload", "a text of the second portal's upload record does not fit its field");
    return false;
  }
  // The record is freed when this method returns, so the library can use the pointer only during
  // the call.
  binding_.Entry().HttpFileUpload(record.get());
  // Means handed over, not uploaded; the outcome shows in GetUploadProgress and UploadStatus.
  return true;
}

int CKestavoUpload::GetUploadProgress() const {
  const auto& entry = binding_.Entry();
  if (!binding_.IsBound() || !entry.HttpConnectStatus || !entry.HttpSendedSize || !entry.HttpTotalSize)
    return kProgressConnectionLost;
  // Asked before the counters, so a failed upload is not reported as partly done.
  if (entry.HttpConnectStatus() != 0) return kProgressConnectionLost;
  const std::int64_t sent = entry.HttpSendedSize();
  const std::int64_t total = entry.HttpTotalSize();
  // No total yet is no progress, never a finished upload: the library counts
  // the last byte only once the portal has confirmed the upload.
  if (total < 1) return 0;
  if (sent >= total) return kProgressComplete;
  // Multiplying first keeps the fraction: 1 of 3 bytes gives 10000 / 3 = 3333, while 1 / 3 would
  // already be 0. As sent is below total here, the result stays below kProgressComplete.
  return static_cast<int>(sent * kProgressComplete / total);
}

int CKestavoUpload::UploadStatus() const {
  const auto& entry = binding_.Entry();
  // Without a library the answer must not be 0, which stands for an upload that runs or is
  // confirmed.
  return binding_.IsBound() && entry.HttpConnectStatus ? entry.HttpConnectStatus() : TRANSFER_STATUS_NO_PORTAL;
}

void CKestavoUpload::CancelUpload() {
  // Takes no lock, because CutLogin calls this while holding binding_mutex_, and a std::mutex
  // cannot be locked twice by one thread.
  if (binding_.IsBound() && binding_.Entry().HttpUploadCancle) binding_.Entry().HttpUploadCancle();
}

void CKestavoUpload::CutLogin() {
  // Waits for a Bind under way on the login's thread; if no library is bound afterwards, the
  // cancel does nothing.
  std::lock_guard<std::mutex> lock(binding_mutex_);
  CancelUpload();
}

int CKestavoUpload::ViewerLevelCode(const std::string& level_name) const {
  // With the built-in names, "우수시청자" is found at index 2 and gives 10002. A name that matches no
  // level gives 0, the code of the first level.
  for (std::size_t i = 0; i < ViewerLevelNames.size(); ++i)
    if (ViewerLevelNames[i] == level_name) return kViewerLevelCodes[i];
  return 0;
}

void CKestavoUpload::FillViewerLevels(std::vector<std::string>* names, int code) const {
  names->clear();
  for (std::size_t first = 0; first < kViewerLevelCodes.size(); ++first) {
    if (kViewerLevelCodes[first] != code) continue;
    // Code 10002 sits at index 2, so the names at 2 and 3 are given; code 0 gives all four. A code
    // outside the table leaves names empty.
    names->assign(ViewerLevelNames.begin() + static_cast<long>(first), ViewerLevelNames.end());
    return;
  }
}

void CKestavoUpload::SetViewerLevel(const std::string& level_name) {
  // The record holds texts only, so the code is kept as decimal digits, such as "10002".
  ViewerLevelText = std::to_string(ViewerLevelCode(level_name));
}
