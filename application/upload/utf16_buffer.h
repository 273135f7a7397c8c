// A zeroed UTF-16 buffer of a fixed number of units, the way the first
// portal's library takes its texts and fills its results. It is wiped when it
// goes, so a password copied into one does not outlive the call.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class Utf16Buffer {
 public:
  explicit Utf16Buffer(std::size_t units);
  // Holds the text, cut to units - 1 (never between the halves of a pair).
  Utf16Buffer(std::size_t units, std::string_view utf8);
  ~Utf16Buffer();
  Utf16Buffer(const Utf16Buffer&) = delete;
  Utf16Buffer& operator=(const Utf16Buffer&) = delete;

  char16_t* data() { return units_.data(); }
  const char16_t* data() const { return units_.data(); }
  // UTF-8, up to the terminator (or the end when the library wrote none).
  std::string Text() const;
  bool Empty() const { return units_.empty() || units_[0] == u'\0'; }

 private:
  std::vector<char16_t> units_;
};

// Units a buffer needs to hold the whole text and its terminator, at least
// `least` (input texts are never cut).
std::size_t UnitsToHold(std::string_view utf8, std::size_t least);

// Copies the text into a field of `units` units: at most units - 1 of them,
// never half a pair, then a terminator.
void CopyToField(std::string_view utf8, char16_t* field, std::size_t units);
