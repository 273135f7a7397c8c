/*
 * Turns an address and an optional body into one request and reads the reply through a byte
 * stream, either plain TCP or TLS. HttpExchange and SecureExchange split the address, check its
 * scheme and open the stream; RunExchange then sends the head and body and reads the reply. The
 * header is read before the body because it decides where the body ends and whether it has to be
 * decoded. HttpRequest and HttpsRequest wrap this for callers with UTF-16 texts. Nothing is kept
 * between calls: the ExchangeResult carries the outcome.
 */
#include "http_client.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

#include "base/utf.h"
#include "chunked_body.h"
#include "content_coding.h"
#include "settings.h"

namespace sendquay {

namespace {

constexpr std::size_t kMaxScheme = 19;
constexpr std::size_t kMaxHost = 255;
constexpr std::size_t kMaxPath = 1023;
constexpr std::size_t kReceiveChunk = 4096;

// ':' counts as a host character so that SplitUrl collects "HOST:8080" in one run and splits off
// the port afterwards; a '/' or '?' ends the host.
bool IsHostCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == ':';
}

// The value of a header field (name matched without case), or npos-free empty.
bool FindHeaderValue(const std::string& header, std::string_view name, std::string& value) {
  std::size_t line_start = header.find('\n');  // skip the status line
  while (line_start != std::string::npos && line_start + 1 < header.size()) {
    std::size_t begin = line_start + 1;
    std::size_t end = header.find('\n', begin);
    std::string_view line(header.data() + begin, (end == std::string::npos ? header.size() : end) - begin);
    auto colon = line.find(':');
    // The first matching line wins; a line without a colon, such as the closing blank one, is
    // passed over.
    if (colon != std::string_view::npos && vs::EqualsIgnoreCase(line.substr(0, colon), name)) {
      std::string_view v = line.substr(colon + 1);
      while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
      while (!v.empty() && (v.back() == '\r' || v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
      value = std::string(v);
      return true;
    }
    line_start = end;
  }
  return false;
}

std::string RequestHead(bool post, const UrlParts& url, std::size_t body_length, std::string_view extra_header) {
  std::string head = post ? "POST " : "GET ";
  head += url.path.empty() ? "/" : url.path;
  head += " HTTP/1.0\r\n";
  head +=
      "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/vnd.ms-excel, "
      "application/msword, application/vnd.ms-powerpoint, */*\r\n";
  head += "Accept-Language: en-us\r\n";
  head += "Accept-Encoding: gzip, deflate\r\n";
  head += "User-Agent: Mozilla/4.0\r\n";
  if (body_length != 0) head += "Content-Length: " + std::to_string(body_length) + "\r\n";
  head += "Host: " + url.host + "\r\n";
  // extra_header must bring its own CRLF, because the CRLF added next is the blank line that ends
  // the head.
  head += extra_header;
  head += "\r\n";
  return head;
}

// The limits of one exchange, its deadline counted from now.
vs::net::SocketTimeouts ExchangeTimeouts(const NetworkLimits& limits) {
  // The deadline is an absolute time that LimitsFrom does not set, so this has to run anew for
  // each exchange. On the steady clock, changes of the wall clock do not move it.
  vs::net::SocketTimeouts timeouts = limits.timeouts;
  timeouts.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.request_ms);
  return timeouts;
}

// A non-null body makes the request a POST, even when it is empty. A status outside 2xx stops it
// before the body, with the header left in result.
bool RunExchange(vs::net::ByteStream& stream, const UrlParts& url, const std::string* body,
                 std::string_view extra_header, const NetworkLimits& limits, ExchangeResult& result) {
  bool post = body != nullptr;
  std::size_t length = post ? body->size() : 0;
  int error = 0;
  if (!stream.SendText(RequestHead(post, url, length, extra_header), &error)) return false;
  if (length != 0 && !stream.Send(body->data(), length, &error)) return false;
  if (ReadReplyHeader(stream, limits.max_header_bytes, result.header) != ReplyRead::kComplete) return false;
  return ReadReplyBody(stream, result.header, limits.max_body_bytes, result.body) == ReplyRead::kComplete;
}

}  // namespace

UrlParts SplitUrl(std::string_view address) {
  UrlParts parts;
  std::string upper(address);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::size_t at = 0;
  auto colon = upper.find(':');
  if (colon != std::string::npos) {
    parts.scheme = upper.substr(0, colon);
    at = colon + 1;
  } else {
    parts.scheme = "HTTP";
  }
  if (upper.compare(at, 2, "//") == 0) at += 2;
  std::size_t host_end = at;
  while (host_end < upper.size() && IsHostCharacter(upper[host_end])) ++host_end;
  parts.host = upper.substr(at, host_end - at);
  // Uppercasing byte by byte keeps the length, so host_end also fits the original address, from
  // which the path is taken to keep its case.
  parts.path = std::string(address.substr(host_end));
  if (auto port_colon = parts.host.find(':'); port_colon != std::string::npos) {
    std::string digits = parts.host.substr(port_colon + 1);
    parts.host.resize(port_colon);
    parts.port_named = true;
    parts.port = 0;
    for (char c : digits) {
      // Stopping above 65535 keeps the int from overflowing, however many digits follow.
      if (!std::isdigit(static_cast<unsigned char>(c)) || parts.port > 65535) break;
      parts.port = parts.port * 10 + (c - '0');
    }
  }
  if (parts.scheme.size() > kMaxScheme) parts.scheme.resize(kMaxScheme);
  if (parts.host.size() > kMaxHost) parts.host.resize(kMaxHost);
  if (parts.path.size() > kMaxPath) parts.path.resize(kMaxPath);
  return parts;
}

NetworkLimits LimitsFrom(const Settings& settings) {
  NetworkLimits limits;
  limits.timeouts.connect_ms = settings.connect_timeout_ms;
  limits.timeouts.io_ms = settings.receive_timeout_ms;
  limits.request_ms = settings.request_timeout_ms;
  limits.max_header_bytes = settings.max_header_bytes;
  limits.max_body_bytes = settings.max_body_bytes;
  limits.ca_file = settings.ca_file;
  return limits;
}

ReplyRead ReadReplyHeader(vs::net::ByteStream& stream, std::size_t max_bytes, std::string& header) {
  header.clear();
  std::size_t line_length = 0;
  for (;;) {
    char c;
    int error = 0;
    // One byte at a time, so that reading stops right behind the blank line and the body's first
    // byte stays in the stream for ReadReplyBody.
    long got = stream.Receive(&c, 1, &error);
    if (got <= 0) return ReplyRead::kFailed;  // closed or failed before the blank line
    // Checked before appending: a header of exactly max_bytes still passes.
    if (header.size() >= max_bytes) return ReplyRead::kFailed;
    header += c;
    if (c == '\n') {
      // Carriage returns are not counted, so "\r\n" and "\n" both arrive here with length zero and
      // end the header.
      if (line_length == 0) break;
      line_length = 0;
    } else if (c != '\r') {
      ++line_length;
    }
  }
  const int status = ReplyStatusCode(header);
  if (status == 0) return ReplyRead::kFailed;
  return status >= 200 && status < 300 ? ReplyRead::kComplete : ReplyRead::kNotSuccess;
}

int ReplyStatusCode(const std::string& header) {
  // "HTTP/1.x ddd ..."
  if (header.compare(0, 5, "HTTP/") != 0) return 0;
  auto space = header.find(' ');
  // In "HTTP/1.1 200 OK" the space is at index 8 and the digits at 9 to 11, so at least 12
  // characters are needed.
  if (space == std::string::npos || space + 4 > header.size()) return 0;
  const char* code = header.data() + space + 1;
  for (int i = 0; i < 3; ++i)
    if (!std::isdigit(static_cast<unsigned char>(code[i]))) return 0;
  // A fourth digit, as in "2000", makes the status invalid.
  if (space + 4 < header.size() && std::isdigit(static_cast<unsigned char>(code[3]))) return 0;
  return (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
}

namespace {
// Decodes body in place; without a Content-Encoding, or with "identity", it stays as received.
// max_bytes is passed on because decoding can make the body grow.
ReplyRead DecodedBody(const std::string& header, std::size_t max_bytes, std::string& body) {
  std::string encoding;
  if (!FindHeaderValue(header, "Content-Encoding", encoding) || vs::EqualsIgnoreCase(encoding, "identity"))
    return ReplyRead::kComplete;
  return DecodeContent(encoding, max_bytes, body) ? ReplyRead::kComplete : ReplyRead::kFailed;
}

// The body's end is found in one of three ways, tried in this order: chunk framing, the declared
// length, the peer's close.
ReplyRead ReadBody(vs::net::ByteStream& stream, const std::string& header, std::size_t max_bytes, std::string& body) {
  body.clear();
  std::string declared, transfer_coding;
  bool has_length = FindHeaderValue(header, "Content-Length", declared);
  if (FindHeaderValue(header, "Transfer-Encoding", transfer_coding)) {
    // Chunked alone, and never beside a length that would say otherwise.
    if (has_length || !vs::EqualsIgnoreCase(transfer_coding, "chunked") || !ReadChunkedBody(stream, max_bytes, body))
      return ReplyRead::kFailed;
    return DecodedBody(header, max_bytes, body);
  }
  std::size_t expected = 0;
  if (has_length) {
    char* end = nullptr;
    unsigned long long value = std::strtoull(declared.c_str(), &end, 10);
    // *end catches trailing text such as "12abc". Refusing values above max_bytes before anything
    // is read also means the cast below cannot lose bits.
    if (declared.empty() || *end != '\0' || value > max_bytes) return ReplyRead::kFailed;
    expected = static_cast<std::size_t>(value);
  }
  char buffer[kReceiveChunk];
  while (!has_length || body.size() < expected) {
    // Asks for no more than the declared rest: with 5000 bytes declared, the first request is for
    // 4096 and, once those have come, the next is for 904.
    std::size_t want = has_length ? std::min(sizeof buffer, expected - body.size()) : sizeof buffer;
    int error = 0;
    long got = stream.Receive(buffer, want, &error);
    if (got < 0) return ReplyRead::kFailed;
    // A close is the normal end only without a declared length; with one, the body was cut short.
    if (got == 0) {
      if (has_length) return ReplyRead::kFailed;
      break;
    }
    // The cap for a body that runs until the close, where no length could be checked beforehand.
    if (body.size() + static_cast<std::size_t>(got) > max_bytes) return ReplyRead::kFailed;
    body.append(buffer, static_cast<std::size_t>(got));
  }
  return DecodedBody(header, max_bytes, body);
}
}  // namespace

ReplyRead ReadReplyBody(vs::net::ByteStream& stream, const std::string& header, std::size_t max_bytes,
                        std::string& body) {
  // A body that failed is no body: nothing of it reaches the caller.
  ReplyRead result = ReadBody(stream, header, max_bytes, body);
  // HttpsRequest passes on the body even of a failed exchange, so leftover bytes would reach its
  // caller as a reply.
  if (result != ReplyRead::kComplete) body.clear();
  return result;
}

bool HttpExchange(const std::string* body, ExchangeResult& result, std::string_view address,
                  std::string_view extra_header, const NetworkLimits& limits) {
  UrlParts url = SplitUrl(address);
  if (url.scheme != "HTTP") return false;
  int error = 0;
  auto stream = vs::net::OpenTcpStream(url.host, url.port, ExchangeTimeouts(limits), &error);
  if (!stream) return false;
  return RunExchange(*stream, url, body, extra_header, limits, result);
}

namespace {
bool SecureExchange(std::string_view address, const std::string* body, std::string_view extra_header,
                    ExchangeResult& result, const NetworkLimits& limits) {
  UrlParts url = SplitUrl(address);
  if (url.scheme != "HTTPS") return false;
  // UrlParts starts with port 80, so port_named is needed to tell a written ":80" from no port at
  // all.
  int port = url.port_named ? url.port : 443;
  int error = 0;
  auto stream = vs::net::OpenTlsStream(url.host, port, ExchangeTimeouts(limits), limits.ca_file, &error);
  if (!stream) {
    // Set only when the connection fails; a wrong scheme returns earlier and leaves body as it
    // was.
    result.body = "-1";
    return false;
  }
  return RunExchange(*stream, url, body, extra_header, limits, result);
}
}  // namespace

bool HttpsExchange(std::string_view address, ExchangeResult& result, const NetworkLimits& limits) {
  return SecureExchange(address, nullptr, {}, result, limits);
}

bool HttpsPost(std::string_view address, const std::string& body, ExchangeResult& result, const NetworkLimits& limits) {
  return SecureExchange(address, &body, "Content-Type: application/x-www-form-urlencoded\r\n", result, limits);
}

void HttpRequest(bool post, std::string_view address, std::u16string_view body, std::u16string* header_out,
                 std::u16string* reply_out, const NetworkLimits& limits) {
  ExchangeResult result;
  bool ok;
  if (post) {
    std::string bytes = vs::Utf16ToUtf8(body);
    ok = HttpExchange(&bytes, result, address, "Content-Type:application/x-www-form-urlencoded\r\n", limits);
  } else {
    ok = HttpExchange(nullptr, result, address, {}, limits);
  }
  if (!ok) {
    if (reply_out) reply_out->clear();
    return;
  }
  if (header_out) *header_out = vs::Utf8ToUtf16(result.header);
  if (reply_out) *reply_out = vs::Utf8ToUtf16(result.body);
}

void HttpsRequest(std::string_view address, std::u16string* header_out, std::u16string* reply_out,
                  const NetworkLimits& limits) {
  ExchangeResult result;
  if (!HttpsExchange(address, result, limits)) {
    if (reply_out) *reply_out = vs::Utf8ToUtf16(result.body);  // "-1" when unreachable, else empty
    return;
  }
  if (header_out) *header_out = vs::Utf8ToUtf16(result.header);
  if (reply_out) *reply_out = vs::Utf8ToUtf16(result.body);
}

}  // namespace sendquay
