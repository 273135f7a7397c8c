/*
 * Carries the library's calls to the portal over HTTPS. Login and category requests block the
 * caller's thread and copy the reply into its buffer, while an upload is handed to a StreamUpload
 * that runs on by itself. The counters are worked out on each call from that object's state and
 * from refused_start_, which overrides it. Each request gets its address from Address(), which
 * yields nothing unless the settings name an https portal.
 */
#include "transfer_session.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <sys/stat.h>

#include "base/flat_json.h"
#include "portalupload/ansi_text.h"
#include "portalupload/form_encoding.h"
#include "portalupload/settings.h"

namespace transfer {

using sendquay::BoundedText;
using sendquay::CopyOut;

namespace {

constexpr const char* kUnreachable = "{\"Return\":-10}";
constexpr const char* kNoCategories = "ERROR";

// The record's field names on the wire, in record order (the file path is
// read, never sent).
constexpr const char* kFieldNames[TRANSFER_FIELD_COUNT - 1] = {
    "seed", "vod_server", "title",        "description", "category_first", "category_second", "bitrate",
    "size", "play_time",  "viewer_level", "scrap",       "adult",          "file_name"};

// Hands back two results: the limits by value and the address through portal. Without a settings
// file the address is left as it was, which is empty for a new session.
sendquay::Settings ReadSettings(std::string* portal) {
  sendquay::Settings settings;
  if (auto profile = sendquay::LoadSettingsFile("VISTREL_TRANSFER_SETTINGS", "Transfer.ini")) {
    *portal = profile->GetString("portal", "address", "");
    sendquay::ReadNetworkSettings(*profile, settings);
  }
  return settings;
}

}  // namespace

bool ReturnCode(const std::string& reply, long* code) {
  auto object = vs::FlatJsonObject::Parse(reply);
  return object && object->Integer("Return", code);
}

bool PortalConfirms(int status, const std::string& body) {
  long code = -1;
  // Both halves must hold: {"Return":0} with status 200 confirms, the same body with status 500
  // does not.
  return status >= 200 && status < 300 && ReturnCode(body, &code) && code == 0;
}

// The initializers rely on the order of declaration in the class. ReadSettings writes into portal_
// while limits_ is being built, so portal_ must be declared before limits_. The cancel signal goes
// into exchange_limits_ alone; upload_ is built from limits_ and is stopped by its own Cancel.
TransferSession::TransferSession(sendquay::ReplyCheck confirms)
    : limits_(sendquay::LimitsFrom(ReadSettings(&portal_))),
      exchange_limits_(limits_),
      confirms_(std::move(confirms)),
      upload_(limits_) {
  exchange_limits_.timeouts.cancel = &cut_;
}

void TransferSession::Cancel() {
  upload_.Cancel();
  cut_.Fire();
}

std::string TransferSession::Address(const char* path) const {
  if (sendquay::SplitUrl(portal_).scheme != "HTTPS") return {};  // a password never goes out in the clear
  return sendquay::ServiceAddress(portal_, path);
}

void TransferSession::Connect(const char* id, const char* password, char* reply) {
  std::string address = Address("login");
  sendquay::ExchangeResult result;
  std::string body = "id=" + sendquay::FormEncode(BoundedText(id, TRANSFER_LOGIN_TEXT)) +
                     "&password=" + sendquay::FormEncode(BoundedText(password, TRANSFER_LOGIN_TEXT));
  const bool answered = !address.empty() && sendquay::HttpsPost(address, body, result, exchange_limits_);
  ::explicit_bzero(body.data(), body.size());  // the password lives no longer than the request
  if (!answered) {
    // A failed request that left "-1" as its body, or a missing address, is reported as an
    // unreachable portal. Other failures give an empty reply.
    CopyOut(result.body == "-1" || address.empty() ? kUnreachable : "", reply, TRANSFER_REPLY_TEXT);
    return;
  }
  CopyOut(result.body, reply, TRANSFER_REPLY_TEXT);
}

void TransferSession::Categories(const char* id, char* reply) {
  std::string address = Address("categories");
  sendquay::ExchangeResult result;
  std::string body = "id=" + sendquay::FormEncode(BoundedText(id, TRANSFER_LOGIN_TEXT));
  // Unlike the login, the caller gets one text for no address, a failed request and an empty reply
  // alike.
  if (address.empty() || !sendquay::HttpsPost(address, body, result, exchange_limits_) || result.body.empty()) {
    CopyOut(kNoCategories, reply, TRANSFER_REPLY_TEXT);
    return;
  }
  CopyOut(result.body, reply, TRANSFER_REPLY_TEXT);
}

void TransferSession::StartUpload(const KestavoUploadRecord& record) {
  sendquay::UploadForm form;
  form.address = Address("upload");
  // The index serves both the record and kFieldNames, so their orders must match: 6 is
  // TRANSFER_BITRATE and "bitrate". The loop ends before TRANSFER_FILE_PATH, which has to stay
  // last.
  for (int i = 0; i < TRANSFER_FIELD_COUNT - 1; ++i)
    form.fields.emplace_back(kFieldNames[i], BoundedText(record.field[i], TRANSFER_FIELD_TEXT));
  form.file_field = "file";
  form.file_name = BoundedText(record.field[TRANSFER_FILE_NAME], TRANSFER_FIELD_TEXT);
  form.file_path = BoundedText(record.field[TRANSFER_FILE_PATH], TRANSFER_FIELD_TEXT);
  form.content_type = "video/mp4";
  // Copied, not moved, because the next upload needs it again.
  form.confirms = confirms_;
  started_ = true;
  // A refusal left from an earlier call would otherwise hide this upload's counters.
  refused_start_ = 0;
  // An empty file is no video: it is refused before anything goes out.
  struct stat info {};
  if (::stat(form.file_path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0) {
    // An earlier upload may still be running. It is stopped and waited for, so that none goes on
    // behind the refused status.
    upload_.Cancel();
    upload_.Wait();
    refused_start_ = TRANSFER_STATUS_FILE;
    return;
  }
  upload_.Start(std::move(form));
}

// A total of 3221225472 bytes exceeds INT_MAX (2147483647), so the shift is 1 and the caller sees
// 1610612736. Totals that fit give 0.
int TransferSession::Scale() const {
  int shift = 0;
  while ((upload_.Total() >> shift) > INT_MAX) ++shift;
  return shift;
}

int TransferSession::TotalSize() const {
  return refused_start_ != 0 ? 0 : static_cast<int>(upload_.Total() >> Scale());
}

bool TransferSession::Confirmed() const {
  if (upload_.Running() || upload_.Status() != 0 || upload_.Cancelled() || refused_start_ != 0) return false;
  return upload_.Confirmed();
}

int TransferSession::SentSize() const {
  if (refused_start_ != 0) return 0;
  const std::int64_t total = upload_.Total();
  std::int64_t sent = upload_.Sent();
  // Until the portal confirms, the count stays short of the total.
  if (sent >= total && !Confirmed()) sent = total > 0 ? total - 1 : 0;
  return static_cast<int>(sent >> Scale());
}

int TransferSession::Status() const {
  // Checked first because upload_ still holds the state of the upload before the refused one.
  if (refused_start_ != 0) return refused_start_;
  switch (int status = upload_.Status()) {
    case 0: break;
    case sendquay::kUploadBadAddress: return TRANSFER_STATUS_NO_PORTAL;
    case sendquay::kUploadNoReply: return TRANSFER_STATUS_NO_REPLY;
    case sendquay::kUploadFileFailure: return TRANSFER_STATUS_FILE;
    default: return status;
  }
  // Refusal is found by elimination: the upload was started, has ended without an error, was not
  // cancelled and was not confirmed. A cancelled upload therefore reports 0.
  if (!started_ || upload_.Running() || upload_.Cancelled() || Confirmed()) return 0;
  return TRANSFER_STATUS_REFUSED;
}

}  // namespace transfer
