#pragma once

#include <charconv>
#include <string_view>

// A whole decimal number (an optional sign, then digits) that fits an int.
// A reply with trailing text is never taken for a status or a result.
inline bool ReadWholeNumber(std::string_view text, int* value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  auto [stop, error] = std::from_chars(begin, end, *value);
  return begin != end && error == std::errc() && stop == end;
}
