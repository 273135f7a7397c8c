// A reply body sent with Transfer-Encoding: chunked: size lines in hex, each
// chunk followed by its line end, a last chunk of size 0 and the trailer
// up to its blank line. Framing that breaks this form refuses the body whole.
#pragma once
#include <cstddef>
#include <string>

#include "net/byte_stream.h"

namespace sendquay {

// True with the chunks joined into body; false on a malformed size or line
// end, a receive error, time-out or early close, a line over 1 KiB, a trailer
// over 64 KiB or more than max_bytes of data.
bool ReadChunkedBody(vs::net::ByteStream& stream, std::size_t max_bytes, std::string& body);

}  // namespace sendquay
