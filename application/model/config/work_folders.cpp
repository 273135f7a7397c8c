/*
 * Marks this run's work folder with a locked file and removes the folders of runs that have ended.
 * The system drops a flock when its process ends, even a killed one, so a marker whose lock can be
 * taken belongs to no living run. Name, type and owner are checked before the lock is tried.
 */
#include "config/work_folders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "base/log.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kMarker = "/.owner";

// <8 digits>_<application>Temp.<6 characters>
bool IsWorkFolderName(const std::string& name, const std::string& application) {
  // For "Vistrel" the middle is "_VistrelTemp.", so a fitting name has 8 + 13 + 6 = 27 characters.
  const std::string middle = "_" + application + "Temp.";
  if (name.size() != 8 + middle.size() + 6 || name.compare(8, middle.size(), middle) != 0) return false;
  for (int i = 0; i < 8; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

// Whether the folder's marker exists and no process holds its lock.
bool RunHasEnded(const std::string& folder) {
  const int fd = open((folder + kMarker).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  // A folder without a marker counts as in use, which also covers a run that has made its folder
  // but not yet its marker.
  if (fd < 0) return false;
  const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);  // releases the lock taken just now
  return free;
}

}  // namespace

std::string WorkFolderBase() {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = (tmp && *tmp) ? tmp : "/tmp";
  if (base.back() != '/') base += '/';
  return base;
}

int HoldWorkFolder(const std::string& folder) {
  // O_EXCL refuses a marker that already exists. O_CLOEXEC keeps a program started from this one
  // from inheriting the descriptor and holding the lock beyond this run.
  const int fd = open((folder + kMarker).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

std::vector<std::string> RemoveEndedWorkFolders(const std::string& base, const std::string& application) {
  std::vector<std::string> removed;
  std::error_code ec;
  // With the error code given, a base that cannot be opened yields no entries instead of throwing.
  for (const fs::directory_entry& entry : fs::directory_iterator(base, ec)) {
    const std::string name = entry.path().filename().string();
    if (!IsWorkFolderName(name, application)) continue;
    struct stat st{};
    const std::string folder = entry.path().string();
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) continue;
    if (!RunHasEnded(folder)) continue;
    std::error_code remove_error;
    fs::remove_all(folder, remove_error);
    if (remove_error) {
      vs::LogWarning("config", "the ended run's work folder %s cannot be removed: %s", folder.c_str(),
                     remove_error.message().c_str());
      continue;
    }
    vs::LogInfo("config", "removed the work folder %s of a run that ended without removing it", folder.c_str());
    removed.push_back(folder);
  }
  return removed;
}
