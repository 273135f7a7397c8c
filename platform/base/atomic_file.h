// Files the user would miss are written beside their final name and renamed
// over it only once complete, so a failure never leaves a half-written file.
#pragma once
#include <string>
#include <string_view>

namespace vs {

// Writes the bytes to "<path>.tmp-<pid>", flushes to disk, renames over path.
// Returns false (and removes the temporary file) on any failure.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace vs
