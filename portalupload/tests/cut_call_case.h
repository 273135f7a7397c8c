// What the tests of a library's cancel from another thread share: the long
// time limits every silent wait would run to, the bound a cut call ends
// within, and the cases' shape (which call waits, and where).
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <thread>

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

// Runs `call` on a thread of its own, cuts it with `cut` once `at_portal`
// says it waits there, and returns its answer; `took` is how long it went
// on after the cut.
inline std::string CutWhileWaiting(const std::function<std::string()>& call, const std::function<bool()>& at_portal,
                                   const std::function<void()>& cut, std::chrono::steady_clock::duration* took) {
  std::string answer;
  std::chrono::steady_clock::time_point returned;
  std::thread caller([&] {
    answer = call();
    returned = std::chrono::steady_clock::now();
  });
  EXPECT_TRUE(at_portal()) << "the call never reached the portal";
  const auto cut_at = std::chrono::steady_clock::now();
  cut();
  caller.join();
  *took = returned - cut_at;
  return answer;
}

}  // namespace portal_test
