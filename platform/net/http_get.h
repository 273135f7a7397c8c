// A bounded HTTP GET (http and https only) for small texts fetched from the
// network: a connect time-out, a stall time-out (no byte for a while), an
// overall deadline, a size cap, and cancellation from another thread. It
// never follows a redirect to another scheme.
#pragma once
#include <atomic>
#include <string>

namespace vs {

struct HttpGetLimits {
  long connect_timeout_ms = 5000;
  long stall_timeout_ms = 5000;
  long deadline_ms = 15000;
  std::size_t max_bytes = 64 * 1024;
};

enum class HttpGetStatus { kOk, kRefusedAddress, kFailed, kHttpError, kTooLarge, kTimedOut, kCancelled };

struct HttpGetResult {
  HttpGetStatus status = HttpGetStatus::kFailed;
  long http_code = 0;
  std::string body;  // the complete body when kOk, else empty
};

// cancel: when it becomes true the transfer stops within about 50 ms.
HttpGetResult HttpGet(const std::string& url, const HttpGetLimits& limits, const std::atomic<bool>* cancel = nullptr);

}  // namespace vs
