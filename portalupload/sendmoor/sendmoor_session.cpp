/*
 * Carries a portal session over HTTPS: Login stores the service address, limits and session key
 * that the category request and the upload then use, so it has to come first. Login and Categories
 * block until their exchange ends, while an upload runs on in a StreamUpload that the counters,
 * Cancel and Result reach through a shared pointer copied under the mutex. That mutex covers the
 * upload, its refusal code and the cancel signal. The address, limits and key are used without it,
 * so a login must not overlap calls that read them.
 */
#include "sendmoor_session.h"

#include <compare>
#include <filesystem>
#include <optional>
#include <ratio>
#include <system_error>
#include <utility>
#include <vector>

#include "base/utf.h"
#include "portalupload/form_encoding.h"
#include "portalupload/multipart_form.h"
#include "portalupload/settings.h"

namespace sendmoor {

namespace {

// With no newline the whole text is the line and rest becomes empty. "1\r\nkey" gives "1" and
// leaves "key" in rest.
std::string FirstLine(const std::string& text, std::string* rest) {
  auto end = text.find('\n');
  std::string line = text.substr(0, end);
  if (rest) *rest = end == std::string::npos ? std::string() : text.substr(end + 1);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

bool NonEmptyFile(const std::string& path) {
  std::error_code error;
  // This overload reports a missing path through error instead of throwing; size is then the
  // largest value of its type, so the size test alone would pass.
  auto size = std::filesystem::file_size(path, error);
  return !error && size > 0;
}

}  // namespace

std::string SendmoorSession::Address(const std::string& path) const { return sendquay::ServiceAddress(service_, path); }

std::string SendmoorSession::Login(const std::string& id, const std::string& password) {
  {
    std::lock_guard lock(mutex_);
    cut_ = std::make_shared<vs::net::CancelSignal>();
  }
  sendquay::Settings settings;
  // Dropped before anything can fail, so a failed login leaves no earlier key behind. Upload needs
  // both values, while Categories still asks with an empty key.
  service_.clear();
  session_key_.clear();
  if (auto profile = sendquay::LoadSettingsFile("VISTREL_SENDMOOR_SETTINGS", "Sendmoor.ini")) {
    service_ = profile->GetString("portal", "service", "");
    sendquay::ReadNetworkSettings(*profile, settings);
  }
  limits_ = sendquay::LimitsFrom(settings);
  sendquay::ExchangeResult reply;
  // Encoding keeps a '&' in the password from ending the field: "pass word&1" goes out as
  // "pass+word%261".
  std::string form = "id=" + sendquay::FormEncode(id) + "&password=" + sendquay::FormEncode(password);
  if (service_.empty() || !sendquay::HttpsPost(Address("/login"), form, reply, ExchangeLimits()))
    return kLoginUnreachable;
  std::string rest;
  std::string status = FirstLine(reply.body, &rest);
  // Any other status goes back to the caller as it came and leaves the key empty, which makes
  // Upload refuse.
  if (status == "1") session_key_ = FirstLine(rest, nullptr);
  return status;
}

std::string SendmoorSession::Categories() {
  sendquay::ExchangeResult reply;
  if (service_.empty() ||
      !sendquay::HttpsExchange(Address("/categories?session=" + sendquay::FormEncode(session_key_)), reply,
                               ExchangeLimits()))
    return {};
  return reply.body;
}

void SendmoorSession::Upload(const UploadFields& fields) {
  if (auto running = Current(); running && running->Running()) return;  // one upload at a time
  std::shared_ptr<sendquay::StreamUpload> upload;
  if (!service_.empty() && !session_key_.empty() && NonEmptyFile(fields.file_path)) {
    sendquay::UploadForm form;
    form.address = Address("/upload");
    form.fields = {{"session", session_key_},
                   {"title", fields.title},
                   {"description", fields.description},
                   {"category", std::to_string(fields.category_index)},
                   {"tags", fields.tags},
                   {"private", fields.private_flag ? "1" : "0"}};
    form.file_field = "video";
    form.file_name = vs::Utf16ToUtf8(sendquay::FileBaseName(vs::Utf8ToUtf16(fields.file_path)));
    form.file_path = fields.file_path;
    form.content_type = "video/mp4";
    upload = std::make_shared<sendquay::StreamUpload>(limits_);
    // A failed start is treated like a failed check above: a null upload, hence kNotStarted below.
    if (!upload->Start(std::move(form))) upload.reset();
  }
  // Declared outside the locked block so that a last reference to the replaced upload is released
  // with the mutex free, and the counters never wait for its destructor.
  std::shared_ptr<sendquay::StreamUpload> previous;
  {
    std::lock_guard lock(mutex_);
    previous = std::exchange(upload_, upload);
    refused_ = upload ? 0 : kNotStarted;
  }
}

std::shared_ptr<sendquay::StreamUpload> SendmoorSession::Current() const {
  std::lock_guard lock(mutex_);
  return upload_;
}

std::int64_t SendmoorSession::Total() const {
  auto upload = Current();
  return upload ? upload->Total() : 0;
}

std::int64_t SendmoorSession::Sent() const {
  auto upload = Current();
  return upload ? upload->Sent() : 0;
}

int SendmoorSession::Status() const {
  std::lock_guard lock(mutex_);
  // Code and upload are read under one lock, so both come from the same Upload call.
  if (refused_ != 0) return refused_;
  return upload_ ? upload_->Status() : 0;
}

void SendmoorSession::Cancel() {
  std::shared_ptr<vs::net::CancelSignal> cut;
  {
    std::lock_guard lock(mutex_);
    cut = cut_;
  }
  // Fired after unlocking; the local copy keeps the signal alive even if a login replaces cut_
  // meanwhile.
  if (cut) cut->Fire();
  if (auto upload = Current()) upload->Cancel();
}

sendquay::NetworkLimits SendmoorSession::ExchangeLimits() const {
  sendquay::NetworkLimits limits = limits_;
  std::lock_guard lock(mutex_);
  // A raw pointer: cut_ must keep this signal for the whole exchange, and only Login replaces it.
  limits.timeouts.cancel = cut_.get();
  return limits;
}

int SendmoorSession::Result() {
  auto upload = Current();
  if (!upload) return 0;
  // The sender ends within one request's time of the last byte; a little more
  // covers a caller that asks before the last byte went out.
  auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(limits_.request_ms) +
               std::chrono::milliseconds(limits_.timeouts.io_ms);
  // With request_ms 4000 and io_ms 1500 the wait ends 5.5 s after the call at the latest. An
  // upload still sending by then also gives 0, and nothing here stops it.
  if (!upload->WaitUntil(limit) || upload->Cancelled()) return 0;
  return upload->ReplyCode();
}

}  // namespace sendmoor
