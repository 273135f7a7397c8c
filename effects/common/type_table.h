// What draws each value of an effect's `Type`: a table of codes and handlers,
// looked up when a frame is drawn. A code that is not in the table draws
// nothing.
#pragma once
#include <cstddef>

#include "base/types.h"

namespace effect_values {

template <class Handler>
struct TypeEntry {
  LONG type;
  Handler handler;
};

// Null for a code the table does not hold.
template <class Handler, std::size_t N>
constexpr Handler FindByType(const TypeEntry<Handler> (&table)[N], LONG type) {
  for (const TypeEntry<Handler>& entry : table)
    if (entry.type == type) return entry.handler;
  return nullptr;
}

}  // namespace effect_values
