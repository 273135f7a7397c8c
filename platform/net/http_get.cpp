/*
 * Performs one GET on the calling thread and sorts its outcome into a status. The libcurl
 * callbacks and the loop that drives the transfer share one Transfer on the stack: the callbacks
 * gather the body and stamp the arrival of bytes, and the loop reads that stamp to notice a stall.
 * Connect time, total time and redirects are limited by libcurl itself. The body is handed over
 * only after a complete 2xx reply.
 */
#include "net/http_get.h"

#include <curl/curl.h>

#include <algorithm>
#include <compare>
#include <mutex>
#include <utility>

namespace vs {

namespace {

struct Transfer {
  std::string body;
  std::size_t cap = 0;
  bool too_large = false;
  const std::atomic<bool>* cancel = nullptr;
  std::chrono::steady_clock::time_point last_byte = std::chrono::steady_clock::now();
};

// Any bytes from the peer (head or body) count as progress against a stall.
size_t OnHeader(char*, size_t size, size_t count, void* user) {
  static_cast<Transfer*>(user)->last_byte = std::chrono::steady_clock::now();
  return size * count;
}

size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  // Checked before appending, so the body never outgrows the cap: with a cap of 4096 and 4000
  // bytes held, 96 more fit and 97 do not. The flag tells this stop apart from other write errors.
  if (t->body.size() + bytes > t->cap) {
    t->too_large = true;
    return 0;  // stops the transfer
  }
  t->body.append(data, bytes);
  t->last_byte = std::chrono::steady_clock::now();
  return bytes;
}

// A non-zero return makes libcurl end with CURLE_ABORTED_BY_CALLBACK, the same code the loop in
// HttpGet sets for a cancel.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->cancel && t->cancel->load() ? 1 : 0;
}

bool SchemeAllowed(const std::string& url) {
  auto starts = [&](const char* p) { return url.size() > std::char_traits<char>::length(p) &&
                                            curl_strnequal(url.c_str(), p, std::char_traits<char>::length(p)); };
  return starts("http://") || starts("https://");
}

}  // namespace

HttpGetResult HttpGet(const std::string& url, const HttpGetLimits& limits, const std::atomic<bool>* cancel) {
  HttpGetResult result;
  if (!SchemeAllowed(url)) {
    result.status = HttpGetStatus::kRefusedAddress;
    return result;
  }
  static std::once_flag global;
  std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  CURL* curl = curl_easy_init();
  if (!curl) return result;
  Transfer t;
  t.cap = limits.max_bytes;
  t.cancel = cancel;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
  // Keeps libcurl from using signals for its time-outs, which would not suit a program with
  // several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connect_timeout_ms);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.deadline_ms);
  // Catches only a size announced in advance; OnData stops a body that grows past the cap
  // unannounced.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_bytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  // The transfer runs in a multi loop that looks at the cancel flag and the
  // time since the peer's last byte every 50 ms, so a stalled server never
  // holds a caller that wants to stop.
  CURLcode code = CURLE_FAILED_INIT;
  const auto stall = std::chrono::milliseconds(std::max(1L, limits.stall_timeout_ms));
  // Connecting counts towards the stall as well, since no byte has arrived yet.
  t.last_byte = std::chrono::steady_clock::now();
  if (CURLM* multi = curl_multi_init()) {
    curl_multi_add_handle(multi, curl);
    int running = 1;
    while (running) {
      // Tested before the first step, so a flag already set ends the call with nothing sent.
      if (cancel && cancel->load()) {
        code = CURLE_ABORTED_BY_CALLBACK;
        break;
      }
      if (std::chrono::steady_clock::now() - t.last_byte > stall) {
        code = CURLE_OPERATION_TIMEDOUT;
        break;
      }
      if (curl_multi_perform(multi, &running) != CURLM_OK) break;
      if (running) curl_multi_poll(multi, nullptr, 0, 50, nullptr);
    }
    int left = 0;
    // A multi handle reports a transfer's result only through these messages. Without one, code
    // keeps what the loop set, or CURLE_FAILED_INIT, which ends as kFailed.
    while (CURLMsg* m = curl_multi_info_read(multi, &left))
      if (m->msg == CURLMSG_DONE && m->easy_handle == curl) code = m->data.result;
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
  }
  // Must be read before the handle is freed; it stays 0 when no reply came.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.http_code);
  curl_easy_cleanup(curl);
  if (code == CURLE_OK && result.http_code >= 200 && result.http_code < 300) {
    result.status = HttpGetStatus::kOk;
    result.body = std::move(t.body);
  } else if (code == CURLE_OK) {
    result.status = HttpGetStatus::kHttpError;
  } else if (t.too_large || code == CURLE_FILESIZE_EXCEEDED) {
    result.status = HttpGetStatus::kTooLarge;
  } else if (code == CURLE_ABORTED_BY_CALLBACK) {
    result.status = HttpGetStatus::kCancelled;
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    result.status = HttpGetStatus::kTimedOut;
  }
  return result;
}

}  // namespace vs
