// The library's HTTP/1.0 client: one exchange per call (connect, send one
// request, read the whole reply, close), with time limits on connecting, on
// every receive and on the whole exchange, and caps on the reply's size. A
// reply counts only when its status line says 2xx and it arrived whole. The
// requests offer "gzip, deflate"; compressed replies are decoded.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "net/byte_stream.h"

namespace sendquay {

struct Settings;

struct UrlParts {
  std::string scheme;  // upper case, at most 19 characters
  std::string host;    // upper case, at most 255 characters
  std::string path;    // case kept, query included, at most 1023 characters
  int port = 80;
  bool port_named = false;
};

UrlParts SplitUrl(std::string_view address);

struct NetworkLimits {
  vs::net::SocketTimeouts timeouts;
  int request_ms = 60000;  // one whole exchange, from connecting to the reply's last byte
  std::size_t max_header_bytes = 64 * 1024;
  std::size_t max_body_bytes = 1024 * 1024;
  std::string ca_file;
};
NetworkLimits LimitsFrom(const Settings& settings);

struct ExchangeResult {
  std::string header;  // up to and including the blank line
  std::string body;
};

// kNotSuccess: a whole header whose status is not 2xx.
enum class ReplyRead { kComplete, kFailed, kNotSuccess };

// Reads a reply header byte by byte up to its blank line (bare line feeds
// accepted). Fails on a receive error, time-out, early close, oversize header
// or a first line that is no HTTP status line.
ReplyRead ReadReplyHeader(vs::net::ByteStream& stream, std::size_t max_bytes, std::string& header);
// The three-digit status of a header's status line; 0 when it has none.
int ReplyStatusCode(const std::string& header);
// Reads the body: the chunks of a chunked body, exactly Content-Length bytes
// when the header declares it, else until the peer closes; a body sent with
// Content-Encoding gzip, x-gzip or deflate comes back decoded. Fails on
// error, time-out, short or oversize body (before or after decoding), broken
// chunk framing, another transfer coding, a damaged compressed body or
// another encoding.
ReplyRead ReadReplyBody(vs::net::ByteStream& stream, const std::string& header, std::size_t max_bytes,
                        std::string& body);

// Runs one exchange with a plain connection (scheme HTTP). A request with a
// body is a POST, without one a GET. True when a reply was read whole.
bool HttpExchange(const std::string* body, ExchangeResult& result, std::string_view address,
                  std::string_view extra_header, const NetworkLimits& limits);
// The login's exchange: scheme HTTPS only, over TLS with the certificate
// checked (port 443 unless named). When the connection cannot be made the
// result's body is "-1".
bool HttpsExchange(std::string_view address, ExchangeResult& result, const NetworkLimits& limits);
// A form post over TLS, checked like the login's exchange: body is already
// form-encoded. When the connection cannot be made the result's body is "-1".
bool HttpsPost(std::string_view address, const std::string& body, ExchangeResult& result, const NetworkLimits& limits);

// The requesters: on success the header and body go into the outputs as
// UTF-16; on failure reply_out is emptied and header_out left alone.
void HttpRequest(bool post, std::string_view address, std::u16string_view body, std::u16string* header_out,
                 std::u16string* reply_out, const NetworkLimits& limits);
void HttpsRequest(std::string_view address, std::u16string* header_out, std::u16string* reply_out,
                  const NetworkLimits& limits);

}  // namespace sendquay
