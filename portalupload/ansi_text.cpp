#include "ansi_text.h"

#include <algorithm>
#include <cstring>

namespace sendquay {

std::string BoundedText(const char* text, std::size_t capacity) {
  if (!text || capacity == 0) return {};
  return std::string(text, ::strnlen(text, capacity - 1));
}

void CopyOut(const std::string& text, char* buffer, std::size_t capacity) {
  if (!buffer || capacity == 0) return;
  std::size_t count = std::min(text.size(), capacity - 1);
  // Never end inside a multi-byte character: back off to its lead byte.
  if (count < text.size())
    while (count > 0 && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80) --count;
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
}

}  // namespace sendquay
