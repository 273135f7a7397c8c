/*
 * Turns a script into a tree of keys and values, then walks that tree to write it into the
 * registry or take it out. The whole text is parsed before the first registry call, so a syntax
 * error changes nothing. Parser reads tokens from one moving position and expands replacements
 * only after a token's kind is settled, so replaced text cannot introduce braces or equals signs
 * as syntax. Registering goes parent first and stops at a failure; unregistering goes backwards,
 * children first, and carries on.
 */
#include "com/registry_script.h"

#include <cctype>
#include <optional>
#include <vector>

#include "base/utf.h"
#include "registry/registry.h"

namespace vs {

namespace {

enum class Flag { kNone, kNoRemove, kForceRemove, kDelete };

struct ScriptValue {
  std::string name;  // empty for the default value
  DWORD type = REG_SZ;
  std::string bytes;
};

struct ScriptKey {
  Flag flag = Flag::kNone;
  std::string name;
  // Unset when the script has no "=" after the name, and the default value is then not touched; s
  // '' is set and writes an empty string.
  std::optional<ScriptValue> default_value;
  std::vector<ScriptValue> values;
  std::vector<ScriptKey> children;
};

struct ScriptRoot {
  HKEY root;
  std::vector<ScriptKey> keys;
};

struct Token {
  enum Kind { kWord, kQuoted, kOpen, kClose, kEquals, kEnd } kind;
  std::string text;
};

class Parser {
 public:
  Parser(std::string_view text, std::span<const ScriptReplacement> replacements)
      : text_(text), replacements_(replacements) {}

  bool Parse(std::vector<ScriptRoot>& roots) {
    while (true) {
      Token t;
      if (!Next(t)) return false;
      if (t.kind == Token::kEnd) return true;
      if (t.kind != Token::kWord) return false;
      ScriptRoot root{RootOf(t.text), {}};
      // The null value list marks the level directly below a root, where the word val is read as
      // an ordinary key name.
      if (!root.root || !Expect(Token::kOpen) || !ParseBlock(root.keys, nullptr)) return false;
      roots.push_back(std::move(root));
    }
  }

 private:
  static HKEY RootOf(const std::string& name) {
    if (EqualsIgnoreCase(name, "HKCR") || EqualsIgnoreCase(name, "HKEY_CLASSES_ROOT")) return HKEY_CLASSES_ROOT;
    if (EqualsIgnoreCase(name, "HKCU") || EqualsIgnoreCase(name, "HKEY_CURRENT_USER")) return HKEY_CURRENT_USER;
    if (EqualsIgnoreCase(name, "HKLM") || EqualsIgnoreCase(name, "HKEY_LOCAL_MACHINE")) return HKEY_LOCAL_MACHINE;
    return nullptr;
  }

  // Keys (and, inside a key, values) up to the closing brace.
  bool ParseBlock(std::vector<ScriptKey>& keys, std::vector<ScriptValue>* values) {
    while (true) {
      Token t;
      if (!Next(t)) return false;
      if (t.kind == Token::kClose) return true;
      if (t.kind != Token::kWord && t.kind != Token::kQuoted) return false;
      // Only the bare word starts a value line, so a key called val has to be quoted.
      if (t.kind == Token::kWord && values && EqualsIgnoreCase(t.text, "val")) {
        ScriptValue v;
        Token name;
        // An empty name would address the key's default value, which has its own syntax.
        if (!Next(name) || (name.kind != Token::kWord && name.kind != Token::kQuoted) || name.text.empty()) return false;
        v.name = name.text;
        if (!Expect(Token::kEquals) || !ParseValue(v)) return false;
        values->push_back(std::move(v));
        continue;
      }
      ScriptKey key;
      if (t.kind == Token::kWord) {
        if (EqualsIgnoreCase(t.text, "NoRemove")) key.flag = Flag::kNoRemove;
        else if (EqualsIgnoreCase(t.text, "ForceRemove")) key.flag = Flag::kForceRemove;
        else if (EqualsIgnoreCase(t.text, "Delete")) key.flag = Flag::kDelete;
      }
      // The flag used up this token, so the next one is the name. A key named like a flag must be
      // quoted: 'Delete' is a name, Delete is a flag.
      if (key.flag != Flag::kNone && !Next(t)) return false;
      if ((t.kind != Token::kWord && t.kind != Token::kQuoted) || t.text.empty()) return false;
      key.name = t.text;
      // Each tree level is one registry key; a backslash, even one brought in by a replacement,
      // would make the name a path through several.
      if (key.name.find('\\') != std::string::npos) return false;
      Token after;
      // Only looks ahead, because a name alone is a complete key and the next token may start a
      // sibling or close the block.
      if (!Peek(after)) return false;
      if (after.kind == Token::kEquals) {
        Next(after);
        ScriptValue v;
        if (!ParseValue(v)) return false;
        key.default_value = std::move(v);
        if (!Peek(after)) return false;
      }
      if (after.kind == Token::kOpen) {
        Next(after);
        if (!ParseBlock(key.children, &key.values)) return false;
      }
      keys.push_back(std::move(key));
    }
  }

  bool ParseValue(ScriptValue& v) {
    Token type, data;
    if (!Next(type) || type.kind != Token::kWord || !Next(data)) return false;
    if (data.kind != Token::kWord && data.kind != Token::kQuoted) return false;
    if (EqualsIgnoreCase(type.text, "s")) {
      v.type = REG_SZ;
      v.bytes = RegStringBytes(data.text);
      return true;
    }
    if (EqualsIgnoreCase(type.text, "d")) {
      if (data.text.empty()) return false;
      std::uint64_t n = 0;
      for (char c : data.text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
        // Checking after each digit keeps n within 32 bits before the next multiplication, so the
        // 64-bit sum cannot wrap: 4294967295 passes, 4294967296 fails.
        if (n > 0xFFFFFFFFull) return false;
      }
      auto number = static_cast<std::uint32_t>(n);
      v.type = REG_DWORD;
      v.bytes.assign(reinterpret_cast<const char*>(&number), 4);
      return true;
    }
    return false;
  }

  bool Expect(Token::Kind kind) {
    Token t;
    return Next(t) && t.kind == kind;
  }

  bool Peek(Token& t) {
    std::size_t saved = pos_;
    bool ok = Next(t);
    pos_ = saved;
    return ok;
  }

  // Reads one token and moves past it. False means an unterminated quote or a percent sign that
  // cannot be resolved; the end of the text is a successful kEnd token.
  bool Next(Token& t) {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    t.text.clear();
    if (pos_ >= text_.size()) {
      t.kind = Token::kEnd;
      return true;
    }
    char c = text_[pos_];
    // A brace stands alone; one that starts a word is part of a name such as
    // "{0F73B161-...}".
    auto alone = [&](std::size_t at) {
      return at >= text_.size() || std::isspace(static_cast<unsigned char>(text_[at])) || text_[at] == '{' ||
             text_[at] == '}';
    };
    if (((c == '{' || c == '}') && alone(pos_ + 1)) || c == '=') {
      t.kind = c == '{' ? Token::kOpen : c == '}' ? Token::kClose : Token::kEquals;
      ++pos_;
      return true;
    }
    std::string raw;
    if (c == '\'') {
      t.kind = Token::kQuoted;
      for (++pos_;; ++pos_) {
        if (pos_ >= text_.size()) return false;
        if (text_[pos_] == '\'') {
          if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
            raw += '\'';
            ++pos_;
            continue;
          }
          ++pos_;
          break;
        }
        raw += text_[pos_];
      }
    } else {
      t.kind = Token::kWord;
      while (pos_ < text_.size()) {
        char d = text_[pos_];
        // Braces do not end a word, so "abc}" is one word and a closing brace needs white space
        // before it.
        if (std::isspace(static_cast<unsigned char>(d)) || d == '=' || d == '\'') break;
        raw += d;
        ++pos_;
      }
    }
    return Substitute(raw, t.text);
  }

  // Appends raw to out with its percent pairs resolved; the first replacement matching without
  // regard to case wins. Inserted values are not scanned again, so a percent sign inside a path
  // stays literal. For "a%%b" the pair at 1 and 2 encloses an empty name and gives "a%b".
  bool Substitute(const std::string& raw, std::string& out) const {
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '%') {
        out += raw[i];
        continue;
      }
      std::size_t close = raw.find('%', i + 1);
      if (close == std::string::npos) return false;
      std::string_view name(raw.data() + i + 1, close - i - 1);
      if (name.empty()) {
        out += '%';
      } else {
        bool found = false;
        for (const auto& r : replacements_) {
          if (EqualsIgnoreCase(r.name, name)) {
            out += r.value;
            found = true;
            break;
          }
        }
        if (!found) return false;
      }
      i = close;
    }
    return true;
  }

  // Both views point into the caller's storage, which must outlive the parser; the parsed tree
  // holds its own copies.
  std::string_view text_;
  std::span<const ScriptReplacement> replacements_;
  std::size_t pos_ = 0;
};

HRESULT FromStatus(LSTATUS status) { return status == ERROR_SUCCESS ? S_OK : HResultFromWin32(status); }

HRESULT SetValue(HKEY key, const ScriptValue& v) { return FromStatus(RegSetValue(key, v.name, v.type, v.bytes)); }

HRESULT RegisterKey(HKEY parent, const ScriptKey& k) {
  if (k.flag == Flag::kDelete || k.flag == Flag::kForceRemove) {
    // On a first registration there is nothing to delete, so a missing key counts as done.
    LSTATUS status = RegDeleteTree(parent, k.name);
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return FromStatus(status);
    if (k.flag == Flag::kDelete) return S_OK;
  }
  HKEY key = nullptr;
  HRESULT hr = FromStatus(RegCreateKey(parent, k.name, &key));
  if (FAILED(hr)) return hr;
  if (k.default_value) hr = SetValue(key, *k.default_value);
  // A failure ends these loops through their conditions rather than by returning, so the key is
  // still closed below.
  for (std::size_t i = 0; SUCCEEDED(hr) && i < k.values.size(); ++i) hr = SetValue(key, k.values[i]);
  for (std::size_t i = 0; SUCCEEDED(hr) && i < k.children.size(); ++i) hr = RegisterKey(key, k.children[i]);
  RegCloseKey(key);
  return hr;
}

// Keeps the first failure; missing keys and values are not failures here.
void Note(HRESULT& first, LSTATUS status) {
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND && SUCCEEDED(first)) first = FromStatus(status);
}

// Undoes one key and records failures in first, so the walk can go on. If the key cannot be
// opened, its subtree is skipped. The default value is not deleted separately: it goes with the
// key, or stays if the key stays.
void UnregisterKey(HKEY parent, const ScriptKey& k, HRESULT& first) {
  if (k.flag == Flag::kDelete) return;
  if (k.flag == Flag::kForceRemove) {
    Note(first, RegDeleteTree(parent, k.name));
    return;
  }
  HKEY key = nullptr;
  LSTATUS status = RegOpenKey(parent, k.name, &key);
  if (status != ERROR_SUCCESS) {
    Note(first, status);
    return;
  }
  for (auto it = k.children.rbegin(); it != k.children.rend(); ++it) UnregisterKey(key, *it, first);
  for (auto it = k.values.rbegin(); it != k.values.rend(); ++it) Note(first, RegDeleteValue(key, it->name));
  std::string any_child;
  // One entry at index 0 is enough to keep the key. This must come after the children were
  // unregistered, so that only subkeys left behind count.
  bool has_children = RegEnumKey(key, 0, &any_child) == ERROR_SUCCESS;
  RegCloseKey(key);
  if (k.flag == Flag::kNoRemove || has_children) return;
  Note(first, RegDeleteKey(parent, k.name));
}

}  // namespace

HRESULT RunRegistryScript(std::string_view script, bool register_server,
                          std::span<const ScriptReplacement> replacements) {
  std::vector<ScriptRoot> roots;
  if (!Parser(script, replacements).Parse(roots)) return E_UNEXPECTED;
  HRESULT first = S_OK;
  if (register_server) {
    for (const auto& root : roots)
      for (const auto& key : root.keys)
        if (HRESULT hr = RegisterKey(root.root, key); FAILED(hr)) return hr;
    return S_OK;
  }
  for (auto r = roots.rbegin(); r != roots.rend(); ++r)
    for (auto k = r->keys.rbegin(); k != r->keys.rend(); ++k) UnregisterKey(r->root, *k, first);
  return first;
}

}  // namespace vs
