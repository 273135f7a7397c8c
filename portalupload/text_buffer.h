// Copying library texts into the caller's fixed UTF-16 buffers.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace sendquay {

// Writes at most capacity - 1 units and a terminator; never splits a
// surrogate pair at the cut. A null buffer is left alone.
inline void CopyToBuffer(std::u16string_view text, char16_t* buffer, std::size_t capacity) {
  if (!buffer || capacity == 0) return;
  std::size_t count = text.size() < capacity - 1 ? text.size() : capacity - 1;
  if (count > 0 && count < text.size() && text[count - 1] >= 0xD800 && text[count - 1] <= 0xDBFF) --count;
  text.copy(buffer, count);
  buffer[count] = u'\0';
}

// A caller's zero-terminated input text; null reads as empty.
inline std::u16string_view InputText(const char16_t* text) {
  return text ? std::u16string_view(text) : std::u16string_view();
}

// A terminated field of a fixed-size record: at most capacity - 1 units, even
// when the terminator is missing.
inline std::u16string_view FieldText(const char16_t* field, std::size_t capacity) {
  std::size_t length = 0;
  while (length + 1 < capacity && field[length] != u'\0') ++length;
  return std::u16string_view(field, length);
}

}  // namespace sendquay
