// Scaled copies of large photos kept between runs in the user's cache
// folder. Decoding and scaling a camera photo takes the best part of a
// second, and a project names the same photos every time it is opened; a
// copy made once is reused for as long as its source is the same file (the
// same path, size and modification time). A changed source gets a new copy
// and its old one is removed.
#pragma once
#include <string>

class ScaledPhotoCache {
 public:
  // folder: where the copies are kept, made (mode 0700) on the first copy.
  explicit ScaledPhotoCache(std::string folder);
  // The program's folder in the user's cache folder (XDG_CACHE_HOME).
  static std::string UserFolder();

  // The kept copy of source as the file is now; empty when there is none.
  std::string Find(const std::string& source) const;
  // The path to write a new copy of source into, after the copies of its
  // earlier versions were removed; empty when the folder cannot hold one.
  // The copy counts once it is written (Find checks that it is there).
  std::string Prepare(const std::string& source) const;
  // Removes a copy that could not be made whole.
  void Discard(const std::string& copy) const;

  const std::string& Folder() const { return m_strFolder; }

 private:
  std::string m_strFolder;
};
