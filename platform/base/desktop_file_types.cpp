/*
 * Looks up, writes and refreshes the desktop's file type data under the XDG data folders. A lookup
 * walks the user's folder and then the system ones, while writes go only to the user's. Package,
 * icon and entry are plain files, and the database refresh is a separate call that belongs after
 * them, since the update tools work from what is in the folders.
 */
#include "base/desktop_file_types.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <system_error>
#include <vector>

#include "base/atomic_file.h"
#include "base/paths.h"
#include "base/run_program.h"

namespace fs = std::filesystem;

namespace vs {

namespace {

// The user's folder comes first, so its types are found before the system's. An unset or empty
// XDG_DATA_DIRS falls back to the two standard folders, and parts that are not absolute paths are
// skipped.
std::vector<std::string> DataFolders() {
  std::vector<std::string> folders{XdgFolder("data")};
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
  std::stringstream in(list);
  for (std::string folder; std::getline(in, folder, ':');)
    if (!folder.empty() && folder.front() == '/') folders.push_back(folder);
  return folders;
}

// Changes ASCII letters only, byte for byte, so the length stays the same and offsets in the
// result also fit the original text.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// globs2 lines are "weight:type:pattern[:flags]", globs lines "type:pattern".
std::string FindInGlobs(const std::string& path, const std::string& pattern, bool weighted) {
  // A file that cannot be opened yields no lines, so it ends as "not found".
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream parts(line);
    for (std::string f; std::getline(parts, f, ':');) fields.push_back(f);
    // "50:image/png:*.png" splits into three fields with the type at 1 and the pattern at 2;
    // without the weight both move down by one. Shorter lines are skipped, and the first matching
    // line decides.
    std::size_t type_at = weighted ? 1 : 0;
    if (fields.size() < type_at + 2) continue;
    if (Lower(fields[type_at + 1]) == pattern) return fields[type_at];
  }
  return std::string();
}

// Text for XML content and attributes.
std::string Escaped(const std::string& text) {
  // Each input character is looked at once, so the "&" of an entity just added is not escaped
  // again.
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// "image/png" becomes "image-png". The package file, its icon element and the copied picture all
// use this form, so they agree and the slash makes no subfolder.
std::string IconName(const std::string& mime_type) {
  std::string name = mime_type;
  for (char& c : name)
    if (c == '/') c = '-';
  return name;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::error_code ec;
  // An error here is not reported by itself; the result comes from the write that follows.
  fs::create_directories(fs::path(path).parent_path(), ec);
  return WriteFileAtomically(path, bytes);
}

bool CopyIcon(const std::string& from, const std::string& to) {
  std::string bytes;
  return ReadWholeFile(from, bytes) && WriteFile(to, bytes);
}

}  // namespace

std::string FindMimeTypeOfExtension(const std::string& extension) {
  const std::string pattern = "*" + Lower(extension);
  // Each folder is searched fully, globs2, then globs, then its packages, before the next one is
  // tried.
  for (const std::string& folder : DataFolders()) {
    std::string found = FindInGlobs(JoinPath(folder, "mime/globs2"), pattern, true);
    if (found.empty()) found = FindInGlobs(JoinPath(folder, "mime/globs"), pattern, false);
    if (!found.empty()) return found;
    // A package written but not yet compiled into the databases counts too.
    std::error_code ec;
    // With the error code given, a missing packages folder makes an empty loop instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(JoinPath(folder, "mime/packages"), ec)) {
      std::string text;
      if (!ReadWholeFile(entry.path().string(), text)) continue;
      const std::string glob = "pattern=\"" + pattern + "\"";
      std::size_t at = Lower(text).find(glob);
      if (at == std::string::npos) continue;
      // The glob stands inside its mime-type element, so the nearest opening tag before it names
      // the type. The offset was found in the lowered copy but is used in the original text, which
      // keeps the type's own spelling.
      std::size_t type_at = text.rfind("<mime-type type=\"", at);
      if (type_at == std::string::npos) continue;
      // 17 is the length of the searched tag text up to and including its opening quote.
      type_at += 17;
      return text.substr(type_at, text.find('"', type_at) - type_at);
    }
  }
  return std::string();
}

bool WriteDesktopFileType(const DesktopFileType& type) {
  const std::string data = XdgFolder("data");
  const std::string package =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"" + Escaped(type.mime_type) + "\">\n"
      "    <comment>" + Escaped(type.description) + "</comment>\n"
      "    <icon name=\"" + Escaped(IconName(type.mime_type)) + "\"/>\n"
      "    <glob pattern=\"*" + Escaped(Lower(type.extension)) + "\"/>\n"
      "  </mime-type>\n"
      "</mime-info>\n";
  bool ok = WriteFile(JoinPath(data, "mime/packages/" + IconName(type.mime_type) + ".xml"), package);
  // An icon that is not named or does not exist is no failure. The copy is tried even when the
  // package could not be written, and either failure makes the result false.
  if (!type.icon_file.empty() && FileExists(type.icon_file))
    ok &= CopyIcon(type.icon_file,
                   JoinPath(data, "icons/hicolor/48x48/mimetypes/" + IconName(type.mime_type) + ".png"));
  return ok;
}

bool WriteDesktopEntry(const std::string& id, const std::string& name, const std::string& program,
                       const std::string& icon_file) {
  // The program takes no file names on its command line, so the entry
  // starts it and claims no type it could not open.
  std::string quoted = "\"";
  for (char c : program) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  const std::string entry = "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + quoted +
                            "\nIcon=" + icon_file + "\nTerminal=false\nCategories=AudioVideo;Video;AudioVideoEditing;\n";
  return WriteFile(JoinPath(XdgFolder("data"), "applications/" + id + ".desktop"), entry);
}

void RefreshDesktopDatabases() {
  const std::string data = XdgFolder("data");
  for (const auto& argv : {std::vector<std::string>{"update-mime-database", JoinPath(data, "mime")},
                           std::vector<std::string>{"update-desktop-database", JoinPath(data, "applications")}}) {
    // The tool is looked for on PATH first, so a desktop without it is passed over quietly. The
    // result of running it is not reported to the caller.
    bool found = false;
    if (const char* path = std::getenv("PATH")) {
      std::stringstream in(path);
      for (std::string folder; !found && std::getline(in, folder, ':');)
        found = !folder.empty() && access(JoinPath(folder, argv[0]).c_str(), X_OK) == 0;
    }
    if (found) RunProgram(argv);
  }
}

}  // namespace vs
