/*
 * Turns a registry tree into text and back, and gives keys and value lists their look-up and
 * editing operations. Serialize walks the tree through WriteKey, which counts the keys and values
 * it writes so that the closing line can state them. Parse reads line by line, attaches value
 * lines to the key line last seen and compares its own counts with that closing line. Escaping and
 * unescaping come in pairs, so a change to one side of the format needs the same change on the
 * other.
 */
#include "registry/registry_tree.h"

#include <cstdio>
#include <cstring>

#include "base/utf.h"

namespace vs::reg {

namespace {
constexpr std::string_view kHeader = "vistrel-registry 1";
// Parse accepts no root outside this list, and NewTree creates them all, so even an empty tree is
// written with three key lines.
constexpr const char* kRoots[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"};

std::string Hex2(unsigned char c) {
  char buffer[3];
  std::snprintf(buffer, sizeof buffer, "%02x", c);
  return buffer;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Key name components: control bytes, '%', '\' and ']' become %xx.
std::string EscapeComponent(std::string_view name) {
  // A raw line feed would split the key line, and a raw backslash would read as a new level. The
  // name a\b% becomes a%5cb%25.
  std::string out;
  // Unsigned, because UTF-8 bytes from 0x80 up would be negative as signed char and be escaped as
  // if below 0x20.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F || c == '%' || c == '\\' || c == ']')
      out += "%" + Hex2(c);
    else
      out += static_cast<char>(c);
  }
  return out;
}

bool UnescapeComponent(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must lie inside the text: in "a%4" the % is at 1, and 1 + 2 reaches the size 3,
    // so it is refused.
    if (i + 2 >= text.size()) return false;
    int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  // An empty component fails, which also refuses paths with a doubled or trailing backslash.
  return !out.empty();
}

// Quoted strings: '\\', '"' and control bytes escaped.
std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\x" + Hex2(c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Reads a quoted string at text[pos]; pos ends after the closing quote.
bool Unquote(std::string_view text, std::size_t& pos, std::string& out) {
  out.clear();
  if (pos >= text.size() || text[pos] != '"') return false;
  for (++pos; pos < text.size(); ++pos) {
    char c = text[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++pos >= text.size()) return false;
    if (text[pos] == 'x') {
      if (pos + 2 >= text.size()) return false;
      int hi = HexValue(text[pos + 1]), lo = HexValue(text[pos + 2]);
      if (hi < 0 || lo < 0) return false;
      out += static_cast<char>(hi * 16 + lo);
      pos += 2;
    } else if (text[pos] == '\\' || text[pos] == '"') {
      out += text[pos];
    } else {
      return false;
    }
  }
  return false;
}

// A string value whose bytes are exactly one terminated UTF-16 text that
// survives the trip through UTF-8 is written as readable text.
bool AsText(const Value& v, std::string& utf8) {
  if (v.type != 1 && v.type != 2) return false;
  if (v.data.size() < 2 || v.data.size() % 2 != 0) return false;
  std::u16string units(v.data.size() / 2, u'\0');
  std::memcpy(units.data(), v.data.data(), v.data.size());
  if (units.back() != 0) return false;
  units.pop_back();
  // The final terminator is already off, so a zero found here lies inside the text and sends the
  // value to the hex form.
  if (units.find(u'\0') != std::u16string::npos) return false;
  utf8 = Utf16ToUtf8(units);
  return Utf8ToUtf16(utf8) == units;
}

// Undoes AsText by adding back the terminator it dropped: "ab" gives three units, six bytes, in
// the machine's byte order.
std::string TextBytes(std::string_view utf8) {
  std::u16string units = Utf8ToUtf16(utf8);
  units.push_back(0);
  return std::string(reinterpret_cast<const char*>(units.data()), units.size() * 2);
}

// Each key line holds the full path, so Parse needs no nesting state. The two counters are shared
// by the whole recursion.
void WriteKey(const Key& key, const std::string& path, std::string& out, std::size_t& keys, std::size_t& values) {
  out += "[" + path + "]\n";
  ++keys;
  for (const auto& v : key.values) {
    ++values;
    out += v.name.empty() ? std::string("@") : Quote(v.name);
    out += '=';
    std::string text;
    // The readable forms are used just where they give back the same bytes; the rest goes to hex
    // with its type. A type 4 value of three bytes becomes hex(4):, and empty data leaves nothing
    // after the colon.
    if (AsText(v, text)) {
      out += (v.type == 1 ? "sz:" : "expand_sz:") + Quote(text);
    } else if (v.type == 4 && v.data.size() == 4) {
      std::uint32_t n;
      std::memcpy(&n, v.data.data(), 4);
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "dword:%08x", n);
      out += buffer;
    } else {
      out += "hex(" + std::to_string(v.type) + "):";
      for (std::size_t i = 0; i < v.data.size(); ++i) {
        if (i) out += ',';
        out += Hex2(static_cast<unsigned char>(v.data[i]));
      }
    }
    out += '\n';
  }
  // Children follow the values, since a child's key line would become the current key and take
  // over any value lines after it.
  for (const auto& [lower, child] : key.children)
    WriteKey(*child, path + "\\" + EscapeComponent(child->name), out, keys, values);
}

bool ParseValueLine(std::string_view line, Value& v, std::string& error) {
  std::size_t pos = 0;
  // The unnamed value is spelled @ alone; a quoted empty name is malformed.
  if (line.starts_with("@")) {
    v.name.clear();
    pos = 1;
  } else if (!Unquote(line, pos, v.name) || v.name.empty()) {
    error = "malformed value name";
    return false;
  }
  if (pos >= line.size() || line[pos] != '=') {
    error = "missing '=' after value name";
    return false;
  }
  std::string_view rest = line.substr(pos + 1);
  std::string text;
  if (rest.starts_with("sz:") || rest.starts_with("expand_sz:")) {
    v.type = rest.starts_with("sz:") ? 1 : 2;
    std::size_t q = rest.find(':') + 1;
    // q must land on the end of the line, so text after the closing quote is an error.
    if (!Unquote(rest, q, text) || q != rest.size()) {
      error = "malformed string value";
      return false;
    }
    v.data = TextBytes(text);
    return true;
  }
  if (rest.starts_with("dword:")) {
    std::string_view digits = rest.substr(6);
    if (digits.size() != 8) {
      error = "malformed dword value";
      return false;
    }
    std::uint32_t n = 0;
    for (char c : digits) {
      int h = HexValue(c);
      if (h < 0) {
        error = "malformed dword value";
        return false;
      }
      n = n * 16 + static_cast<std::uint32_t>(h);
    }
    v.type = 4;
    v.data.assign(reinterpret_cast<const char*>(&n), 4);
    return true;
  }
  if (rest.starts_with("hex(")) {
    std::size_t close = rest.find("):");
    // In "hex():" the closing bracket is at 4, so close == 4 means that the type number is absent.
    if (close == std::string_view::npos || close == 4) {
      error = "malformed binary value";
      return false;
    }
    std::uint64_t type = 0;
    for (char c : rest.substr(4, close - 4)) {
      // Testing before each step keeps type at or below 0xFFFFFFFF * 10 + 9, far inside 64 bits.
      // The test after the loop catches an excess brought by the last digit.
      if (c < '0' || c > '9' || type > 0xFFFFFFFFull) {
        error = "malformed value type";
        return false;
      }
      type = type * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (type > 0xFFFFFFFFull) {
      error = "malformed value type";
      return false;
    }
    v.type = static_cast<DWORD>(type);
    v.data.clear();
    std::string_view bytes = rest.substr(close + 2);
    for (std::size_t i = 0; i < bytes.size();) {
      if (i + 1 >= bytes.size()) {
        error = "malformed binary value";
        return false;
      }
      int hi = HexValue(bytes[i]), lo = HexValue(bytes[i + 1]);
      if (hi < 0 || lo < 0) {
        error = "malformed binary value";
        return false;
      }
      v.data += static_cast<char>(hi * 16 + lo);
      i += 2;
      if (i < bytes.size()) {
        // A comma must be followed by another byte, so "01," fails.
        if (bytes[i] != ',' || i + 1 == bytes.size()) {
          error = "malformed binary value";
          return false;
        }
        ++i;
      }
    }
    return true;
  }
  error = "unknown value type";
  return false;
}
}  // namespace

Key* Key::Child(std::string_view child_name) const {
  auto it = children.find(AsciiLower(child_name));
  return it == children.end() ? nullptr : it->second.get();
}

Key& Key::ChildOrAdd(std::string_view child_name, bool* created) {
  // operator[] puts in a null pointer for a new name, which tells a new key from an existing one.
  // An existing key keeps its first spelling.
  auto& slot = children[AsciiLower(child_name)];
  if (created) *created = !slot;
  if (!slot) {
    slot = std::make_unique<Key>();
    slot->name = std::string(child_name);
  }
  return *slot;
}

bool Key::RemoveChild(std::string_view child_name) { return children.erase(AsciiLower(child_name)) > 0; }

std::uint64_t& ValuesExamined() {
  thread_local std::uint64_t examined = 0;
  return examined;
}

// The pointer leads into the vector, so a later Add, Remove or Clear can leave it dangling. A miss
// is not counted as an examined value.
Value* ValueList::Find(std::string_view name) {
  auto it = index_.find(AsciiLower(name));
  if (it == index_.end()) return nullptr;
  ++ValuesExamined();
  return &values_[it->second];
}

void ValueList::Add(Value value) {
  // The size before push_back is the new value's position. emplace does not replace an entry, so
  // the caller must rule out a name already present, as Parse does.
  index_.emplace(AsciiLower(value.name), values_.size());
  values_.push_back(std::move(value));
}

bool ValueList::Remove(std::string_view name) {
  auto it = index_.find(AsciiLower(name));
  if (it == index_.end()) return false;
  // Copied before its entry is erased. Later values move down one place and their positions must
  // follow: with a, b, c at 0, 1, 2, removing b leaves c at 1. Removal therefore costs time linear
  // in the number of values.
  const std::size_t at = it->second;
  values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(at));
  index_.erase(it);
  for (auto& [lower, position] : index_)
    if (position > at) --position;
  return true;
}

void ValueList::Clear() {
  values_.clear();
  index_.clear();
}

std::unique_ptr<Key> Key::Clone() const {
  auto copy = std::make_unique<Key>();
  copy->name = name;
  // The index holds positions rather than pointers, so it stays right in the copy.
  copy->values = values;
  for (const auto& [lower, child] : children) copy->children.emplace(lower, child->Clone());
  return copy;
}

std::unique_ptr<Key> NewTree() {
  auto tree = std::make_unique<Key>();
  for (const char* root : kRoots) tree->ChildOrAdd(root);
  return tree;
}

std::string Serialize(const Key& tree) {
  std::string out(kHeader);
  out += '\n';
  std::size_t keys = 0, values = 0;
  for (const auto& [lower, root] : tree.children) WriteKey(*root, EscapeComponent(root->name), out, keys, values);
  out += "end keys=" + std::to_string(keys) + " values=" + std::to_string(values) + "\n";
  return out;
}

std::unique_ptr<Key> Parse(std::string_view text, std::string* error) {
  auto tree = NewTree();
  std::size_t line_number = 0;
  std::size_t keys = 0, values = 0;
  bool header = false, ended = false;
  Key* current = nullptr;
  // Gives nullptr so that a caller can return its result directly. The number reported is that of
  // the last line read.
  auto fail = [&](const std::string& reason) {
    if (error) *error = "line " + std::to_string(line_number) + ": " + reason;
    return nullptr;
  };
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (ended) return fail("text after the end line");
    if (!header) {
      if (line != kHeader) return fail("not a registry file (unknown header)");
      header = true;
      continue;
    }
    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 3) return fail("malformed key line");
      std::string_view path = line.substr(1, line.size() - 2);
      current = tree.get();
      bool root = true;
      std::size_t depth = 0;
      while (true) {
        // depth is compared before it is raised, and the root has 0. The 512th level below the
        // root passes; the 513th fails before it is created.
        if (depth++ > kMaxKeyDepth) return fail("key nested deeper than " + std::to_string(kMaxKeyDepth) + " levels");
        std::size_t slash = path.find('\\');
        std::string name;
        if (!UnescapeComponent(path.substr(0, slash), name)) return fail("malformed key name");
        if (root) {
          current = current->Child(name);
          if (!current) return fail("unknown root key " + name);
          root = false;
        } else {
          // Parents without a line of their own are created on the way, but keys counts key lines,
          // not keys created.
          current = &current->ChildOrAdd(name);
        }
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
      }
      ++keys;
      continue;
    }
    if (line.starts_with("end ")) {
      if (line != "end keys=" + std::to_string(keys) + " values=" + std::to_string(values))
        return fail("counts in the end line do not match the contents");
      ended = true;
      continue;
    }
    if (!current) return fail("value before the first key");
    Value v;
    std::string reason;
    if (!ParseValueLine(line, v, reason)) return fail(reason);
    // Add relies on this check. Names that differ only in ASCII case count as the same name.
    if (current->FindValue(v.name)) return fail("value \"" + v.name + "\" given twice");
    current->values.Add(std::move(v));
    ++values;
  }
  // Reached when the text is empty or holds nothing but blank lines.
  if (!header) return fail("empty header");
  if (!ended) return fail("the file ends early (no end line)");
  return tree;
}

}  // namespace vs::reg
