// Writing a read effect package into the program folder: its clip file into
// the category's clip folder and its data files into the category's data
// folder (or a sub-folder named after the effect's data name). Every name
// must be a plain file name, nothing that exists is replaced and no link is
// followed, each file gets exactly its stored size, copied from the package
// file in bounded pieces to a hidden name in its folder (a data file is
// summed in the one pass that reads and writes it: its sum must be the one
// the reader kept of the bytes whose picture it checked) and renamed into
// place once every file is written; a failure removes what the install wrote
// so far: an effect is installed whole or not at all.
#pragma once
#include <string>
#include <vector>

#include "files/effect_package.h"

// The category code of the package's effect (major x 10000 + minor x 100),
// or -1 without a parsed body.
int PackageCategoryCode(const CEffectPackageReader& reader);

enum class PackageExtract {
  kDone,
  kNoPackage,        // nothing parsed
  kUnknownCategory,  // the code names no category with folders
  kBadName,          // a name used in a path is not a plain file name, or a
                     // data file's is not a .epn picture's
  kExists,           // a file or link already sits where one would go
  kDamaged,          // a part claims more bytes than the package has, the
                     // package could not give them, or a data file as
                     // written differs from the one checked
  kWriteFailed,      // a folder or file could not be made or written (a
                     // full disk); the log names it and the system's error
};

// What an install wrote: its files, and the data sub-folder when the
// install made it.
struct ExtractedFiles {
  std::vector<std::string> files;
  std::string folder;
};

// Writes the package for category code below program_folder (ending in
// "/"). On kDone *clip_file_name is the clip file's name in its folder and
// *written what was written, for a caller that must take the install back.
PackageExtract ExtractEffectPackage(const CEffectPackageReader& reader, const std::string& program_folder, int code,
                                    std::string* clip_file_name = nullptr, ExtractedFiles* written = nullptr);
// Removes the hidden temporaries (".NAME.install-PID-N") that installs of
// processes no longer running left in folder (ending in "/"); a running
// process's are left alone. Answers how many were removed.
int RemoveDeadInstallTemporaries(const std::string& folder);
// Removes what an install wrote (the folder only when it is empty then).
void RemoveExtractedFiles(const ExtractedFiles& written);
