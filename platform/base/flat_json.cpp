/*
 * Parses one flat JSON object in a single forward pass and then answers lookups from a hash map.
 * Parse drives a small cursor class over the text and gives up at the first thing that does not
 * fit, so a caller gets either the whole object or nothing. Values stay text, and turning one into
 * a number is left to the lookup.
 */
#include "base/flat_json.h"

#include "base/utf.h"

#include <climits>
#include <cstdint>

namespace vs {

namespace {

// A cursor over the text that moves only forward and never passes the end. A failed Take or Peek
// has skipped blanks at most, but a failed String or Word may stop midway, so the caller must give
// up then.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  void SkipBlanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r' || text_[at_] == '\n'))
      ++at_;
  }
  bool Take(char c) {
    SkipBlanks();
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool Peek(char c) {
    SkipBlanks();
    return at_ < text_.size() && text_[at_] == c;
  }
  bool AtEnd() {
    SkipBlanks();
    return at_ == text_.size();
  }

  bool String(std::string& out) {
    if (!Take('"')) return false;
    out.clear();
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return true;
      // Raw control characters are refused; a line break or tab must come as an escape.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) return false;
      switch (const char e = text_[at_++]) {
        case '"':
        case '\\':
        case '/': out += e; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::uint32_t code = 0;
          if (!Hex4(code)) return false;
          // Characters above U+FFFF come as two escapes, a high and a low surrogate. D83D and DE00
          // give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A half without its partner is refused
          // here or in the next branch.
          if (code >= 0xD800 && code < 0xDC00) {
            std::uint32_t low = 0;
            if (text_.substr(at_, 2) != "\\u") return false;
            at_ += 2;
            if (!Hex4(low) || low < 0xDC00 || low >= 0xE000) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          } else if (code == 0 || (code >= 0xDC00 && code < 0xE000)) {
            return false;  // a NUL would cut the text short wherever it is copied
          }
          AppendUtf8(out, code);
          break;
        }
        default: return false;
      }
    }
    return false;  // not closed
  }

  // A run of characters that cannot end or delimit a member. A control
  // character is refused here as in a string: it is never part of a value.
  bool Word(std::string& out) {
    SkipBlanks();
    const std::size_t start = at_;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      // The stopping character is not consumed, so Parse checks it next. A quote or backslash
      // inside a word therefore refuses the reply, since neither a comma nor a closing brace
      // follows.
      if (c == ',' || c == '}' || c == '{' || c == '[' || c == ']' || c == ':' || c == '"' || c == ' ' || c == '\t' ||
          c == '\r' || c == '\n' || c == '\\')
        break;
      if (static_cast<unsigned char>(c) < 0x20) return false;
      ++at_;
    }
    out = std::string(text_.substr(start, at_ - start));
    // An empty word is refused, as in {"a":}.
    return !out.empty();
  }

 private:
  bool Hex4(std::uint32_t& code) {
    // The position is at most the size, so this subtraction cannot wrap.
    if (text_.size() - at_ < 4) return false;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      code <<= 4;
      if (c >= '0' && c <= '9')
        code |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        code |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        code |= static_cast<std::uint32_t>(c - 'A' + 10);
      else
        return false;
    }
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

std::optional<FlatJsonObject> FlatJsonObject::Parse(std::string_view text) {
  Reader reader(text);
  FlatJsonObject object;
  if (!reader.Take('{')) return std::nullopt;
  // An empty object is taken here, so the loop may demand a name each time round. That also
  // refuses a trailing comma, as in {"a":1,}.
  if (!reader.Take('}')) {
    do {
      std::string name;
      FlatJsonValue value;
      if (!reader.String(name) || !reader.Take(':')) return std::nullopt;
      value.quoted = reader.Peek('"');
      if (!(value.quoted ? reader.String(value.text) : reader.Word(value.text))) return std::nullopt;
      // A repeated name is not inserted, and that refuses the whole text instead of choosing one
      // of the values.
      if (!object.members_.try_emplace(std::move(name), std::move(value)).second) return std::nullopt;
    } while (reader.Take(','));
    if (!reader.Take('}')) return std::nullopt;
  }
  if (!reader.AtEnd()) return std::nullopt;
  return object;
}

const FlatJsonValue* FlatJsonObject::Find(std::string_view name) const {
  // The transparent hash and comparison let the view be looked up without building a string.
  auto member = members_.find(name);
  return member == members_.end() ? nullptr : &member->second;
}

bool FlatJsonObject::Integer(std::string_view name, long* value) const {
  const FlatJsonValue* member = Find(name);
  if (!member || member->quoted) return false;
  std::string_view digits = member->text;
  const bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  // Ten digits make at most 9999999999, which a 64-bit long holds, so the INT_MAX test below sees
  // the true number. On every refusal the caller's value stays untouched.
  if (digits.empty() || digits.size() > 10) return false;
  long number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  if (number > INT_MAX) return false;
  *value = negative ? -number : number;
  return true;
}

}  // namespace vs
