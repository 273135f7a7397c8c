/*
 * Turns registry calls on handles into lookups and edits of a key tree that reg::ReadTree and
 * reg::ChangeTree supply and store. A handle is only a number mapped to a path, so a call first
 * resolves handle and subkey to a path, then walks the tree inside a callback. The handle table
 * has its own mutex, released before the store is entered, so the two locks never nest here. The
 * vs functions hold the logic on UTF-8 names; the W functions convert names and buffers and
 * forward to them. While a transaction is open, the store serves its thread from one private copy.
 */
#include "registry/registry.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "base/utf.h"
#include "registry/registry_store.h"

namespace vs {

namespace {
using Path = std::vector<std::string>;

// Open keys are remembered by path, not by node, because every call may see a
// tree freshly read from the file.
std::mutex g_handles_mutex;
std::unordered_map<std::uintptr_t, Path> g_handles;
// Only counts up, so a closed handle's number is not handed out again: the first handles are
// 0x1000, 0x1004, 0x1008. Guarded by g_handles_mutex.
std::uintptr_t g_next_handle = 0x1000;

// Recognises the predefined roots by value, since they have no entry in g_handles. On false, name
// is left untouched.
bool RootName(HKEY key, std::string& name) {
  if (key == HKEY_CLASSES_ROOT) name = "HKEY_CLASSES_ROOT";
  else if (key == HKEY_CURRENT_USER) name = "HKEY_CURRENT_USER";
  else if (key == HKEY_LOCAL_MACHINE) name = "HKEY_LOCAL_MACHINE";
  else return false;
  return true;
}

// Roots are answered without the lock; any other key must be in g_handles. The path is copied out,
// so it stays usable if another thread closes the handle meanwhile.
LSTATUS HandlePath(HKEY key, Path& path) {
  std::string root;
  if (RootName(key, root)) {
    path = {root};
    return ERROR_SUCCESS;
  }
  std::lock_guard lock(g_handles_mutex);
  auto it = g_handles.find(reinterpret_cast<std::uintptr_t>(key));
  if (it == g_handles.end()) return ERROR_INVALID_HANDLE;
  path = it->second;
  return ERROR_SUCCESS;
}

// Opening the same key twice gives two independent entries, and each stays until RegCloseKey
// erases it, even if the key itself is deleted.
HKEY NewHandle(Path path) {
  std::lock_guard lock(g_handles_mutex);
  std::uintptr_t value = g_next_handle;
  g_next_handle += 4;
  g_handles.emplace(value, std::move(path));
  return reinterpret_cast<HKEY>(value);
}

// base path + the components of a backslash-separated subkey. A path deeper
// than the registry allows is refused before any key is touched.
LSTATUS FullPath(HKEY key, std::string_view subkey, Path& path) {
  LSTATUS status = HandlePath(key, path);
  if (status != ERROR_SUCCESS) return status;
  while (!subkey.empty()) {
    std::size_t slash = subkey.find('\\');
    std::string_view part = subkey.substr(0, slash);
    // Empty components are skipped, so leading, doubled and trailing backslashes make no
    // difference, and a subkey of backslashes alone names the base key.
    if (!part.empty()) {
      // The size includes the root: with a limit of 512, path may grow to 513 entries, the root
      // and 512 levels below it.
      if (path.size() > reg::kMaxKeyDepth) {
        reg::LastError() = "registry key nested deeper than " + std::to_string(reg::kMaxKeyDepth) + " levels";
        return ERROR_INVALID_PARAMETER;
      }
      path.emplace_back(part);
    }
    if (slash == std::string_view::npos) break;
    subkey.remove_prefix(slash + 1);
  }
  return ERROR_SUCCESS;
}

// path[0] is a root's name, looked up as a child of tree. Depth 0 yields tree itself; a missing
// child ends the walk with null. The const is cast away so that one walk serves readers and
// writers, but a ReadTree callback must not modify the result: it may belong to the shared cache,
// which would then no longer match the file's text.
reg::Key* Find(const reg::Key& tree, const Path& path, std::size_t depth) {
  const reg::Key* key = &tree;
  for (std::size_t i = 0; i < depth && key; ++i) key = key->Child(path[i]);
  return const_cast<reg::Key*>(key);
}
reg::Key* Find(const reg::Key& tree, const Path& path) { return Find(tree, path, path.size()); }

// A key reached through an open handle that no longer exists.
LSTATUS Missing(const reg::Key& tree, const Path& base, std::size_t base_depth) {
  // base may be the full path, as only its first base_depth entries are checked. If they still
  // exist, just the subkey is missing; otherwise the handle's own key is gone.
  return Find(tree, base, base_depth) ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
}

// Tells how many leading path entries come from the handle rather than the subkey: 1 for a root, 3
// for a handle on HKEY_CURRENT_USER\Software\X.
std::size_t BaseDepth(HKEY key) {
  Path base;
  return HandlePath(key, base) == ERROR_SUCCESS ? base.size() : 0;
}

// A failure found before the file is read (a bad handle), with its account.
LSTATUS Fail(LSTATUS status) {
  if (status == ERROR_INVALID_HANDLE) reg::LastError() = "invalid registry key handle";
  return status;
}
}  // namespace

LSTATUS RegCreateKey(HKEY key, std::string_view subkey, HKEY* result, DWORD* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Path path;
  LSTATUS status = FullPath(key, subkey, path);
  if (status != ERROR_SUCCESS) return Fail(status);
  const std::size_t base_depth = BaseDepth(key);
  bool created_any = false;
  status = reg::ChangeTree([&](reg::Key& tree, bool* changed) {
    // Only keys below the handle may be created. If the handle's own key was deleted, the call
    // fails rather than bringing it back.
    reg::Key* at = Find(tree, path, base_depth);
    if (!at) return ERROR_KEY_DELETED;
    // With a handle on HKEY_CURRENT_USER and subkey A\B, i runs over 1 and 2. If A exists and B
    // does not, created_any ends up true and the tree is written; if both exist, nothing is.
    for (std::size_t i = base_depth; i < path.size(); ++i) {
      bool created = false;
      at = &at->ChildOrAdd(path[i], &created);
      created_any = created_any || created;
    }
    *changed = created_any;
    return ERROR_SUCCESS;
  });
  // A failed write issues no handle and leaves disposition untouched.
  if (status != ERROR_SUCCESS) return status;
  if (disposition) *disposition = created_any ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = NewHandle(std::move(path));
  return ERROR_SUCCESS;
}

LSTATUS RegOpenKey(HKEY key, std::string_view subkey, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Path path;
  LSTATUS status = FullPath(key, subkey, path);
  if (status != ERROR_SUCCESS) return Fail(status);
  const std::size_t base_depth = BaseDepth(key);
  status = reg::ReadTree([&](const reg::Key& tree) {
    return Find(tree, path) ? ERROR_SUCCESS : Missing(tree, path, base_depth);
  });
  // An empty subkey succeeds too and gives a second handle to the same key, to be closed
  // separately.
  if (status == ERROR_SUCCESS) *result = NewHandle(std::move(path));
  return status;
}

namespace {
// Runs fn on the key an open handle names; ERROR_KEY_DELETED when it is gone.
template <class Fn>
LSTATUS ReadKey(HKEY key, Fn fn) {
  Path path;
  LSTATUS status = HandlePath(key, path);
  if (status != ERROR_SUCCESS) return Fail(status);
  return reg::ReadTree([&](const reg::Key& tree) {
    reg::Key* at = Find(tree, path);
    return at ? fn(*at) : ERROR_KEY_DELETED;
  });
}

// The writing counterpart of ReadKey. fn must set *changed whenever it edits the key, because the
// store skips the write when no change is reported.
template <class Fn>
LSTATUS ChangeKey(HKEY key, Fn fn) {
  Path path;
  LSTATUS status = HandlePath(key, path);
  if (status != ERROR_SUCCESS) return Fail(status);
  return reg::ChangeTree([&](reg::Key& tree, bool* changed) {
    reg::Key* at = Find(tree, path);
    return at ? fn(*at, changed) : ERROR_KEY_DELETED;
  });
}
}  // namespace

LSTATUS RegSetValue(HKEY key, std::string_view name, DWORD type, std::string_view bytes) {
  return ChangeKey(key, [&](reg::Key& at, bool* changed) {
    // An existing value keeps its position and the spelling of its name; only type and data are
    // replaced. Setting identical contents leaves *changed false, which spares a rewrite of the
    // file.
    reg::Value* value = at.FindValue(name);
    if (!value) {
      at.values.Add(reg::Value{std::string(name), type, std::string(bytes)});
      *changed = true;
    } else if (value->type != type || value->data != bytes) {
      value->type = type;
      value->data = std::string(bytes);
      *changed = true;
    }
    return ERROR_SUCCESS;
  });
}

LSTATUS RegQueryValue(HKEY key, std::string_view name, DWORD* type, std::string* bytes) {
  return ReadKey(key, [&](reg::Key& at) {
    reg::Value* value = at.FindValue(name);
    if (!value) return ERROR_FILE_NOT_FOUND;
    if (type) *type = value->type;
    if (bytes) *bytes = value->data;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegDeleteValue(HKEY key, std::string_view name) {
  return ChangeKey(key, [&](reg::Key& at, bool* changed) {
    *changed = at.values.Remove(name);
    return *changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

namespace {
// Shared by RegDeleteKey and RegDeleteTree: removes the key at path (never a
// root) when allowed.
LSTATUS DeletePath(HKEY key, std::string_view subkey, bool whole_tree) {
  Path path;
  LSTATUS status = FullPath(key, subkey, path);
  if (status != ERROR_SUCCESS) return Fail(status);
  const std::size_t base_depth = BaseDepth(key);
  return reg::ChangeTree([&](reg::Key& tree, bool* changed) {
    reg::Key* at = Find(tree, path);
    if (!at) return Missing(tree, path, base_depth);
    if (whole_tree && path.size() == base_depth) {
      // No subkey named: empty the key itself.
      *changed = !at->children.empty() || !at->values.empty();
      at->children.clear();
      at->values.Clear();
      return ERROR_SUCCESS;
    }
    if (path.size() <= 1) return ERROR_ACCESS_DENIED;  // the roots stay
    // A plain delete refuses a key with subkeys, though its values do not stop it. With an empty
    // subkey it removes the handle's own key, and later calls on that handle get
    // ERROR_KEY_DELETED.
    if (!whole_tree && !at->children.empty()) return ERROR_ACCESS_DENIED;
    // The parent was passed on the way to at, so this lookup cannot return null.
    Find(tree, path, path.size() - 1)->RemoveChild(path.back());
    *changed = true;
    return ERROR_SUCCESS;
  });
}
}  // namespace

LSTATUS RegDeleteKey(HKEY key, std::string_view subkey) { return DeletePath(key, subkey, false); }
LSTATUS RegDeleteTree(HKEY key, std::string_view subkey) { return DeletePath(key, subkey, true); }

LSTATUS RegEnumKey(HKEY key, DWORD index, std::string* name) {
  return ReadKey(key, [&](reg::Key& at) {
    // The index applies to the tree as it is at this call, so deleting a subkey shifts those after
    // it. A loop that deletes as it goes should keep asking for index 0.
    if (index >= at.children.size()) return ERROR_NO_MORE_ITEMS;
    auto it = at.children.begin();
    std::advance(it, index);
    if (name) *name = it->second->name;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegEnumValue(HKEY key, DWORD index, std::string* name, DWORD* type, std::string* bytes) {
  return ReadKey(key, [&](reg::Key& at) {
    if (index >= at.values.size()) return ERROR_NO_MORE_ITEMS;
    const reg::Value& v = at.values[index];
    if (name) *name = v.name;
    if (type) *type = v.type;
    if (bytes) *bytes = v.data;
    return ERROR_SUCCESS;
  });
}

// The size counts bytes and includes the terminator: "Hi" becomes three units, 6 bytes, in the
// machine's own byte order.
std::string RegStringBytes(std::string_view utf8) {
  std::u16string units = Utf8ToUtf16(utf8);
  units.push_back(0);
  return std::string(reinterpret_cast<const char*>(units.data()), units.size() * sizeof(char16_t));
}

std::string RegStringFromBytes(std::string_view bytes) {
  // Halving drops an odd last byte, so 7 bytes give 3 units. Copying into a u16string avoids
  // reading UTF-16 through a pointer that may be misaligned.
  std::u16string units(bytes.size() / 2, u'\0');
  std::memcpy(units.data(), bytes.data(), units.size() * 2);
  while (!units.empty() && units.back() == 0) units.pop_back();
  return Utf16ToUtf8(units);
}

LSTATUS RegSetString(HKEY root, std::string_view subkey, std::string_view name, std::string_view value) {
  HKEY key = nullptr;
  LSTATUS status = RegCreateKey(root, subkey, &key);
  if (status != ERROR_SUCCESS) return status;
  // Outside a transaction this is a second, separate change of the file: if it fails, the key
  // created above remains.
  status = RegSetValue(key, name, REG_SZ, RegStringBytes(value));
  ::RegCloseKey(key);
  return status;
}

LSTATUS RegGetString(HKEY root, std::string_view subkey, std::string_view name, std::string* value) {
  Path path;
  LSTATUS status = FullPath(root, subkey, path);
  if (status != ERROR_SUCCESS) return Fail(status);
  return reg::ReadTree([&](const reg::Key& tree) {
    reg::Key* at = Find(tree, path);
    if (!at) return ERROR_FILE_NOT_FOUND;
    reg::Value* v = at->FindValue(name);
    if (!v) return ERROR_FILE_NOT_FOUND;
    // Text of type REG_EXPAND_SZ is returned as stored, without expanding variables. On every
    // failure *value is left as it was.
    if (v->type != REG_SZ && v->type != REG_EXPAND_SZ) return ERROR_BADKEY;
    if (value) *value = RegStringFromBytes(v->data);
    return ERROR_SUCCESS;
  });
}

bool RegKeyExists(HKEY root, std::string_view subkey) {
  Path path;
  // False also covers a bad handle, a path nested too deep and a registry file that cannot be
  // read, not only an absent key.
  if (FullPath(root, subkey, path) != ERROR_SUCCESS) return false;
  return reg::ReadTree([&](const reg::Key& tree) { return Find(tree, path) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND; }) ==
         ERROR_SUCCESS;
}

std::vector<std::string> RegSubkeyNames(HKEY root, std::string_view subkey) {
  std::vector<std::string> names;
  Path path;
  // Failures give an empty list, the same result as a key without subkeys.
  if (FullPath(root, subkey, path) != ERROR_SUCCESS) return names;
  reg::ReadTree([&](const reg::Key& tree) {
    if (reg::Key* at = Find(tree, path))
      for (const auto& [lower, child] : at->children) names.push_back(child->name);
    return ERROR_SUCCESS;
  });
  return names;
}

// Only the outermost transaction on a thread becomes owner. The batch is thread-local, so the
// object must be committed and destroyed on the thread that made it.
RegistryTransaction::RegistryTransaction() : owner_(!reg::BatchOpen()) {
  status_ = owner_ ? reg::BeginBatch() : ERROR_SUCCESS;
}

RegistryTransaction::~RegistryTransaction() {
  // Needed even when opening failed, because BeginBatch leaves a batch in place then too, and
  // every later call on this thread would repeat its error.
  if (owner_ && !committed_) reg::AbandonBatch();
}

LSTATUS RegistryTransaction::Commit() {
  if (!owner_) return ERROR_SUCCESS;  // the enclosing transaction writes
  if (committed_) return ERROR_INVALID_PARAMETER;
  // Set before writing because CommitBatch gives up the batch whatever the outcome. A failed
  // commit therefore cannot be retried, and the destructor has nothing left to abandon.
  committed_ = true;
  return reg::CommitBatch();
}

std::string RegistryFilePath() { return reg::FilePath(); }
std::string RegistryLastError() { return reg::LastError(); }

}  // namespace vs

// ---- the platform-shaped functions ----

namespace {
// Null becomes the empty name: the default value where a value is named, the handle's own key
// where a subkey is.
std::string Name(LPCOLESTR text) { return text ? vs::Utf16ToUtf8(text) : std::string(); }

// Copies a UTF-16 name into a caller buffer of *chars characters.
LSTATUS CopyName(const std::string& utf8, LPOLESTR buffer, DWORD* chars) {
  if (!chars) return ERROR_INVALID_PARAMETER;
  std::u16string units = vs::Utf8ToUtf16(utf8);
  // The capacity must include the terminator, but the length reported back does not: "abc" needs
  // *chars of at least 4 and sets it to 3, whether it fits or not.
  if (!buffer || units.size() + 1 > *chars) {
    *chars = static_cast<DWORD>(units.size());
    return ERROR_MORE_DATA;
  }
  std::memcpy(buffer, units.c_str(), (units.size() + 1) * sizeof(char16_t));
  *chars = static_cast<DWORD>(units.size());
  return ERROR_SUCCESS;
}

LSTATUS CopyData(const std::string& bytes, BYTE* data, DWORD* size) {
  // With both pointers null the caller asks only whether the value exists, or for its type. Data
  // without a size is refused, as its capacity is unknown.
  if (!size) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  DWORD needed = static_cast<DWORD>(bytes.size());
  if (!data) {
    *size = needed;
    return ERROR_SUCCESS;
  }
  if (*size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  std::memcpy(data, bytes.data(), bytes.size());
  *size = needed;
  return ERROR_SUCCESS;
}
}  // namespace

// Class, options, access and security are accepted and ignored.
LSTATUS RegCreateKeyExW(HKEY key, LPCOLESTR subkey, DWORD, LPOLESTR, DWORD, DWORD, void*, HKEY* result,
                        DWORD* disposition) {
  return vs::RegCreateKey(key, Name(subkey), result, disposition);
}

LSTATUS RegOpenKeyExW(HKEY key, LPCOLESTR subkey, DWORD, DWORD, HKEY* result) {
  return vs::RegOpenKey(key, Name(subkey), result);
}

LSTATUS RegCloseKey(HKEY key) {
  // Roots are not in the table, so closing one succeeds and does nothing; it can be used
  // afterwards.
  if (key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
  std::lock_guard lock(vs::g_handles_mutex);
  return vs::g_handles.erase(reinterpret_cast<std::uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegSetValueExW(HKEY key, LPCOLESTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  // Null data is allowed with size 0 and stores an empty value. Bytes are kept exactly as given,
  // so string callers must include the terminator in size.
  if (!data && size) return ERROR_INVALID_PARAMETER;
  return vs::RegSetValue(key, Name(name), type,
                         std::string_view(reinterpret_cast<const char*>(data ? data : reinterpret_cast<const BYTE*>("")), size));
}

LSTATUS RegQueryValueExW(HKEY key, LPCOLESTR name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  std::string bytes;
  // type is filled in here, before the buffer is checked, so it is valid even when ERROR_MORE_DATA
  // follows.
  LSTATUS status = vs::RegQueryValue(key, Name(name), type, &bytes);
  if (status != ERROR_SUCCESS) return status;
  return CopyData(bytes, data, size);
}

LSTATUS RegDeleteValueW(HKEY key, LPCOLESTR name) { return vs::RegDeleteValue(key, Name(name)); }
LSTATUS RegDeleteKeyW(HKEY key, LPCOLESTR subkey) { return vs::RegDeleteKey(key, Name(subkey)); }
LSTATUS RegDeleteTreeW(HKEY key, LPCOLESTR subkey) { return vs::RegDeleteTree(key, Name(subkey)); }

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPOLESTR name, DWORD* name_chars, DWORD*, LPOLESTR key_class,
                      DWORD* class_chars, void*) {
  std::string found;
  LSTATUS status = vs::RegEnumKey(key, index, &found);
  if (status != ERROR_SUCCESS) return status;
  // Keys carry no class here, so it is reported as empty; the terminator is written only if the
  // buffer has room for one character.
  if (key_class && class_chars && *class_chars) key_class[0] = 0;
  if (class_chars) *class_chars = 0;
  return CopyName(found, name, name_chars);
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, LPOLESTR name, DWORD* name_chars, DWORD*, DWORD* type, BYTE* data,
                      DWORD* size) {
  std::string found, bytes;
  LSTATUS status = vs::RegEnumValue(key, index, &found, type, &bytes);
  if (status != ERROR_SUCCESS) return status;
  // The name goes first; if it does not fit, data and size stay untouched. If only the data is too
  // large, *name_chars already holds the name's length, so the caller must set it back to the
  // buffer size before trying again.
  status = CopyName(found, name, name_chars);
  if (status != ERROR_SUCCESS) return status;
  return CopyData(bytes, data, size);
}
