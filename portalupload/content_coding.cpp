#include "content_coding.h"

#include <zlib.h>

#include "base/utf.h"

namespace sendquay {

namespace {

// A zlib stream through inflate; window_bits chooses the wrapping. A gzip
// body may hold several members one after another (each a whole gzip
// stream); they decode to their texts in order.
bool Inflate(const std::string& in, int window_bits, std::size_t max_bytes, std::string& out) {
  z_stream z{};
  if (inflateInit2(&z, window_bits) != Z_OK) return false;
  const bool gzip = window_bits > MAX_WBITS;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  out.clear();
  char chunk[16384];
  int status = Z_OK;
  while (status == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    status = inflate(&z, Z_NO_FLUSH);
    const std::size_t made = sizeof chunk - z.avail_out;
    if (out.size() + made > max_bytes) {
      status = Z_BUF_ERROR;  // a small body that decodes to too much
      break;
    }
    out.append(chunk, made);
    if (status == Z_BUF_ERROR && made > 0) status = Z_OK;  // room was all it lacked
    if (status == Z_STREAM_END && gzip && z.avail_in > 0 && inflateReset(&z) == Z_OK) status = Z_OK;
  }
  const bool whole = status == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  return whole;
}

}  // namespace

bool DecodeContent(std::string_view encoding, std::size_t max_bytes, std::string& body) {
  if (body.size() > static_cast<std::size_t>(static_cast<uInt>(-1))) return false;
  std::string decoded;
  if (vs::EqualsIgnoreCase(encoding, "gzip") || vs::EqualsIgnoreCase(encoding, "x-gzip")) {
    if (!Inflate(body, 16 + MAX_WBITS, max_bytes, decoded)) return false;
  } else if (vs::EqualsIgnoreCase(encoding, "deflate")) {
    if (!Inflate(body, MAX_WBITS, max_bytes, decoded) && !Inflate(body, -MAX_WBITS, max_bytes, decoded)) return false;
  } else {
    return false;
  }
  body = std::move(decoded);
  return true;
}

}  // namespace sendquay
