/*
 * Wraps message pumping and registry changes, turning registry status codes into 1 or 0.
 */
#include "server/win_util.h"

#include "base/message_pump.h"

namespace vidrune {

void CWinUtil::PumpMessages() { vs::PumpThreadMessages(); }

int CWinUtil::SetRegistryString(HKEY root, std::string_view subkey, std::string_view name, std::string_view value) {
  return vs::RegSetString(root, subkey, name, value) == ERROR_SUCCESS ? 1 : 0;
}

int CWinUtil::DeleteRegistryKey(HKEY root, std::string_view subkey) {
  LSTATUS status = vs::RegDeleteKey(root, subkey);
  // A key that does not exist counts as deleted, so repeating the call still answers 1.
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? 1 : 0;
}

}  // namespace vidrune
