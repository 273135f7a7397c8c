// The upload: preparation on the caller's thread, then one attempt on the
// sender thread that posts the multipart form in chunks, raising the
// sent count after each, and stores the server's reply for UploadRet.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "base/utf.h"
#include "content_type.h"
#include "text_buffer.h"
#include "upload_hosts.h"
#include "wex_http_file.h"

using sendquay::HttpFormItem;

namespace {

// The sent count moves after every chunk. Chunks of 64 KiB still move it many
// times per 100 ms poll on any real link, with few enough system calls per
// byte to send as fast as common tools do (4 KiB chunks took twice curl's
// time on loopback).
constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr const char* kLogRuleTwice = "////////////////////////////////////////////\n\n";

// The socket errors after which the platform's sender gave up at once.
bool IsFatalSocketError(int code) {
  return code == vs::net::WSAECONNABORTED || code == vs::net::WSAECONNRESET || code == vs::net::WSAENOTCONN ||
         code == vs::net::WSAEHOSTUNREACH;
}

std::u16string Truncated(std::u16string_view text) {
  return std::u16string(text.substr(0, std::min(text.size(), sendquay::kFormTextUnits - 1)));
}

}  // namespace

int CWexHttpFile::Upload(const char16_t* idValue, const char16_t* filePath) {
  if (state_ == UPLOAD_STATE_RUNNING) return 1;  // one upload at a time
  JoinSender();
  RequestUploadTarget();
  file_path_ = sendquay::InputText(filePath);
  id_value_ = sendquay::InputText(idValue);
  form_items_.clear();
  AddFormItem(u"id", id_value_, false);
  file_base_name_ = sendquay::FileBaseName(file_path_);
  AddFormItem(u"InputFile", file_base_name_, true);
  prepared_ = true;
  sent_ = 0;
  status_ = 0;
  total_ = 0;
  last_error_ = 0;
  cancel_requested_ = false;
  upload_reply_.clear();  // a result call never sees an earlier upload's reply
  content_length_ = ComputeContentLength();
  // Built here rather than on the sender, so that the sender never reads the
  // portal texts that later requests on this thread may change.
  upload_address_with_query_ = vs::Utf16ToUtf8(portal_.upload_address) + "?progressid=" +
                               vs::Utf16ToUtf8(portal_.progress_id) + "&type=x";
  content_type_header_ = sendquay::ContentTypeHeader();
  StartUploadThread();
  return 1;
}

void CWexHttpFile::AddFormItem(std::u16string_view name, std::u16string_view value, bool file) {
  form_items_.push_back({Truncated(name), Truncated(value), file ? HttpFormItem::kFile : HttpFormItem::kText});
}

std::int64_t CWexHttpFile::ComputeContentLength() {
  CloseFile();
  part_texts_.clear();
  std::int64_t length = 0;
  for (const auto& item : form_items_) {
    std::string content_type;
    if (item.kind == HttpFormItem::kFile)
      content_type = sendquay::GetContentTypeForFile(vs::Utf16ToUtf8(item.value), settings_.content_types);
    part_texts_.push_back(sendquay::PartText(item, content_type));
    length += static_cast<std::int64_t>(part_texts_.back().size());
    if (item.kind != HttpFormItem::kFile) continue;
    // Read-only: an upload never needs to write the user's file.
    file_ = std::fopen(vs::Utf16ToUtf8(file_path_).c_str(), "rb");
    if (!file_ || ::fseeko(file_, 0, SEEK_END) != 0) {
      CloseFile();
      return 0;
    }
    file_size_ = ::ftello(file_);
    ::fseeko(file_, 0, SEEK_SET);
    total_ = file_size_;
    length += file_size_ + static_cast<std::int64_t>(sendquay::ClosingDelimiter().size());
  }
  return length;
}

void CWexHttpFile::StartUploadThread() {
  if (state_ == UPLOAD_STATE_RUNNING) return;
  state_ = UPLOAD_STATE_RUNNING;
  try {
    sender_ = std::thread(&CWexHttpFile::UploadThreadProc, this);
  } catch (const std::system_error&) {
    log_.WriteLog("upload cannot start: no sender thread\n");
    CloseFile();
    status_ = UPLOAD_STATUS_LOCAL_FAILURE;
    EndUpload();
  }
}

void CWexHttpFile::JoinSender() {
  if (sender_.joinable()) sender_.join();
}

void CWexHttpFile::UploadThreadProc(CWexHttpFile* self) {
  // Below the user-interface thread, as the editor expects of a background send.
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 1);
  if (self->state_ == UPLOAD_STATE_RUNNING) self->SendMultipartPost();
  self->CloseFile();
  self->EndUpload();
}

void CWexHttpFile::EndUpload() {
  {
    std::lock_guard lock(state_mutex_);
    state_ = UPLOAD_STATE_STOPPED;
  }
  state_changed_.notify_all();
}

void CWexHttpFile::CloseFile() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void CWexHttpFile::SetActiveStream(vs::net::ByteStream* stream) {
  std::lock_guard lock(stream_mutex_);
  active_stream_ = stream;
  if (stream && cancel_requested_) stream->Abort();
}

// A failed send ends the upload with the socket error as its status, unless
// the failure is the cancel's own doing.
bool CWexHttpFile::SendOrFail(vs::net::ByteStream& stream, const void* data, std::size_t size) {
  int error = 0;
  if (stream.Send(data, size, &error)) return true;
  if (cancel_requested_) {
    log_.WriteLog("user cancel");
    return false;
  }
  last_error_ = error;
  log_.WriteLog("dwErrCode = %d\n", error);
  log_.WriteLog("internet connect failed ( file send ): dwErrCode = %d( line: 427 )\n", error);
  status_ = error;
  return false;
}

void CWexHttpFile::SendMultipartPost() {
  log_.WriteLog("HTTP header send start!");
  sendquay::UrlParts url = sendquay::SplitUrl(upload_address_with_query_);
  if (url.scheme != "HTTP" || url.host.empty() || !prepared_ || content_length_ == 0 || !file_) {
    log_.WriteLog("upload cannot start: %s\n", !file_ ? "the file cannot be read" : "no upload address");
    status_ = UPLOAD_STATUS_LOCAL_FAILURE;
    return;
  }
  // The target reply came in the clear: its address is used only when the
  // settings name that host for the portal, so the file and the user's id
  // never go anywhere else.
  if (!sendquay::IsPortalUploadAddress(settings_, url)) {
    log_.WriteLog("upload refused: %s:%d is not one of the portal's hosts\n", url.host.c_str(), url.port);
    status_ = UPLOAD_STATUS_LOCAL_FAILURE;
    return;
  }

  int error = 0;
  // Connecting and the form's head go out within one request's time; the
  // file then takes as long as it takes (each send bounded by its own time
  // limit); the reply again has one request's time from the last byte sent.
  auto within_request_time = [this] {
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(limits_.request_ms);
  };
  vs::net::SocketTimeouts timeouts = limits_.timeouts;
  timeouts.deadline = within_request_time();
  auto stream = vs::net::OpenTcpStream(url.host, url.port, timeouts, &error);
  if (!stream) {
    last_error_ = error;
    log_.WriteLog("dwErrCode = %d\n", error);
    if (IsFatalSocketError(error)) {
      log_.WriteLog("internet connect failed ( upload header ): dwErrCode = %d( line: 349 )", error);
      log_.WriteLog("%s", kLogRuleTwice);
      status_ = error;
    } else {
      // Refused, unreachable or unknown host: the upload ends as not connected.
      last_error_ = vs::net::WSAENOTCONN;
      log_.WriteLog("dwErrCode = %d\n", vs::net::WSAENOTCONN);
      log_.WriteLog("internet connect failed ( file send ): dwErrCode = %d( line: 427 )\n", vs::net::WSAENOTCONN);
      status_ = vs::net::WSAENOTCONN;
    }
    return;
  }
  SetActiveStream(stream.get());
  struct StreamRelease {
    CWexHttpFile* self;
    ~StreamRelease() { self->SetActiveStream(nullptr); }
  } release{this};

  std::string head = "POST " + (url.path.empty() ? std::string("/") : url.path) + " HTTP/1.0\r\n";
  head += content_type_header_;
  head += "Accept: *//*\r\n";
  head += "Accept-Language: en-us\r\n";
  head += "Accept-Encoding: gzip, deflate\r\n";
  head += "User-Agent: Mozilla/4.0\r\n";
  head += "Content-Length: " + std::to_string(content_length_) + "\r\n";
  head += "Host: " + url.host + "\r\n";
  head += "Connection: Keep-Alive\r\n";
  head += "Cache-Control: no-cache\r\n\r\n";
  for (const auto& part : part_texts_) head += part;
  if (!SendOrFail(*stream, head.data(), head.size())) return;
  stream->SetDeadline(vs::net::kNoDeadline);
  form_items_.clear();
  log_.WriteLog("HTTP file send start!");

  // A cancel that came before the file part ends the upload here, without
  // the closing delimiter, so the server never takes it for a whole upload.
  if (state_ != UPLOAD_STATE_RUNNING) {
    log_.WriteLog("user cancel");
    return;
  }
  std::vector<char> chunk(kChunkBytes);
  for (;;) {
    std::size_t count = std::fread(chunk.data(), 1, chunk.size(), file_);
    if (count == 0) {
      if (std::ferror(file_) || sent_ != file_size_) {
        // The file changed or failed under us: what went out is not the file.
        log_.WriteLog("file read failed after %lld bytes\n", static_cast<long long>(sent_.load()));
        status_ = UPLOAD_STATUS_LOCAL_FAILURE;
        return;
      }
      log_.WriteLog("finished \n");
      break;
    }
    if (!SendOrFail(*stream, chunk.data(), count)) return;
    sent_ += static_cast<std::int64_t>(count);
    if (state_ == UPLOAD_STATE_STOPPED) {
      log_.WriteLog("user cancel");
      return;
    }
  }

  log_.WriteLog("Sended Total Size = %lld\n", static_cast<long long>(sent_.load()));
  std::string closing = sendquay::ClosingDelimiter();
  stream->SetDeadline(within_request_time());
  if (!SendOrFail(*stream, closing.data(), closing.size())) return;
  CloseFile();

  std::string header, body;
  if (sendquay::ReadReplyHeader(*stream, limits_.max_header_bytes, header) != sendquay::ReplyRead::kComplete ||
      sendquay::ReadReplyBody(*stream, header, limits_.max_body_bytes, body) != sendquay::ReplyRead::kComplete) {
    log_.WriteLog("server reply missing or refused\n");
    return;
  }
  log_.WriteLog("server message success\n");
  {
    // A cancel that raced with the read wins: its result call saw no reply.
    std::lock_guard lock(state_mutex_);
    if (cancel_requested_) return;
    upload_reply_ = vs::Utf8ToUtf16(body);
  }
  log_.WriteLog("Upload file ok");
  log_.WriteLog("%s", kLogRuleTwice);
}
