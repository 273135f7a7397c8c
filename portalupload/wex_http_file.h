// The library's working object: logs the user in, fetches the folder and
// category lists, asks for an upload target, sends the file on a sender
// thread of its own with progress counters, and posts the video's record.
#pragma once
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "http_client.h"
#include "http_connect.h"
#include "multipart_form.h"
#include "net/cancel_signal.h"
#include "reply_parser.h"
#include "settings.h"
#include "upload_log.h"

inline constexpr std::int32_t UPLOAD_STATE_RUNNING = 100;
inline constexpr std::int32_t UPLOAD_STATE_STOPPED = 101;

// Connection status of an upload that ended for a reason of its own rather
// than a socket error: no usable upload address, an unreadable file, or a file
// that changed size while it was sent.
inline constexpr std::int32_t UPLOAD_STATUS_LOCAL_FAILURE = -1;

class CWexHttpFile : public CHttpConnect {
 public:
  explicit CWexHttpFile(sendquay::Settings settings);
  ~CWexHttpFile() override;  // stops the sender and waits for it
  CWexHttpFile(const CWexHttpFile&) = delete;
  CWexHttpFile& operator=(const CWexHttpFile&) = delete;

  int Login(const char16_t* userid, const char16_t* passwd, char16_t* retcode, char16_t* errordesc) override;
  int Upload(const char16_t* idValue, const char16_t* filePath) override;
  int UploadRet(char16_t* result, char16_t* filename) override;
  int Folder(const char16_t* userid, char16_t* list) override;
  int Cat(char16_t* list) override;
  int UploadInfo(const UploadInfoFields* record, char16_t* result) override;
  int TotalSize() override;
  int SendedSize() override;
  int ConnectStatus() override;
  int UploadCancel() override;
  int Close() override;

  // The library lets go of the object: what still runs on it (a login or a
  // list on the editor's login thread, the sender) ends at once, and any
  // later exchange fails without reaching the network. Any thread.
  void CutExchanges();

 private:
  // Portal requests, on the caller's thread.
  void RequestUploadTarget();
  std::string MovieAddress(const std::string& path_and_query) const;

  // Upload preparation and the sender.
  void AddFormItem(std::u16string_view name, std::u16string_view value, bool file);
  std::int64_t ComputeContentLength();
  void StartUploadThread();
  void JoinSender();
  void RequestStop();  // state 101 and a wake-up for a blocked sender
  void StopSender();   // RequestStop, then wait for the sender to end
  static void UploadThreadProc(CWexHttpFile* self);
  void SendMultipartPost();
  bool SendOrFail(vs::net::ByteStream& stream, const void* data, std::size_t size);
  void EndUpload();
  void CloseFile();
  void SetActiveStream(vs::net::ByteStream* stream);

  sendquay::Settings settings_;
  sendquay::NetworkLimits limits_;
  sendquay::UploadLog log_;
  sendquay::PortalFields portal_;  // login texts, upload address, progress id, lists

  // Written by the sender before it publishes state 101, under state_mutex_.
  std::u16string upload_reply_;

  std::u16string file_path_;
  std::FILE* file_ = nullptr;
  std::string upload_address_with_query_;
  std::string content_type_header_;
  std::vector<std::string> part_texts_;  // the form items' parts as sent
  bool prepared_ = false;
  std::int64_t content_length_ = 0;
  std::int64_t file_size_ = 0;
  std::vector<sendquay::HttpFormItem> form_items_;
  std::u16string id_value_;
  std::u16string file_base_name_;
  std::array<std::u16string, SENDQUAY_FIELD_COUNT> post_pieces_;

  std::atomic<std::int32_t> state_{0};
  std::atomic<std::int64_t> sent_{0};
  std::atomic<std::int64_t> total_{0};
  std::atomic<std::int32_t> status_{0};
  std::atomic<std::int32_t> last_error_{0};
  std::atomic<bool> cancel_requested_{false};

  std::thread sender_;
  std::mutex state_mutex_;
  std::condition_variable state_changed_;
  std::mutex stream_mutex_;
  vs::net::ByteStream* active_stream_ = nullptr;
  // Watched by every connection of the object (limits_.timeouts.cancel).
  vs::net::CancelSignal cut_;
};
