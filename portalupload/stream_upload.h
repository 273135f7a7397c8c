// One multipart upload on a thread of its own, for the upload libraries whose
// callers start an upload and then poll counters: text fields and one file
// part posted to an http:// or https:// address (TLS checked against the
// system store and ca_file). Connecting and the form's head must go out, and
// the reply must arrive after the last byte, each within request_ms (a site
// still reading may say nothing for that long); every single send of the
// file within io_ms. Cancel ends the upload without the
// closing delimiter, so the server never takes it for a whole upload.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "http_client.h"
#include "net/byte_stream.h"

namespace sendquay {

// Whether a reply read whole, its status code and body, confirms the upload.
using ReplyCheck = std::function<bool(int status, const std::string& body)>;

struct UploadForm {
  std::string address;                                      // scheme, host[:port] and path
  std::vector<std::pair<std::string, std::string>> fields;  // UTF-8 names and values, in order
  std::string file_field;                                   // name of the file part
  std::string file_name;                                    // its filename parameter (escaped when sent)
  std::string file_path;                                    // read-only, from the start
  std::string content_type = "application/octet-stream";
  // Run once, on the sender thread before the upload ends: counters polled
  // many times a second read its answer, never the reply, however large.
  // Without one no reply confirms the upload.
  ReplyCheck confirms;
};

// Status of an upload: 0 while sound and after a whole reply; a WinSock error
// number after a failed connection or send; or one of these.
inline constexpr int kUploadFileFailure = -1;  // unreadable file, or it changed while sent
inline constexpr int kUploadNoReply = -2;      // no reply read whole in time after the last byte
inline constexpr int kUploadBadAddress = -3;   // not an http:// or https:// address

class StreamUpload {
 public:
  explicit StreamUpload(NetworkLimits limits) : limits_(std::move(limits)) {}
  ~StreamUpload();  // cancels and waits for the sender
  StreamUpload(const StreamUpload&) = delete;
  StreamUpload& operator=(const StreamUpload&) = delete;

  // Opens the file, sets the total and starts the sender; false (with the
  // status set) when the file cannot be read or the address is not usable.
  // An upload still running is cancelled and waited for first.
  bool Start(UploadForm form);
  // Callable from any thread: a blocked send or receive returns at once.
  void Cancel();
  void Wait();
  // Waits at most until limit for the sender to end; true when it has.
  bool WaitUntil(std::chrono::steady_clock::time_point limit);

  bool Running() const { return running_; }
  bool Cancelled() const { return cancelled_; }
  std::int64_t Sent() const { return sent_; }    // bytes of the file sent
  std::int64_t Total() const { return total_; }  // the file's size
  int Status() const { return status_; }
  // After the sender ended: the status code of a reply read whole (0 when
  // none was).
  int ReplyCode() const;
  // After the sender ended: whether the form's check accepted that reply.
  bool Confirmed() const;

 private:
  void Send();
  bool SendOrFail(vs::net::ByteStream& stream, const void* data, std::size_t size);
  void SetActiveStream(vs::net::ByteStream* stream);
  void CloseFile();
  bool CheckReply(int code, const std::string& body) const;

  NetworkLimits limits_;
  UploadForm form_;
  UrlParts url_;
  std::FILE* file_ = nullptr;
  std::string head_;     // request head and every part before the file's bytes
  std::string closing_;  // after the file's bytes
  std::thread sender_;

  std::atomic<bool> running_{false};
  std::atomic<bool> cancelled_{false};
  std::atomic<std::int64_t> sent_{0};
  std::atomic<std::int64_t> total_{0};
  std::atomic<int> status_{0};

  mutable std::mutex mutex_;  // the reply, the active stream and the sender's end
  std::condition_variable ended_;
  int reply_code_ = 0;
  bool reply_confirmed_ = false;
  vs::net::ByteStream* active_stream_ = nullptr;
};

}  // namespace sendquay
