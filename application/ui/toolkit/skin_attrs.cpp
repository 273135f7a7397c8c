/*
 * Reads attribute text into typed values in two layers. The skin_syntax functions parse one piece
 * of text and tell through `clean` whether all of it was well formed; the SkinAttrs readers fetch
 * the stored string with Raw, split it where needed and log what did not parse. A malformed number
 * still yields the part that could be read. An absent key looks the same as an empty value, and
 * the number and word readers then return their defaults without a log line; Require is what logs
 * it.
 */
#include "ui/toolkit/skin_attrs.h"

#include <cstdio>
#include <limits>

#include "base/log.h"
#include "base/paths.h"
#include "base/utf.h"
#include "ui/toolkit/app_context.h"

namespace skin_syntax {

// Parsing stops at the first character that is not a digit, and the value so far is kept: "-12px"
// gives -12 with clean false. Trailing blanks also make the text unclean, leading ones do not.
int Decimal(std::string_view text, bool* clean) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  std::size_t digits = 0;
  // Once the value is past the int range further digits are counted but not added, so a long run
  // of digits cannot overflow the long long. The clamp below then gives the nearest int, and the
  // text still counts as clean.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
    if (value <= std::numeric_limits<int>::max()) value = value * 10 + (text[i] - '0');
  if (negative) value = -value;
  value = std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  if (clean) *clean = digits > 0 && i == text.size();
  return static_cast<int>(value);
}

// Unlike Decimal this skips no leading blanks, so " FF" reads as 0 and is unclean. "0x" with
// nothing after it has no digits and is unclean too.
COLORREF Colour(std::string_view text, bool* clean) {
  std::size_t i = 0;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) i = 2;
  unsigned long long value = 0;
  std::size_t digits = 0;
  for (; i < text.size(); ++i, ++digits) {
    char c = text[i];
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) break;
    // Stops growing after the first value above 32 bits, which is enough for the return line to
    // recognise the overflow and saturate.
    if (value <= 0xFFFFFFFFull) value = value * 16 + static_cast<unsigned>(d);
  }
  if (clean) *clean = digits > 0 && i == text.size();
  return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<COLORREF>(value);
}

}  // namespace skin_syntax

namespace {
// Without a comma the whole text becomes the second part, which is how a lone number ends up as
// the y of a pair. Only the first comma splits: "1,2,3" gives "1" and "2,3". Both parts are views
// into the caller's text and must not outlive it.
std::pair<std::string_view, std::string_view> SplitComma(std::string_view text, bool* had_comma) {
  std::size_t comma = text.find(',');
  *had_comma = comma != std::string_view::npos;
  if (!*had_comma) return {std::string_view(), text};
  return {text.substr(0, comma), text.substr(comma + 1)};
}
}  // namespace

SkinAttrs::SkinAttrs(const AppContext& context, std::string file, std::string where)
    : context_(context), file_(std::move(file)), where_(std::move(where)) {}

void SkinAttrs::Report(std::string_view key, std::string_view why) const {
  // The key and the reason are views without a guaranteed terminating null, hence the explicit
  // lengths.
  vs::LogWarning("skin", "skin-control file %s: %s %.*s=\"%s\" %.*s", file_.c_str(), where_.c_str(),
                 static_cast<int>(key.size()), key.data(), Raw(key).c_str(), static_cast<int>(why.size()), why.data());
}

bool SkinAttrs::Empty(std::string_view key) const { return Raw(key).empty(); }

bool SkinAttrs::Require(std::string_view key) const {
  if (!Empty(key)) return true;
  Report(key, "is missing; the control keeps what it had");
  return false;
}

const std::string& SkinAttrs::Raw(std::string_view key) const {
  // Gives absent keys something to refer to, since the function returns a reference.
  static const std::string none;
  auto it = values_.find(key);
  return it == values_.end() ? none : it->second;
}

int SkinAttrs::Int(std::string_view key) const {
  if (Empty(key)) return 0;
  bool clean = true;
  int value = skin_syntax::Decimal(Raw(key), &clean);
  if (!clean) Report(key, "is not a whole number; read as " + std::to_string(value));
  return value;
}

POINT SkinAttrs::Pair(std::string_view key) const {
  if (Empty(key)) return POINT{};
  bool comma = false, clean_a = true, clean_b = true;
  auto [a, b] = SplitComma(Raw(key), &comma);
  // For "7" the first part is not parsed at all, so clean_a stays true and (0, 7) passes without a
  // log line.
  POINT p{comma ? skin_syntax::Decimal(a, &clean_a) : 0, skin_syntax::Decimal(b, &clean_b)};
  if (!clean_a || !clean_b) Report(key, "is not a pair \"a,b\"; read as " + std::to_string(p.x) + "," + std::to_string(p.y));
  return p;
}

COLORREF SkinAttrs::Colour(std::string_view key) const {
  if (Empty(key)) return 0;
  bool clean = true;
  COLORREF c = skin_syntax::Colour(Raw(key), &clean);
  if (!clean) Report(key, "is not a hexadecimal colour");
  return c;
}

std::pair<COLORREF, COLORREF> SkinAttrs::Colours(std::string_view key) const {
  if (Empty(key)) return {0, 0};
  bool comma = false, clean_a = true, clean_b = true;
  auto [a, b] = SplitComma(Raw(key), &comma);
  std::pair<COLORREF, COLORREF> c{comma ? skin_syntax::Colour(a, &clean_a) : 0, skin_syntax::Colour(b, &clean_b)};
  // A missing comma is reported here, unlike in Pair; the single colour still lands in the second
  // place and the first is 0.
  if (!comma || !clean_a || !clean_b) Report(key, "is not a colour pair \"c1,c2\"");
  return c;
}

// Takes up to four parts and ignores what follows the fourth. "10,20,30" gives {10, 20, 30, 0}
// without a log line, while the empty middle part of "1,,3" reads as 0 and is reported.
RECT SkinAttrs::Rect(std::string_view key) const {
  int parts[4] = {0, 0, 0, 0};
  std::string_view rest = Raw(key);
  bool clean = true;
  for (int i = 0; i < 4 && !rest.empty(); ++i) {
    std::size_t comma = rest.find(',');
    bool part_clean = true;
    parts[i] = skin_syntax::Decimal(rest.substr(0, comma), &part_clean);
    clean &= part_clean;
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  if (!Empty(key) && !clean) Report(key, "is not a rectangle \"l,t,r,b\"");
  return RECT{parts[0], parts[1], parts[2], parts[3]};
}

bool SkinAttrs::Flag(std::string_view key) const { return vs::EqualsIgnoreCase(Raw(key), "true"); }

int SkinAttrs::Align() const {
  const std::string& v = Raw("TextAlign");
  if (v.empty()) return -1;
  if (vs::EqualsIgnoreCase(v, "center")) return 1;
  if (vs::EqualsIgnoreCase(v, "right")) return 2;
  if (!vs::EqualsIgnoreCase(v, "left")) Report("TextAlign", "is not left, center or right; read as left");
  return 0;
}

int SkinAttrs::Caption() const {
  const std::string& v = Raw("Htcaption");
  if (v.empty() || vs::EqualsIgnoreCase(v, "all")) return 2;
  if (vs::EqualsIgnoreCase(v, "top")) return 1;
  Report("Htcaption", "is not top or all; the dialog has no drag area");
  return 0;
}

std::string SkinAttrs::Path(std::string_view key) const {
  std::string relative = vs::ToNativePath(Raw(key));
  if (relative.empty()) return {};
  // Layout files are data: a path that climbs out of the program folder or
  // starts at the root is refused.
  bool escapes = relative[0] == '/';
  std::size_t start = 0;
  while (start <= relative.size() && !escapes) {
    std::size_t end = relative.find('/', start);
    // Compares whole path segments, so "skin/../x" is refused but a name such as "a..b" passes.
    if (relative.substr(start, end == std::string::npos ? std::string::npos : end - start) == "..") escapes = true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (escapes) {
    Report(key, "leaves the program folder; not loaded");
    return {};
  }
  return context_.ProgramFolder() + relative;
}

std::string SkinAttrs::Text(std::string_view key) const { return context_.ResolveText(Raw(key)); }
