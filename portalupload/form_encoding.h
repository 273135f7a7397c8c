// Form encoding of the values placed in queries and in the description post:
// UTF-8 bytes; letters, digits, '-', '_', '.' and '*' stay, a space becomes
// '+', every other byte "%XX" with upper-case hexadecimal digits.
#pragma once
#include <string>
#include <string_view>

namespace sendquay {

std::string FormEncode(std::string_view utf8);
std::string FormEncode(std::u16string_view text);

}  // namespace sendquay
