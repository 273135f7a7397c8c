// Path helpers: the single point where paths read from data files (written
// with backslashes) become Linux paths, and where program-folder files are
// found without regard to case.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vs {

// Backslashes become slashes; a leading drive letter ("C:") is dropped.
std::string ToNativePath(std::string_view path);

// Returns the path as given when it exists; otherwise walks it component by
// component matching names without regard to case. Gives the input unchanged
// when no match exists.
std::string ResolvePathIgnoreCase(std::string_view path);

// The folder of the running executable, with a trailing slash.
std::string ProgramFolder();
// Overrides ProgramFolder() (tests, tools that act on another program folder).
void SetProgramFolder(std::string folder);

// Names in a folder (files and folders, without "." and ".."), sorted by byte
// value so that listing order never depends on the file system.
std::vector<std::string> ListFolderSorted(const std::string& folder);

bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);

// Joins with exactly one slash between the parts.
std::string JoinPath(std::string_view folder, std::string_view name);

// The user's XDG folders ("config", "state", "data", "cache"), with fallbacks
// to ~/.config and so on; created on demand by callers.
std::string XdgFolder(std::string_view kind);
// The same folder only where it is the user's own: the variable's absolute
// path, else under the home folder; empty without a home folder (HOME unset
// or not absolute), where XdgFolder falls back to a shared folder under /tmp.
std::string UserXdgFolder(std::string_view kind);

}  // namespace vs
