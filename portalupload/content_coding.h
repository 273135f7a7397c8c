// Compressed reply bodies: the requests offer "gzip, deflate", so a server may
// answer with either.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace sendquay {

// Replaces body by its decoded form for the Content-Encoding gzip, x-gzip or
// deflate (zlib-wrapped, or raw as some servers send it); a gzip body of
// several members decodes to their texts one after another. False, with body
// unspecified, for another encoding, a damaged or truncated stream, bytes
// after its end, or more than max_bytes once decoded.
bool DecodeContent(std::string_view encoding, std::size_t max_bytes, std::string& body);

}  // namespace sendquay
