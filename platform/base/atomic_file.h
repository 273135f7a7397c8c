// Files the user would miss are written beside their final name and renamed
// over it only once complete, so a failure never leaves a half-written file.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace vs {

// Writes the bytes to a new temporary file in path's folder and renames it
// over path. The temporary file is created exclusively (O_EXCL|O_NOFOLLOW)
// under a name nobody can guess (".<name>.tmp-<pid>-<random>"), so a name or
// link planted in the folder is never written through. It gets the
// permissions of the file it replaces (a new file: 0666 less the umask), is
// flushed to disk before the rename, and the folder is flushed after it.
// Two writers of one path each write their own temporary file, so the result
// is always one of the complete versions. Temporary files of path left by a
// writer that died (killed during a write) are removed first.
// Returns false, with errno set and no temporary file left, on any failure.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);
// The name a temporary file of WriteFileAtomically is written for (cut short
// for a long name), when entry is such a file's name; else empty.
std::string TemporaryFileTarget(std::string_view entry);

// Files read whole are limited to this unless the reader names its own limit.
inline constexpr std::size_t kReadWholeFileLimit = std::size_t{256} << 20;

// Reads a whole regular file of at most max_bytes, reading no more than that
// (a file that grows meanwhile included). False, with errno set and bytes
// empty, when it cannot be opened or read, when it is a folder (EISDIR) or
// no regular file at all (a device or a named pipe: EINVAL; never blocks
// on one), or when it holds more than max_bytes (EFBIG).
bool ReadWholeFile(const std::string& path, std::string& bytes, std::size_t max_bytes = kReadWholeFileLimit);

}  // namespace vs
