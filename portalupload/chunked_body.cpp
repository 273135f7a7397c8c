#include "chunked_body.h"

#include <algorithm>

namespace sendquay {

namespace {

constexpr std::size_t kMaxLine = 1024;
constexpr std::size_t kMaxTrailer = 64 * 1024;
constexpr std::size_t kReceiveChunk = 4096;

// Reads ahead into a buffer; nothing after the body is ever wanted, since the
// connection ends with the exchange.
class BufferedReader {
 public:
  explicit BufferedReader(vs::net::ByteStream& stream) : stream_(stream) {}

  // One line without its CR LF (a bare LF accepted); false past max bytes.
  bool Line(std::size_t max, std::string& line) {
    line.clear();
    for (;;) {
      if (at_ == buffer_.size() && !Fill()) return false;
      const char c = buffer_[at_++];
      if (c == '\n') break;
      if (line.size() > max) return false;  // room for max bytes and a CR
      line += c;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line.size() <= max && line.find('\r') == std::string::npos;
  }

  bool Append(std::size_t count, std::string& out) {
    while (count > 0) {
      if (at_ == buffer_.size() && !Fill()) return false;
      const std::size_t take = std::min(count, buffer_.size() - at_);
      out.append(buffer_, at_, take);
      at_ += take;
      count -= take;
    }
    return true;
  }

 private:
  bool Fill() {
    char chunk[kReceiveChunk];
    int error = 0;
    const long got = stream_.Receive(chunk, sizeof chunk, &error);
    if (got <= 0) return false;
    buffer_.assign(chunk, static_cast<std::size_t>(got));
    at_ = 0;
    return true;
  }

  vs::net::ByteStream& stream_;
  std::string buffer_;
  std::size_t at_ = 0;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The size at the front of a size line; extensions after ';' are ignored.
bool ChunkSize(const std::string& line, std::size_t limit, std::size_t& size) {
  std::size_t at = 0;
  size = 0;
  for (; at < line.size() && HexDigit(line[at]) >= 0; ++at) {
    if (size > (limit >> 4)) return false;
    size = (size << 4) | static_cast<std::size_t>(HexDigit(line[at]));
  }
  if (at == 0 || size > limit) return false;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  return at == line.size() || line[at] == ';';
}

}  // namespace

bool ReadChunkedBody(vs::net::ByteStream& stream, std::size_t max_bytes, std::string& body) {
  body.clear();
  BufferedReader reader(stream);
  std::string line;
  for (;;) {
    std::size_t size = 0;
    if (!reader.Line(kMaxLine, line) || !ChunkSize(line, max_bytes - body.size(), size)) return false;
    if (size == 0) break;
    if (!reader.Append(size, body) || !reader.Line(0, line)) return false;  // data, then its own line end
  }
  std::size_t trailer = 0;
  do {
    if (!reader.Line(kMaxLine, line)) return false;
    trailer += line.size() + 2;
    if (trailer > kMaxTrailer) return false;
  } while (!line.empty());
  return true;
}

}  // namespace sendquay
