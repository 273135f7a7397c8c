// Marker search on reply texts, which are never parsed as XML: values are cut
// out between fixed marker texts. Positions are UTF-16 unit indexes, -1 when
// a marker does not occur.
#pragma once
#include <algorithm>
#include <string>
#include <string_view>

namespace sendquay {

inline long Position(std::u16string_view text, std::u16string_view marker) {
  auto at = text.find(marker);
  return at == std::u16string_view::npos ? -1 : static_cast<long>(at);
}

// A marker counts as present only from index 1 on: the portal's replies never
// start with one, so a reply that does is not one of its replies.
inline bool IsPresent(std::u16string_view text, std::u16string_view marker) { return Position(text, marker) >= 1; }

// The text from index begin up to (not including) index end. A missing marker
// on either side (a negative index) selects nothing.
inline std::u16string TextBetween(std::u16string_view text, long begin, long end) {
  if (begin < 0 || end < 0 || begin >= end || static_cast<std::size_t>(begin) >= text.size()) return {};
  auto stop = std::min<std::size_t>(static_cast<std::size_t>(end), text.size());
  return std::u16string(text.substr(static_cast<std::size_t>(begin), stop - static_cast<std::size_t>(begin)));
}

// The value after a start marker (skipping `skip` units from its position) up
// to an end marker; empty when the start marker is missing.
inline std::u16string ValueAfter(std::u16string_view text, std::u16string_view start, long skip,
                                 std::u16string_view end, long end_adjust = 0) {
  long from = Position(text, start);
  if (from < 0) return {};
  long to = Position(text, end);
  return TextBetween(text, from + skip, to < 0 ? -1 : to + end_adjust);
}

// Keeps the remainder from index n: the whole text when n is negative, empty
// when n is past its end.
inline void CutText(std::u16string_view& text, long n) {
  if (n < 0) return;
  text.remove_prefix(std::min(static_cast<std::size_t>(n), text.size()));
}

}  // namespace sendquay
