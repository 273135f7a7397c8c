// Copying texts from and into a caller's fixed 8-bit buffers (UTF-8, the
// system's code page), for the upload libraries whose callers pass them.
#pragma once
#include <cstddef>
#include <string>

namespace sendquay {

// Reads up to capacity - 1 bytes of a caller's text, stopping at its zero.
std::string BoundedText(const char* text, std::size_t capacity);
// Writes text into a caller's buffer of capacity bytes, cut at a UTF-8
// character boundary, zero-terminated. A null buffer is left alone.
void CopyOut(const std::string& text, char* buffer, std::size_t capacity);

}  // namespace sendquay
