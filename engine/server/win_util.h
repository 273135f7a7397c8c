// CWinUtil: the small services the engine classes embed: pumping the calling
// thread's window messages while they wait, and registry writes.
#pragma once
#include <string_view>

#include "registry/registry.h"

namespace vidrune {

class CWinUtil {
 public:
  virtual ~CWinUtil() = default;

  // Removes and dispatches every message waiting in the calling thread's
  // queue and returns when the queue is empty.
  void PumpMessages();
  // Creates or opens root\subkey and sets the REG_SZ value; 1 done, 0 when
  // the key cannot be created or the value set.
  int SetRegistryString(HKEY root, std::string_view subkey, std::string_view name, std::string_view value);
  // Deletes root\subkey (a key without subkeys); 1 when the key is gone
  // afterwards (deleted, or there was none), 0 when it could not be deleted.
  int DeleteRegistryKey(HKEY root, std::string_view subkey);
};

}  // namespace vidrune
