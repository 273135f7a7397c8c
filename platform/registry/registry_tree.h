// The in-memory registry tree and its file format (internal to the registry).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/types.h"

namespace vs::reg {

struct Value {
  std::string name;  // UTF-8, case kept
  DWORD type = 0;
  std::string data;  // raw bytes as stored by RegSetValueEx
};

// The values of one key in creation order, found by name (without regard to
// case) through an index, so keys with very many values stay cheap to read
// and to fill.
class ValueList {
 public:
  Value* Find(std::string_view name);
  // Appends a value whose name is not in the list yet.
  void Add(Value value);
  bool Remove(std::string_view name);
  void Clear();
  std::size_t size() const { return values_.size(); }
  bool empty() const { return values_.empty(); }
  const Value& operator[](std::size_t i) const { return values_[i]; }
  std::vector<Value>::const_iterator begin() const { return values_.begin(); }
  std::vector<Value>::const_iterator end() const { return values_.end(); }

 private:
  std::vector<Value> values_;
  std::unordered_map<std::string, std::size_t> index_;  // lower-case name -> position
};

// The values a name look-up has examined on this thread, for tests that check
// that look-ups do not scan the whole key.
std::uint64_t& ValuesExamined();

// A key lies at most this many levels below its root (as on the platform).
constexpr std::size_t kMaxKeyDepth = 512;

struct Key {
  std::string name;  // UTF-8, case kept
  std::map<std::string, std::unique_ptr<Key>> children;  // keyed by lower-case name
  ValueList values;                                      // creation order

  Key* Child(std::string_view child_name) const;
  // Opens or creates; created tells which.
  Key& ChildOrAdd(std::string_view child_name, bool* created = nullptr);
  bool RemoveChild(std::string_view child_name);
  Value* FindValue(std::string_view value_name) { return values.Find(value_name); }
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
