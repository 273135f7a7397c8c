/*
 * Registers the program's document types twice over, in the registry's classes and in the
 * desktop's own file-type database. RegisterFileTypes picks the types that nobody has claimed and
 * RegisterFileType writes the registry part. The application name and program folder must be set
 * beforehand, since type names, icon paths and the program path are built from them.
 */
#include "ui/shell/readjust_edit_set.h"

#include "base/desktop_file_types.h"
#include "registry/registry.h"

namespace {

struct DocumentType {
  const char* extension;
  const char* description;  // "%s" = the application name
  const char* icon;
  const char* mime_type;
};
constexpr DocumentType kTypes[] = {
    {".eft", "%s 효과등록용파일", "eft.png", "application/x-vistrel-eft"},
    {".vpj", "%s 프로젝트파일", "vpj.png", "application/x-vistrel-vpj"},
    {".vcq", "%s 클립저장파일", "vcq.png", "application/x-vistrel-vcq"},
};

// Only the first "%s" is replaced, and the name is inserted as plain text, not read as a pattern.
std::string Format(const char* pattern, const std::string& name) {
  std::string out = pattern;
  if (auto at = out.find("%s"); at != std::string::npos) out.replace(at, 2, name);
  return out;
}

}  // namespace

int CReadjustEditSet::RegisterFileTypes() {
  int registered = 0;
  for (const DocumentType& type : kTypes) {
    HKEY key = nullptr;
    // Opens without creating: ReadClassesRootValue would create the key and so hide that it was
    // missing.
    const LSTATUS open = vs::RegOpenKey(HKEY_CLASSES_ROOT, type.extension, &key);
    if (open == ERROR_SUCCESS) RegCloseKey(key);
    // Any answer but "no such key" (a key, or a registry that cannot be
    // read) leaves the type alone, as does a desktop type of another program.
    if (open != ERROR_FILE_NOT_FOUND || !vs::FindMimeTypeOfExtension(type.extension).empty()) continue;
    const std::string description = Format(type.description, m_strApplicationName);
    // Joined without a separator, so the folder must end in one.
    const std::string icon = m_strProgramFolder + type.icon;
    RegisterFileType(icon, type.extension, m_strApplicationName, description);
    vs::WriteDesktopFileType(vs::DesktopFileType{type.extension, type.mime_type, description, icon});
    ++registered;
  }
  // The menu entry and the database refresh come once, after all types, and not at all when
  // nothing was new.
  if (registered) {
    vs::WriteDesktopEntry("vistrel", m_strApplicationName, m_strProgramFolder + m_strApplicationName,
                          m_strProgramFolder + "vpj.png");
    vs::RefreshDesktopDatabases();
  }
  return registered;
}

int CReadjustEditSet::RegisterFileType(const std::string& iconPath, const std::string& extension,
                                       const std::string& applicationName, const std::string& description) {
  std::string previous;
  ReadClassesRootValue(extension, &previous);
  // The extension's key points to this type name, which holds the description and icon: "App" and
  // ".vpj" give "App.vpj".
  const std::string typeName = applicationName + extension;
  WriteClassesRootValue(typeName, "", description.size() > 63 ? description.substr(0, 63) : description);
  WriteClassesRootValue(typeName + "\\DefaultIcon", "", "\"" + iconPath + "\",0");
  WriteClassesRootValue(extension, "", typeName);
  // The previous type is kept whole (an empty one for a new key).
  if (previous != typeName) WriteClassesRootValue(extension, applicationName + "Old", previous);
  return 1;
}

// Creates the key when it is missing. On failure the value is left empty and the result is 0.
int CReadjustEditSet::ReadClassesRootValue(const std::string& key, std::string* value) {
  value->clear();
  HKEY handle = nullptr;
  if (vs::RegCreateKey(HKEY_CLASSES_ROOT, key, &handle) != ERROR_SUCCESS) return 0;
  RegCloseKey(handle);
  return vs::RegGetString(HKEY_CLASSES_ROOT, key, "", value) == ERROR_SUCCESS ? 1 : (value->clear(), 0);
}

int CReadjustEditSet::WriteClassesRootValue(const std::string& key, const std::string& name, const std::string& text) {
  return vs::RegSetString(HKEY_CLASSES_ROOT, key, name, text) == ERROR_SUCCESS ? 1 : 0;
}
