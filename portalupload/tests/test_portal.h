// A loopback stand-in for the first portal: plain HTTP services on one port
// and the TLS login service on another, both on 127.0.0.1 with free ports.
// It answers every exchange the upload library makes, can be scripted to fail
// in the ways a real server fails, and records what it received.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace sendquay_test {

enum class Fault {
  kNone,
  kCloseMidReply,   // declares the body's length, sends half of it, closes
  kNeverAnswer,     // reads the request and then stays silent
  kGarbage,         // answers with bytes that are not HTTP
  kOversize,        // a 2 MiB body without a declared length
  kServerError,     // status 500 with the route's usual body
  kResetMidUpload,  // resets the connection after fault_bytes of the body
  kDrip,            // sends the reply one byte at a time, fault_bytes milliseconds apart
  kStallMidUpload,  // stops reading after fault_bytes of the body and stays silent
  kLateAnswer,      // reads the whole request, answers fault_bytes milliseconds later
  // The route's body is the whole reply as sent, status line and header
  // included; after it the connection is:
  kRawThenClose,    // closed
  kRawThenReset,    // reset, 200 ms later
  kRawThenHold,     // held open and silent
  kRawThenEndless,  // fed bytes without end until the client goes
};

// How the reply's body goes out, with its Content-Encoding.
enum class Encoding {
  kIdentity,
  kGzip,
  kGzipTwoMembers,  // the body in two gzip members, one after the other
  kDeflate,         // zlib-wrapped, as the standard says
  kRawDeflate,      // "deflate" without the wrapper, as some servers send it
  kDamagedGzip,     // gzip with bytes in the middle of the stream changed
  kTruncatedGzip,   // gzip cut short (its declared length fits what is sent)
  kBrotliLabel,     // the identity body labelled "br", an encoding not offered
};

struct Route {
  int status = 200;
  std::string body;
  Fault fault = Fault::kNone;
  std::size_t fault_bytes = 0;
  Encoding encoding = Encoding::kIdentity;
};

struct RecordedRequest {
  std::string head;  // request line and header lines as received, blank line included
  std::string body;  // empty when bodies are not kept
  std::size_t body_size = 0;
  std::size_t declared_length = 0;
  bool complete = false;  // the whole declared body arrived
  bool tls = false;

  std::string RequestLine() const;
  std::string Target() const;  // path and query
  std::string Path() const;
  std::string Query() const;
  // Header lines after the request line, without their CR LF.
  std::vector<std::string> HeaderLines() const;
};

class TestPortal {
 public:
  explicit TestPortal(const std::string& folder);  // holds the TLS certificate files
  ~TestPortal();
  TestPortal(const TestPortal&) = delete;
  TestPortal& operator=(const TestPortal&) = delete;

  int port() const { return port_; }
  int tls_port() const { return tls_port_; }
  const std::string& ca_file() const { return ca_file_; }

  // The replies of a working portal; the upload target points back here.
  void UseDefaultRoutes();
  void SetRoute(const std::string& path, Route route);
  // Sleeps this long after every 64 KiB read from a request body.
  void SetReadPause(std::chrono::microseconds pause) { read_pause_us_ = pause.count(); }
  void SetKeepBodies(bool keep) { keep_bodies_ = keep; }

  std::vector<RecordedRequest> Requests() const;
  std::size_t CountRequests(const std::string& path) const;
  // Waits until a request for path has been recorded completely or not.
  std::optional<RecordedRequest> WaitForRequest(const std::string& path, std::chrono::milliseconds timeout) const;

  void Stop();

 private:
  struct Listener;
  void AcceptLoop(int listen_fd, bool tls);
  void Serve(int fd, bool tls);
  void Exchange(int fd, void* tls_session, bool tls);  // reads one request, answers it

  std::string ca_file_;
  std::string key_file_;
  void* tls_context_ = nullptr;
  int port_ = 0;
  int tls_port_ = 0;
  int listen_fd_ = -1;
  int tls_listen_fd_ = -1;
  std::atomic<bool> stopping_{false};
  std::atomic<long long> read_pause_us_{0};
  std::atomic<bool> keep_bodies_{true};

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::map<std::string, Route> routes_;
  std::vector<RecordedRequest> requests_;
  std::vector<int> open_fds_;
  std::vector<std::thread> threads_;
};

// The usual replies, for tests that check the library's results.
namespace replies {
std::string Login(const std::string& code, const std::string& key);
std::string Folders();
std::string Categories();
std::string UploadTarget(int port);
std::string UploadResult(const std::string& result, const std::string& filename);
std::string PostResult(const std::string& result);
}  // namespace replies

inline constexpr const char* kFolderList = "$VARN*My videos*OTH#101$VARN*Trips*OTH#102";
inline constexpr const char* kCategoryList =
    "@RNQNS$Life$VARN*Family*OTH#11$VARN*Pets*OTH#12@RNQNS$Hobby$VARN*Music*OTH#21";

}  // namespace sendquay_test
