#include "stream_upload.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <system_error>
#include <type_traits>

#include "base/utf.h"
#include "multipart_form.h"

namespace sendquay {

namespace {

// Large enough to send as fast as common tools do, small enough that the sent
// count moves many times between two polls.
constexpr std::size_t kChunkBytes = 64 * 1024;

vs::net::Deadline WithinRequestTime(const NetworkLimits& limits) {
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.request_ms);
}

}  // namespace

StreamUpload::~StreamUpload() {
  Cancel();
  Wait();
  CloseFile();
}

bool StreamUpload::Start(UploadForm form) {
  Cancel();
  Wait();
  CloseFile();
  form_ = std::move(form);
  {
    // Cleared while the upload still counts as cancelled, so that no poll
    // takes the last reply for this upload's.
    std::lock_guard lock(mutex_);
    reply_code_ = 0;
    reply_confirmed_ = false;
  }
  cancelled_ = false;
  sent_ = 0;
  total_ = 0;
  status_ = 0;
  url_ = SplitUrl(form_.address);
  if ((url_.scheme != "HTTP" && url_.scheme != "HTTPS") || url_.host.empty()) {
    status_ = kUploadBadAddress;
    return false;
  }
  if (!url_.port_named) url_.port = url_.scheme == "HTTPS" ? 443 : 80;
  file_ = std::fopen(form_.file_path.c_str(), "rb");
  struct stat info {};
  if (!file_ || ::fstat(::fileno(file_), &info) != 0 || !S_ISREG(info.st_mode) || ::fseeko(file_, 0, SEEK_END) != 0) {
    CloseFile();
    status_ = kUploadFileFailure;
    return false;
  }
  const std::int64_t file_size = ::ftello(file_);
  ::fseeko(file_, 0, SEEK_SET);

  std::string parts;
  for (const auto& [name, value] : form_.fields)
    parts += PartText({vs::Utf8ToUtf16(name), vs::Utf8ToUtf16(value), HttpFormItem::kText}, {});
  parts += PartText({vs::Utf8ToUtf16(form_.file_field), vs::Utf8ToUtf16(form_.file_name), HttpFormItem::kFile},
                    form_.content_type);
  closing_ = ClosingDelimiter();
  const std::int64_t length = static_cast<std::int64_t>(parts.size() + closing_.size()) + file_size;
  std::string host = url_.host + (url_.port_named ? ":" + std::to_string(url_.port) : std::string());
  head_ = "POST " + (url_.path.empty() ? std::string("/") : url_.path) + " HTTP/1.0\r\n";
  head_ += ContentTypeHeader();
  head_ += "Content-Length: " + std::to_string(length) + "\r\n";
  head_ += "Host: " + host + "\r\n\r\n";
  head_ += parts;

  total_ = file_size;
  running_ = true;
  try {
    sender_ = std::thread([this] {
      Send();
      CloseFile();
      {
        std::lock_guard lock(mutex_);
        running_ = false;
      }
      ended_.notify_all();
    });
  } catch (const std::system_error&) {
    running_ = false;
    CloseFile();
    status_ = kUploadFileFailure;
    return false;
  }
  return true;
}

void StreamUpload::Cancel() {
  cancelled_ = true;
  std::lock_guard lock(mutex_);
  if (active_stream_) active_stream_->Abort();
}

bool StreamUpload::WaitUntil(std::chrono::steady_clock::time_point limit) {
  std::unique_lock lock(mutex_);
  return ended_.wait_until(lock, limit, [this] { return !running_; });
}

void StreamUpload::Wait() {
  if (sender_.joinable()) sender_.join();
}

int StreamUpload::ReplyCode() const {
  std::lock_guard lock(mutex_);
  return reply_code_;
}

bool StreamUpload::Confirmed() const {
  std::lock_guard lock(mutex_);
  return reply_confirmed_;
}

void StreamUpload::SetActiveStream(vs::net::ByteStream* stream) {
  std::lock_guard lock(mutex_);
  active_stream_ = stream;
  if (stream && cancelled_) stream->Abort();
}

void StreamUpload::CloseFile() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

// A failed send ends the upload with the socket error as its status, unless
// the failure is the cancel's own doing.
bool StreamUpload::SendOrFail(vs::net::ByteStream& stream, const void* data, std::size_t size) {
  int error = 0;
  if (stream.Send(data, size, &error)) return !cancelled_;
  if (!cancelled_) status_ = error != 0 ? error : vs::net::WSAENOTCONN;
  return false;
}

void StreamUpload::Send() {
  vs::net::SocketTimeouts timeouts = limits_.timeouts;
  // After the last byte a healthy but slow site stays silent while it still
  // reads what the connection holds: the reply may take the whole request
  // time, however much longer than one receive's limit that is. The file's
  // sends keep the shorter limit through a deadline each.
  timeouts.io_ms = std::max(timeouts.io_ms, limits_.request_ms);
  timeouts.deadline = WithinRequestTime(limits_);
  int error = 0;
  std::unique_ptr<vs::net::ByteStream> stream =
      url_.scheme == "HTTPS" ? vs::net::OpenTlsStream(url_.host, url_.port, timeouts, limits_.ca_file, &error)
                             : vs::net::OpenTcpStream(url_.host, url_.port, timeouts, &error);
  if (!stream) {
    if (!cancelled_) status_ = error != 0 ? error : vs::net::WSAENOTCONN;
    return;
  }
  SetActiveStream(stream.get());
  struct StreamRelease {
    StreamUpload* self;
    ~StreamRelease() { self->SetActiveStream(nullptr); }
  } release{this};

  if (!SendOrFail(*stream, head_.data(), head_.size())) return;
  std::vector<char> chunk(kChunkBytes);
  for (;;) {
    std::size_t count = std::fread(chunk.data(), 1, chunk.size(), file_);
    if (count == 0) {
      if (std::ferror(file_) || sent_ != total_) {
        status_ = kUploadFileFailure;  // what went out is not the file
        return;
      }
      break;
    }
    stream->SetDeadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(limits_.timeouts.io_ms));
    if (!SendOrFail(*stream, chunk.data(), count)) return;
    sent_ += static_cast<std::int64_t>(count);
  }
  stream->SetDeadline(WithinRequestTime(limits_));
  if (!SendOrFail(*stream, closing_.data(), closing_.size())) return;

  // Only a reply read whole says anything: a status line followed by a cut,
  // held or endless body, or by one that cannot be decoded, is no answer.
  std::string header, body;
  const ReplyRead head_read = ReadReplyHeader(*stream, limits_.max_header_bytes, header);
  const bool whole = head_read != ReplyRead::kFailed &&
                     ReadReplyBody(*stream, header, limits_.max_body_bytes, body) == ReplyRead::kComplete;
  const int code = whole ? ReplyStatusCode(header) : 0;
  if (head_read != ReplyRead::kComplete) body.clear();
  // Judged outside the lock: a large reply takes a while to read, and the
  // counters and Cancel must not wait for it.
  const bool confirmed = whole && CheckReply(code, body);
  std::lock_guard lock(mutex_);
  if (cancelled_) return;
  if (!whole) {
    status_ = kUploadNoReply;
    return;
  }
  reply_code_ = code;
  reply_confirmed_ = confirmed;
}

bool StreamUpload::CheckReply(int code, const std::string& body) const {
  if (!form_.confirms) return false;
  try {
    return form_.confirms(code, body);
  } catch (const std::exception&) {
    return false;  // a reply that cannot be read confirms nothing, and the sender thread must not throw
  }
}

}  // namespace sendquay
