// The in-memory registry tree and its file format (internal to the registry).
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"

namespace vs::reg {

struct Value {
  std::string name;  // UTF-8, case kept
  DWORD type = 0;
  std::string data;  // raw bytes as stored by RegSetValueEx
};

struct Key {
  std::string name;  // UTF-8, case kept
  std::map<std::string, std::unique_ptr<Key>> children;  // keyed by lower-case name
  std::vector<Value> values;                             // creation order

  Key* Child(std::string_view child_name) const;
  // Opens or creates; created tells which.
  Key& ChildOrAdd(std::string_view child_name, bool* created = nullptr);
  bool RemoveChild(std::string_view child_name);
  Value* FindValue(std::string_view value_name);
  std::unique_ptr<Key> Clone() const;
};

// The whole tree: a nameless key whose children are the roots by their full
// names ("HKEY_CLASSES_ROOT", ...).
std::unique_ptr<Key> NewTree();

// Text form: a header line, one "[path]" line per key followed by its values,
// and a closing line with the counts, so a truncated file is recognised.
std::string Serialize(const Key& tree);
// Parses text into a fresh tree; on failure gives null and a reason with the
// line number.
std::unique_ptr<Key> Parse(std::string_view text, std::string* error);

}  // namespace vs::reg
