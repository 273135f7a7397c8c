// The editor's three document types (effect packages ".eft", projects ".vpj",
// saved clips ".vcq") registered for the user: in the registry under
// HKEY_CLASSES_ROOT (type name, description, icon, the extension's previous
// type kept under "<application>Old"), and on the desktop as a MIME package
// with the type's icon plus the program's .desktop entry. A type whose
// extension is already known (a registry key, or a MIME type of the desktop)
// is left exactly as it is.
#pragma once
#include <string>

class CReadjustEditSet {
 public:
  virtual ~CReadjustEditSet() = default;

  std::string m_strApplicationName;
  std::string m_strProgramFolder;  // with a trailing separator

  // The whole registration; returns how many types were registered.
  int RegisterFileTypes();
  // Writes the registry entries of one type; returns 1.
  int RegisterFileType(const std::string& iconPath, const std::string& extension, const std::string& applicationName,
                       const std::string& description);
  // The default value of a HKEY_CLASSES_ROOT key (creating the key); 1 on
  // success, 0 with an empty text otherwise.
  int ReadClassesRootValue(const std::string& key, std::string* value);
  // Sets a string value (empty name: the default value); 1 on success.
  int WriteClassesRootValue(const std::string& key, const std::string& name, const std::string& text);
};
