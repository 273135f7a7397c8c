#include "config/version_number.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace {
// A part longer than this cannot belong to a version that fits 32 bits; the
// cap keeps every product and sum below far from the 64-bit limit.
constexpr std::int64_t kPartCap = 10'000'000'000LL;

std::int64_t LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), kPartCap);
  return negative ? -value : value;
}
}  // namespace

namespace model {
std::int32_t ParseVersionNumber(std::string_view text) {
  static constexpr std::int64_t kWeights[4] = {100000000, 1000000, 10000, 1};
  std::int64_t sum = 0;
  for (std::int64_t weight : kWeights) {
    sum += LeadingNumber(text) * weight;
    auto dot = text.find('.');
    text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  }
  // A version past the 32-bit range is outside the format: refused.
  if (sum > INT32_MAX || sum < INT32_MIN) return 0;
  return static_cast<std::int32_t>(sum);
}
}  // namespace model
