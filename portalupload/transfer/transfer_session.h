// The library's working object: the portal's address and network limits from
// Transfer.ini (or the file VISTREL_TRANSFER_SETTINGS names), the login and
// category requests on the caller's thread, and the upload on a sender
// thread of its own. Passwords are never written anywhere.
//
//   [portal]   address=https://host[:port]   (TLS only; no host is built in)
//   [network]  connect_timeout_ms  receive_timeout_ms  request_timeout_ms  ca_file
#pragma once
#include <atomic>
#include <string>

#include "net/cancel_signal.h"
#include "portalupload/http_client.h"
#include "portalupload/stream_upload.h"
#include "portalupload/transfer.h"

namespace transfer {

// The whole-number member "Return" of a reply that is one flat JSON object;
// false for any other reply.
bool ReturnCode(const std::string& reply, long* code);
// The portal's confirmation of an upload: a 2xx status and {"Return":0}.
bool PortalConfirms(int status, const std::string& body);

class TransferSession {
 public:
  // confirms reads the portal's reply to an upload, once per reply.
  explicit TransferSession(sendquay::ReplyCheck confirms = PortalConfirms);

  void Connect(const char* id, const char* password, char* reply);
  void Categories(const char* id, char* reply);
  void StartUpload(const KestavoUploadRecord& record);
  // Any thread: stops the upload, and a login or category request under way
  // on this session returns at once, failed, as does any it makes later
  // (the next login has a session of its own). A later upload still runs.
  void Cancel();

  int TotalSize() const;
  int SentSize() const;
  int Status() const;

 private:
  std::string Address(const char* path) const;
  int Scale() const;       // right shift that brings the total within an int
  bool Confirmed() const;  // ended with the portal's {"Return":0}

  std::string portal_;
  sendquay::NetworkLimits limits_;
  // The login's and the categories' limits: limits_ watching cut_.
  sendquay::NetworkLimits exchange_limits_;
  vs::net::CancelSignal cut_;
  sendquay::ReplyCheck confirms_;
  sendquay::StreamUpload upload_;
  // Written by StartUpload; read by the counters, which may be polled from
  // another thread.
  std::atomic<bool> started_{false};
  std::atomic<int> refused_start_{0};  // the status of an upload refused before it started
};

}  // namespace transfer
