/*
 * Escapes text for form data byte by byte; UTF-16 input is converted to UTF-8 first.
 */
#include "form_encoding.h"

#include <cctype>

#include "base/utf.h"

namespace sendquay {

std::string FormEncode(std::string_view utf8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(utf8.size() * 3);
  for (char c : utf8) {
    // Unsigned, because isalnum is undefined for negative values and kHex would be indexed below
    // zero.
    auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '*') {
      out += c;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

std::string FormEncode(std::u16string_view text) { return FormEncode(vs::Utf16ToUtf8(text)); }

}  // namespace sendquay
