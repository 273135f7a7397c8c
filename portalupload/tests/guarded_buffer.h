// A buffer of n units handed to an upload library as the editor hands them,
// with a guard zone behind it to catch writes past the end.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace portal_test {

template <class Char>
class GuardedBuffer {
 public:
  static constexpr std::size_t kGuard = 64;

  // Every unit starts as the fill, so a test can tell written from unwritten.
  explicit GuardedBuffer(std::size_t units, Char fill = Char('#'))
      : units_(units), fill_(fill), storage_(units + kGuard, fill) {}

  // Zeroes the units and puts text (cut to fit) at their start, as a caller
  // passes an input; the guard keeps its fill.
  void Hold(std::basic_string_view<Char> text) {
    std::fill_n(storage_.begin(), units_, Char());
    text.substr(0, units_).copy(storage_.data(), units_);
  }

  Char* data() { return storage_.data(); }
  // Up to the terminator, never past the buffer's own units.
  std::basic_string<Char> Text() const {
    auto end = storage_.find(Char());
    return storage_.substr(0, end == std::basic_string<Char>::npos ? units_ : std::min(end, units_));
  }
  bool Untouched() const { return storage_ == std::basic_string<Char>(units_ + kGuard, fill_); }
  bool GuardIntact() const { return storage_.substr(units_) == std::basic_string<Char>(kGuard, fill_); }

 private:
  std::size_t units_;
  Char fill_;
  std::basic_string<Char> storage_;
};

// A zeroed byte buffer holding an input text, the form the ANSI libraries take.
struct TextBuffer : GuardedBuffer<char> {
  explicit TextBuffer(std::size_t size, std::string_view text = {}) : GuardedBuffer(size) { Hold(text); }
};

}  // namespace portal_test
