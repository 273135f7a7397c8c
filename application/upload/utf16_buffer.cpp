/*
 * Converts UTF-8 into terminated UTF-16 of a fixed size and back, with CopyToField as the one
 * place where text is cut.
 */
#include "upload/utf16_buffer.h"

#include <string.h>

#include <algorithm>

#include "base/utf.h"

void CopyToField(std::string_view utf8, char16_t* field, std::size_t units) {
  if (!field || units == 0) return;
  const std::u16string text = vs::Utf8ToUtf16(utf8);
  // With 4 units, two letters and an emoji (2 + 2 units) first give 3; the third is a lead
  // surrogate, so 2 are copied.
  std::size_t count = std::min(text.size(), units - 1);
  // A lead surrogate whose partner does not fit goes too.
  if (count > 0 && count < text.size() && text[count - 1] >= 0xD800 && text[count - 1] <= 0xDBFF) --count;
  text.copy(field, count);
  field[count] = u'\0';
}

std::size_t UnitsToHold(std::string_view utf8, std::size_t least) {
  return std::max(least, vs::Utf8ToUtf16(utf8).size() + 1);
}

Utf16Buffer::Utf16Buffer(std::size_t units) : units_(units, u'\0') {}

Utf16Buffer::Utf16Buffer(std::size_t units, std::string_view utf8) : units_(units, u'\0') {
  CopyToField(utf8, units_.data(), units_.size());
}

// A plain memset just before the memory is freed could be optimised away.
Utf16Buffer::~Utf16Buffer() { ::explicit_bzero(units_.data(), units_.size() * sizeof(char16_t)); }

std::string Utf16Buffer::Text() const {
  std::size_t length = 0;
  while (length < units_.size() && units_[length] != u'\0') ++length;
  return vs::Utf16ToUtf8(std::u16string_view(units_.data(), length));
}
