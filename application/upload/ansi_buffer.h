// A zeroed 8-bit buffer of a fixed size, the way the outside upload libraries
// take their texts and fill their replies (UTF-8 stands in for the system's
// 8-bit code page). It is wiped when it goes, so a password copied into one
// does not outlive the call.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class AnsiBuffer {
 public:
  explicit AnsiBuffer(std::size_t size) : bytes_(size, '\0') {}
  // Holds the text, cut to size - 1 bytes where no character is split.
  AnsiBuffer(std::size_t size, std::string_view utf8);
  ~AnsiBuffer();
  AnsiBuffer(const AnsiBuffer&) = delete;
  AnsiBuffer& operator=(const AnsiBuffer&) = delete;

  char* data() { return bytes_.data(); }
  // Up to the terminator, or the end when the library wrote none.
  std::string Text() const;

  // Whether the text fits a buffer of size bytes whole, terminator included.
  static bool Fits(std::size_t size, std::string_view utf8) { return utf8.size() < size; }

 private:
  std::vector<char> bytes_;
};
