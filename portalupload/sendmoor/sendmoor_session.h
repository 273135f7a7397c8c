// The library's working object: logs in to the portal named in its settings,
// fetches the category list and runs one upload at a time. Its requests (ours
// to choose; the tests' loopback site answers them):
//   POST <service>/login              form id=..&password=..; reply: the
//                                     status on its first line, a session key
//                                     on the second
//   GET  <service>/categories?session=  reply: the list as the editor reads it
//   POST <service>/upload             multipart session, title, description,
//                                     category, tags, private, then the file as
//                                     "video"; the reply's HTTP status is the
//                                     upload's result
// Settings: the file VISTREL_SENDMOOR_SETTINGS names, else Sendmoor.ini
// beside the library:
//   [portal]   service=https://host[:port]/base  (TLS only; no host built in)
//   [network]  connect_timeout_ms  receive_timeout_ms  request_timeout_ms  ca_file
// Passwords are never written anywhere.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "net/cancel_signal.h"
#include "portalupload/http_client.h"
#include "portalupload/stream_upload.h"

namespace sendmoor {

// The login status the library writes itself when the portal gave no answer.
inline constexpr const char* kLoginUnreachable = "-99";
// The status of an upload refused before it started (no login, no service,
// an empty or unreadable file, a path cut by its buffer).
inline constexpr int kNotStarted = -1;

struct UploadFields {
  std::string title;
  std::string description;
  int category_index = -1;
  std::string tags;
  int private_flag = 0;
  std::string file_path;  // empty: refused
};

class SendmoorSession {
 public:
  // Reads the settings afresh. The login status as text.
  std::string Login(const std::string& id, const std::string& password);
  // The portal's list as it came; empty on any failure.
  std::string Categories();
  // Starts an upload unless one runs; a refusal shows in Status().
  void Upload(const UploadFields& fields);
  std::int64_t Total() const;
  std::int64_t Sent() const;
  int Status() const;
  // Any thread: stops the upload, and the login or category request under
  // way returns at once, failed, as does any later one of the same login (the
  // next login is not cut). A later upload still runs.
  void Cancel();
  // The upload's HTTP status once the portal answered, waiting for it within
  // the request time limit; 0 when no answer came or no upload ran.
  int Result();

 private:
  std::string Address(const std::string& path) const;
  std::shared_ptr<sendquay::StreamUpload> Current() const;
  // limits_ watching the current login's cut.
  sendquay::NetworkLimits ExchangeLimits() const;

  std::string service_;
  sendquay::NetworkLimits limits_;
  std::string session_key_;
  // The running or last upload; the counters and the cancel may come from
  // another thread than the one that replaces it.
  mutable std::mutex mutex_;
  std::shared_ptr<sendquay::StreamUpload> upload_;
  int refused_ = 0;
  // The current login's cut: made as the login begins, so that a cancel from
  // then on reaches its exchanges; shared, as a cancel on another thread may
  // still fire the one the next login replaces.
  std::shared_ptr<vs::net::CancelSignal> cut_;
};

}  // namespace sendmoor
