// The registry: a tree of keys holding named, typed values under three roots
// (HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE), kept in one file.
//
// The file is named by the environment variable VISTREL_REGISTRY (a file, or
// a folder that then holds a file named "registry"); without it the file is
// "vistrel/registry" in the user's XDG config folder. Every change locks the
// file (an advisory lock on "<file>.lock"), re-reads it, applies the change
// and writes the whole file to a temporary name that is renamed over it, so
// processes writing different keys at the same time lose nothing and a crash
// never leaves a half-written file. A file that cannot be parsed makes every
// call fail with ERROR_BADDB and is never replaced; RegistryLastError() says
// what is wrong with it.
//
// Key and value names match without regard to (ASCII) case and keep the case
// they were created with. Subkeys enumerate in name order. The default value
// of a key has the empty name (or a null name). Keys nest at most 512 levels
// below their root: a deeper path is refused with ERROR_INVALID_PARAMETER,
// and a file holding one counts as damaged.
//
// The W functions follow the platform's calling conventions (UTF-16 names,
// REG_SZ data as UTF-16 including its terminator, sizes in bytes); the
// functions in namespace vs are the same operations on UTF-8 names.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "base/types.h"

struct HKEY__;
using HKEY = HKEY__*;

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t{0x80000000});
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t{0x80000001});
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t{0x80000002});

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// Access masks are accepted and not enforced (one user owns the file).
constexpr DWORD KEY_QUERY_VALUE = 0x0001;
constexpr DWORD KEY_SET_VALUE = 0x0002;
constexpr DWORD KEY_CREATE_SUB_KEY = 0x0004;
constexpr DWORD KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr DWORD KEY_READ = 0x20019;
constexpr DWORD KEY_WRITE = 0x20006;
constexpr DWORD KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Creates the key and any missing keys above it, or opens it when it exists.
LSTATUS RegCreateKeyExW(HKEY key, LPCOLESTR subkey, DWORD reserved, LPOLESTR key_class, DWORD options, DWORD access,
                        void* security, HKEY* result, DWORD* disposition);
// ERROR_FILE_NOT_FOUND when the key does not exist.
LSTATUS RegOpenKeyExW(HKEY key, LPCOLESTR subkey, DWORD options, DWORD access, HKEY* result);
LSTATUS RegCloseKey(HKEY key);
LSTATUS RegSetValueExW(HKEY key, LPCOLESTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// With data null only the type and size are given; ERROR_MORE_DATA (and the
// needed size) when *size is too small.
LSTATUS RegQueryValueExW(HKEY key, LPCOLESTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LSTATUS RegDeleteValueW(HKEY key, LPCOLESTR name);
// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED when it has some).
LSTATUS RegDeleteKeyW(HKEY key, LPCOLESTR subkey);
// Deletes the subkey with everything below it; with subkey null or empty,
// deletes every subkey and value of key but keeps key itself.
LSTATUS RegDeleteTreeW(HKEY key, LPCOLESTR subkey);
// The index-th subkey in name order; ERROR_NO_MORE_ITEMS past the end.
// name_chars: buffer size in characters in, name length out.
LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPOLESTR name, DWORD* name_chars, DWORD* reserved, LPOLESTR key_class,
                      DWORD* class_chars, void* last_write_time);
// The index-th value in creation order.
LSTATUS RegEnumValueW(HKEY key, DWORD index, LPOLESTR name, DWORD* name_chars, DWORD* reserved, DWORD* type,
                      BYTE* data, DWORD* size);

namespace vs {

LSTATUS RegCreateKey(HKEY key, std::string_view subkey, HKEY* result, DWORD* disposition = nullptr);
LSTATUS RegOpenKey(HKEY key, std::string_view subkey, HKEY* result);
LSTATUS RegSetValue(HKEY key, std::string_view name, DWORD type, std::string_view bytes);
LSTATUS RegQueryValue(HKEY key, std::string_view name, DWORD* type, std::string* bytes);
LSTATUS RegDeleteValue(HKEY key, std::string_view name);
LSTATUS RegDeleteKey(HKEY key, std::string_view subkey);
LSTATUS RegDeleteTree(HKEY key, std::string_view subkey);
LSTATUS RegEnumKey(HKEY key, DWORD index, std::string* name);
LSTATUS RegEnumValue(HKEY key, DWORD index, std::string* name, DWORD* type = nullptr, std::string* bytes = nullptr);

// Conveniences for string values (stored as REG_SZ, UTF-16 with terminator).
// RegSetString creates the subkey when needed.
LSTATUS RegSetString(HKEY root, std::string_view subkey, std::string_view name, std::string_view value);
// REG_SZ and REG_EXPAND_SZ values; ERROR_FILE_NOT_FOUND when the key or value
// is missing, ERROR_BADKEY for a value of another type.
LSTATUS RegGetString(HKEY root, std::string_view subkey, std::string_view name, std::string* value);
bool RegKeyExists(HKEY root, std::string_view subkey);
std::vector<std::string> RegSubkeyNames(HKEY root, std::string_view subkey);

// Groups the calling thread's registry calls into one change of the file:
// the file is locked and read when the transaction starts, later calls of
// this thread work on that copy, and Commit writes it once (other processes
// wait for the lock meanwhile). Destroying it without Commit drops the
// changes. A transaction opened inside another joins it (the outer one
// writes).
class RegistryTransaction {
 public:
  RegistryTransaction();
  ~RegistryTransaction();
  RegistryTransaction(const RegistryTransaction&) = delete;
  RegistryTransaction& operator=(const RegistryTransaction&) = delete;
  // The outcome of opening (a damaged file fails every call inside).
  LSTATUS Status() const { return status_; }
  LSTATUS Commit();

 private:
  bool owner_;
  bool committed_ = false;
  LSTATUS status_;
};

// The file the registry currently lives in (follows VISTREL_REGISTRY).
std::string RegistryFilePath();
// A readable account of the last failure of a registry call on this thread
// (damaged file, unwritable folder), empty after a success.
std::string RegistryLastError();

// REG_SZ bytes for a UTF-8 string and back (the terminator is added/dropped).
std::string RegStringBytes(std::string_view utf8);
std::string RegStringFromBytes(std::string_view bytes);

}  // namespace vs
