/*
 * Talks to the portal over HTTP on the caller's thread and controls the thread that sends an
 * upload. A portal request builds an address or body, hands the reply to a parser and copies the
 * wanted text into the caller's buffer; login, list and target replies pass through portal_ on the
 * way. The request methods return 1 whatever happened, so the outcome is in the buffers. Sender
 * and callers meet in the atomic counters, in state_ with upload_reply_ under state_mutex_, and in
 * active_stream_ under stream_mutex_.
 */
#include "wex_http_file.h"

#include <string.h>

#include <initializer_list>
#include <limits>
#include <utility>

#include "base/utf.h"
#include "form_encoding.h"
#include "text_buffer.h"
#include "text_search.h"

using sendquay::CopyToBuffer;
using sendquay::FormEncode;
using sendquay::InputText;

namespace {

constexpr const char* kLogRule = "////////////////////////////////////////////";

// Indexed in step with record->field, so the order must match the field numbering. Each key after
// the first brings its own "&": values "clip" and "Hi" start the body as
// "Filename=clip&Subject=Hi".
constexpr const char* kPostKeys[SENDQUAY_FIELD_COUNT] = {
    "Filename=", "&Subject=",     "&TargetObjSeq=", "&Cat=",          "&tagKeywords=", "&Content=", "&ReadAuth=",
    "&PumYN=",   "&outerLink=",   "&adultViewYN=",  "&caSessionKey=", "&id=",          "&playTime="};

// Caps only the upper end: 3,000,000,000 comes back as 2,147,483,647, where a plain cast could
// turn negative.
int ClampToInt(std::int64_t value) {
  return value > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(value);
}

}  // namespace

// The settings parameter is moved from first, so limits_ and log_ read the member settings_; this
// relies on settings_ being declared before them.
CWexHttpFile::CWexHttpFile(sendquay::Settings settings)
    : settings_(std::move(settings)), limits_(sendquay::LimitsFrom(settings_)), log_(settings_.log_path) {
  // Each request here is given limits_, which is how one Fire() on cut_ reaches them all.
  limits_.timeouts.cancel = &cut_;
}

// The sender has to end before the file is closed, as it may still be reading from it.
CWexHttpFile::~CWexHttpFile() {
  StopSender();
  CloseFile();
}

int CWexHttpFile::Login(const char16_t* userid, const char16_t* passwd, char16_t* retcode, char16_t* errordesc) {
  std::string password = vs::Utf16ToUtf8(InputText(passwd));
  std::string encoded_password = FormEncode(password);
  // Both spellings are registered because encoding can change the text: "p&q" becomes "p%26q",
  // which a match on the plain form would miss.
  log_.AddSecret(password);
  log_.AddSecret(encoded_password);
  std::string address = sendquay::ServiceAddress(settings_.login_service, "/ZlLoginRequest/ZlLoginRequest.asp?") +
                        "userid=" + FormEncode(InputText(userid)) + "&passwd=" + encoded_password +
                        "&from=varnoth";
  std::u16string header, reply;
  sendquay::HttpsRequest(address, &header, &reply, limits_);
  sendquay::ParseReply(reply, portal_);
  // A bare "-1" reply is itself the failure code, so it is set by hand for the caller to see.
  if (reply == u"-1") portal_.login_code = u"-1";
  log_.AddSecret(vs::Utf16ToUtf8(portal_.login_value));
  CopyToBuffer(portal_.login_code, retcode, SENDQUAY_SHORT_TEXT);
  CopyToBuffer(portal_.login_value, errordesc, SENDQUAY_SHORT_TEXT);
  log_.WriteLog("%s", kLogRule);
  log_.WriteLog("retcode : %s", vs::Utf16ToUtf8(portal_.login_code).c_str());
  // The password served this exchange alone: no copy of it stays behind.
  log_.ForgetSecret(password);
  log_.ForgetSecret(encoded_password);
  // explicit_bzero is used because the compiler may drop an ordinary memset on strings about to be
  // destroyed.
  for (std::string* text : {&password, &encoded_password, &address}) ::explicit_bzero(text->data(), text->size());
  return 1;
}

std::string CWexHttpFile::MovieAddress(const std::string& path_and_query) const {
  return sendquay::ServiceAddress(settings_.movie_service, path_and_query);
}

// Returns nothing: the parsed upload address and progress id are left in portal_.
void CWexHttpFile::RequestUploadTarget() {
  std::u16string header, reply;
  sendquay::HttpRequest(false, sendquay::ServiceAddress(settings_.target_service, "/Q/uploadSMovieProgressId.asp?type=x"),
                        {}, &header, &reply, limits_);
  sendquay::ParseReply(reply, portal_);
}

int CWexHttpFile::Folder(const char16_t* userid, char16_t* list) {
  std::u16string header, reply;
  sendquay::HttpRequest(false,
                        MovieAddress("/common/movie/getMyQBBSInfo.asp?userid=" + FormEncode(InputText(userid)) +
                                     "&objid=QCOM03&type=Varnoth"),
                        {}, &header, &reply, limits_);
  sendquay::ParseReply(reply, portal_);
  CopyToBuffer(portal_.folder_list, list, SENDQUAY_LIST_TEXT);
  return 1;
}

int CWexHttpFile::Cat(char16_t* list) {
  std::u16string header, reply;
  sendquay::HttpRequest(false, MovieAddress("/common/movie/getMovieCategoryInfo.asp"), {}, &header, &reply, limits_);
  sendquay::ParseReply(reply, portal_);
  CopyToBuffer(portal_.category_list, list, SENDQUAY_LIST_TEXT);
  return 1;
}

int CWexHttpFile::UploadInfo(const UploadInfoFields* record, char16_t* result) {
  // Without a record nothing is posted and result stays as the caller left it.
  if (!record) return 1;
  std::u16string body;
  for (int i = 0; i < SENDQUAY_FIELD_COUNT; ++i) {
    auto value = sendquay::FieldText(record->field[i], SENDQUAY_FIELD_TEXT);
    post_pieces_[i] = vs::Utf8ToUtf16(std::string(kPostKeys[i]) + FormEncode(value));
    body += post_pieces_[i];
  }
  std::u16string header, reply;
  sendquay::HttpRequest(true, MovieAddress("/Service/Movie/QsMovieVarnothWrite.asp"), body, &header, &reply, limits_);
  std::u16string post_result;
  if (sendquay::FindResult(reply, post_result)) {
    CopyToBuffer(post_result, result, SENDQUAY_SHORT_TEXT);
    log_.WriteLog("upload retmsg : %s", vs::Utf16ToUtf8(post_result).c_str());
  }
  return 1;
}

// Returns 1 on a timeout or a reply without a result too, leaving both buffers untouched. filename
// is filled only when the result is "1".
int CWexHttpFile::UploadRet(char16_t* result, char16_t* filename) {
  // The sender's every step has a time limit (its reply one request's time);
  // this bound only keeps a caller from waiting on a sender that is still
  // sending when it asks.
  auto limit = std::chrono::milliseconds(settings_.connect_timeout_ms + settings_.request_timeout_ms + 5000);
  std::u16string reply;
  {
    std::unique_lock lock(state_mutex_);
    // The predicate is tested before sleeping, so an upload that already ended, or never started,
    // does not wait.
    if (!state_changed_.wait_for(lock, limit, [this] { return state_ != UPLOAD_STATE_RUNNING; })) return 1;
    // Copied under the lock so that the parsing below can run without holding it.
    reply = upload_reply_;
  }
  std::u16string upload_result;
  if (!sendquay::FindResult(reply, upload_result)) return 1;
  CopyToBuffer(upload_result, result, SENDQUAY_SHORT_TEXT);
  if (upload_result == u"1") {
    std::u16string name = sendquay::ValueAfter(reply, u"filename", 9, u"</filename");
    CopyToBuffer(name, filename, SENDQUAY_SHORT_TEXT);
    log_.WriteLog("upload filename : %s", vs::Utf16ToUtf8(name).c_str());
  }
  return 1;
}

int CWexHttpFile::TotalSize() { return ClampToInt(total_); }
int CWexHttpFile::SendedSize() { return ClampToInt(sent_); }
int CWexHttpFile::ConnectStatus() { return status_; }

int CWexHttpFile::UploadCancel() {
  RequestStop();
  log_.WriteLog("upload cancel\n");
  return 1;
}

void CWexHttpFile::RequestStop() {
  cancel_requested_ = true;
  {
    // state_ is atomic, yet the lock is still needed: without it the change could fall between
    // UploadRet's test and its sleep, and the wake-up would be lost.
    std::lock_guard lock(state_mutex_);
    state_ = UPLOAD_STATE_STOPPED;
  }
  state_changed_.notify_all();
  // Wakes a sender blocked on a stalled connection, so the stop is prompt.
  std::lock_guard lock(stream_mutex_);
  if (active_stream_) active_stream_->Abort();
}

// The request must come first, or the join would last as long as the rest of the upload.
void CWexHttpFile::StopSender() {
  RequestStop();
  JoinSender();
}

// Releases nothing; the sender and the file are dealt with in the destructor.
int CWexHttpFile::Close() { return 1; }

void CWexHttpFile::CutExchanges() {
  // A sender ends as on a cancel (its log says so), not as on a broken link.
  RequestStop();
  // RequestStop affects only the upload; this also ends portal requests running on other threads.
  // Neither call waits for the sender, which is joined later.
  cut_.Fire();
}
