// A folder of the user's cache opened as itself: a link standing where the
// folder should be is never followed (whatever it points to keeps its mode
// and contents), and the folder's entries are opened, read and removed
// through the open folder without following links either. The folder may
// be one the user keeps files in (the cache's path is the user's to set):
// only a folder made here is given a mode, and no folder is ever removed.
#pragma once
#include <sys/stat.h>

#include <string>
#include <vector>

class CacheFolder {
 public:
  // Opens the folder at path. With create, it is made first when missing
  // (its parents as usual), private to the user (mode 0700); a folder that
  // was there keeps its mode. Not open when anything but a folder stands at
  // path, a link included, or the mode of the folder made could not be set.
  CacheFolder(std::string path, bool create);
  ~CacheFolder();
  CacheFolder(const CacheFolder&) = delete;
  CacheFolder& operator=(const CacheFolder&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }
  std::string PathOf(const std::string& name) const;

  // The names of the folder's entries, without "." and "..".
  std::vector<std::string> Names() const;
  // The entry's own status (a link's, not its target's).
  bool Status(const std::string& name, struct stat& st) const;
  // A descriptor of the entry for reading, which the caller closes; -1 when
  // it is no regular file (a pipe is never waited on).
  int OpenFile(const std::string& name) const;
  // A regular file of at most maxBytes, read whole.
  bool ReadSmallFile(const std::string& name, std::string& bytes, std::size_t maxBytes) const;
  // Sets the entry's modification time to now.
  void Touch(const std::string& name) const;
  // Removes the entry unless it is a folder: a link goes itself, never what
  // it points to.
  void Remove(const std::string& name) const;

 private:
  std::string path_;
  int fd_ = -1;
};
