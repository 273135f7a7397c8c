// What the tests of a library's cancel from another thread share: the long
// time limits every silent wait would run to, the bound a cut call ends
// within, and the cases' shape (which call waits, and where).
#pragma once
#include <chrono>
#include <map>
#include <ostream>
#include <string>

namespace portal_test {

inline const std::map<std::string, std::string> kLongLimits = {
    {"connect_timeout_ms", "60000"}, {"receive_timeout_ms", "60000"}, {"request_timeout_ms", "60000"}};
// Far above what a busy machine needs, far below the limits.
inline constexpr std::chrono::seconds kCutBound{10};

enum class Waits { kLogin, kCategories };

struct CutCallCase {
  const char* name;
  Waits waits;
  bool handshake_answered;  // false: the connection is made, nothing more
  std::string reply;        // what the cut call answers
  friend void PrintTo(const CutCallCase& c, std::ostream* out) { *out << c.name; }
};

}  // namespace portal_test
