// The outside libraries' texts: 8-bit, zero-terminated, in fixed buffers the
// caller zeroed. UTF-8 stands in for the system's 8-bit code page.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace sendmoor {

// Writes at most capacity - 1 bytes and a terminator, cut where no UTF-8
// character is split. A null buffer is left alone.
inline void CopyOut(std::string_view text, char* buffer, std::size_t capacity) {
  if (!buffer || capacity == 0) return;
  std::size_t count = text.size() < capacity - 1 ? text.size() : capacity - 1;
  if (count < text.size())
    while (count > 0 && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80) --count;
  text.copy(buffer, count);
  buffer[count] = '\0';
}

// A caller's text of at most capacity - 1 bytes, even without a terminator;
// null reads as empty.
inline std::string BoundedText(const char* buffer, std::size_t capacity) {
  if (!buffer) return {};
  std::size_t length = 0;
  while (length + 1 < capacity && buffer[length] != '\0') ++length;
  return std::string(buffer, length);
}

}  // namespace sendmoor
