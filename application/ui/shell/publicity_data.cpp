/*
 * Turns downloaded bytes into settings and items: DecodePublicityBytes makes UTF-8 text, then
 * ParsePublicityText looks up each value by its tag. Each lookup starts at the beginning of its
 * text, so the order of the tags does not matter and the first pair wins. Numbers are read
 * leniently and then bounded or replaced by a default.
 */
#include "ui/shell/publicity_data.h"

#include <algorithm>
#include <charconv>

#include "base/utf.h"

namespace {

// The leading decimal (or hexadecimal) number of a value; 0 when none. Values
// far out of range are clamped, never wrapped.
long long Number(const std::string& text, int base) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  if (base == 16 && text.size() >= i + 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) i += 2;
  long long value = 0;
  // Stops at the first character that is no digit, so "12px" gives 12; a leading plus sign gives
  // 0.
  auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value, base);
  if (ec == std::errc::result_out_of_range) return text[i] == '-' ? -(1LL << 40) : (1LL << 40);
  return end == text.data() + i ? 0 : value;
}

int Clamped(long long v, long long lo, long long hi) { return static_cast<int>(std::clamp(v, lo, hi)); }

}  // namespace

std::string GetTagValue(std::string_view text, std::string_view tag) {
  if (tag.empty()) return std::string();
  std::size_t first = text.find(tag);
  if (first == std::string_view::npos) return std::string();
  // For "<text1>Hello<text1>" the value starts at 7 and the next tag is found at 12, giving the
  // five letters between.
  first += tag.size();
  std::size_t second = text.find(tag, first);
  if (second == std::string_view::npos) return std::string();
  return std::string(text.substr(first, second - first));
}

bool CPublicityData::Parse(std::string_view block) {
  m_strText1 = GetTagValue(block, "<text1>");
  if (m_strText1.empty()) return false;
  m_strText2 = GetTagValue(block, "<text2>");
  m_strLink = GetTagValue(block, "<link>");
  m_nArrow = Clamped(Number(GetTagValue(block, "<arrow>"), 10), -1, 1000);
  m_strFont = GetTagValue(block, "<font>");
  if (m_strFont.empty()) m_strFont = "MS Sans Serif";
  // The size is bounded so that a hostile text cannot ask for a huge picture.
  long long size = Number(GetTagValue(block, "<size>"), 10);
  // A missing or non-positive size becomes 12, and 100 becomes 48.
  m_nSize = size < 1 ? 12 : Clamped(size, 1, 48);
  long long c1 = Number(GetTagValue(block, "<color1>"), 16), c2 = Number(GetTagValue(block, "<color2>"), 16);
  // Zero or a missing value means white, so black cannot be asked for. As a COLORREF, the lowest
  // byte is red.
  m_clrText1 = c1 <= 0 ? 0xFFFFFF : static_cast<COLORREF>(c1 & 0xFFFFFF);
  m_clrText2 = c2 <= 0 ? 0xFFFFFF : static_cast<COLORREF>(c2 & 0xFFFFFF);
  m_bBold = Number(GetTagValue(block, "<bold>"), 10) != 0;
  m_bItalic = Number(GetTagValue(block, "<italic>"), 10) != 0;
  long long img = Number(GetTagValue(block, "<img>"), 10);
  m_nImg = img < 0 ? -1 : Clamped(img, 0, 1 << 20);
  return true;
}

std::string DecodePublicityBytes(std::string_view bytes) {
  std::size_t start = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                              static_cast<unsigned char>(bytes[1]) == 0xFE
                          ? 2
                          : 0;
  std::u16string units;
  units.reserve((bytes.size() - start) / 2);
  // Low byte first: 48 00 becomes 0x0048, "H". The unsigned casts keep a byte of 0x80 or more from
  // spreading its sign into the high half.
  for (std::size_t i = start; i + 1 < bytes.size(); i += 2)
    units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  return vs::Utf16ToUtf8(units);
}

bool ParsePublicityText(std::string_view text, PublicityText* out) {
  *out = PublicityText{};
  if (GetTagValue(text, "<pubilcity>") != "varnoth_pubilcity") return false;
  PublicitySettings& s = out->settings;
  // Zero or missing keeps the default. The value is halved: 8000 gives a pause of 4000 ms.
  if (long long v = Number(GetTagValue(text, "<timer_sleep_next_step>"), 10); v != 0)
    s.next_step_pause_ms = Clamped(v / 2, 0, 600000);
  if (long long v = Number(GetTagValue(text, "<timer_sleep_stop_draw>"), 10); v != 0)
    s.hold_ms = Clamped(v, 0, 600000);
  // The lower bound of 1 matters, because PrepareNextItem divides by both steps.
  if (long long v = Number(GetTagValue(text, "<hori_move>"), 10); v != 0) s.hori_move = Clamped(v, 1, 1000);
  if (long long v = Number(GetTagValue(text, "<vert_move>"), 10); v != 0) s.vert_move = Clamped(v, 1, 1000);
  if (Number(GetTagValue(text, "<publicity_version>"), 10) != 1) return false;
  const int count = Clamped(Number(GetTagValue(text, "<publicity_index>"), 10), 0, 256);
  for (int i = 0; i < count; ++i) {
    // The closing bracket is part of the tag, so item 1 is not mistaken for item 10.
    std::string block = GetTagValue(text, "<publicity" + std::to_string(i) + ">");
    // A gap in the numbering is skipped and does not end the list.
    if (block.empty()) continue;
    CPublicityData item;
    if (item.Parse(block)) out->items.push_back(std::move(item));
  }
  return !out->items.empty();
}
