// A reply of small services: one JSON object whose members are plain values,
// a string or a bare word (a number, true, false, null, or an unquoted word
// as some services write a server name); nothing nested. It is read whole:
// anything before or after the object, a broken string, a missing comma or a
// repeated name refuses the reply.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vs {

struct FlatJsonValue {
  bool quoted = false;  // a string; else a bare word
  std::string text;     // a string's text with its escapes resolved, or the word
};

class FlatJsonObject {
 public:
  static std::optional<FlatJsonObject> Parse(std::string_view text);

  // The member of this name (names compared exactly), or null.
  const FlatJsonValue* Find(std::string_view name) const;
  // A bare word that is a whole decimal number within int; false otherwise.
  bool Integer(std::string_view name, long* value) const;

 private:
  std::vector<std::pair<std::string, FlatJsonValue>> members_;
};

}  // namespace vs
