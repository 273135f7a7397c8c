// File types on the Linux desktop: a shared-MIME-info package per type and
// the program's .desktop entry in the user's XDG data folder, with the
// type's icon in the user's icon theme. The desktop databases are refreshed
// by update-mime-database and update-desktop-database when they are
// installed. A type whose extension already has a MIME type (the user's or
// the system's) is the other program's: it is never changed.
#pragma once
#include <string>

namespace vs {

struct DesktopFileType {
  std::string extension;    // ".vpj"
  std::string mime_type;    // "application/x-vistrel-vpj"
  std::string description;  // the type's comment
  std::string icon_file;    // a PNG picture to show for the type
};

// The MIME type the desktop already knows for "*<extension>" (user and
// system databases, globs2 and globs files), or empty.
std::string FindMimeTypeOfExtension(const std::string& extension);

// Writes the type's MIME package and icon. False when a file could not be
// written. Files are written atomically.
bool WriteDesktopFileType(const DesktopFileType& type);

// Writes (or rewrites) the program's .desktop entry "<id>.desktop".
bool WriteDesktopEntry(const std::string& id, const std::string& name, const std::string& program,
                       const std::string& icon_file);

// Runs update-mime-database and update-desktop-database on the user's data
// folder when they are installed; the programs are found on PATH.
void RefreshDesktopDatabases();

}  // namespace vs
