// A reply of small services: one JSON object whose members are plain values,
// a string or a bare word (a number, true, false, null, or an unquoted word
// as some services write a server name); nothing nested. It is read whole:
// anything before or after the object, a broken string, a raw control
// character in a string or a word, a missing comma or a repeated name
// refuses the reply. Reading takes time in proportion to the text, and a
// lookup does not grow with the number of members.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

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
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::unordered_map<std::string, FlatJsonValue, NameHash, std::equal_to<>> members_;
};

}  // namespace vs
