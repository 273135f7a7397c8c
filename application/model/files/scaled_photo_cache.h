// Scaled copies of large photos kept between runs in the user's cache
// folder. Decoding and scaling a camera photo takes the best part of a
// second, and a project names the same photos every time it is opened; a
// copy made once is reused for as long as its source is the same file (the
// same path, size and modification time) and the copy is still whole at the
// size copies are made at. A changed source gets a new copy and its old one
// is removed; a damaged copy, or anything but a folder under its name, is
// made again. The first copy a cache makes also sweeps it
// (photo_cache_sweep.h).
#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "files/photo_cache_sweep.h"

class ScaledPhotoCache {
 public:
  // folder: where the copies are kept, made (mode 0700) on the first copy
  // when missing; a folder that was there keeps its mode. A link in its
  // place is not followed, and nothing is kept then; nor when it is empty.
  explicit ScaledPhotoCache(std::string folder, PhotoCacheLimits limits = {});
  // The program's folder in the user's cache folder (XDG_CACHE_HOME, else
  // ~/.cache); empty, with a warning in the log, without a home folder.
  static std::string UserFolder();

  // The kept copy of source as the file is now, made at width x height;
  // empty when there is none or it is not a whole picture of that size.
  std::string Find(const std::string& source, int width, int height) const;
  // The path to write a new copy of source at width x height into, after
  // whatever stood under the names of source's copies was removed; empty
  // when the folder cannot hold one. The copy counts once it is written
  // (Find checks that it is there and whole).
  std::string Prepare(const std::string& source, int width, int height) const;
  // Removes a copy that could not be made whole.
  void Discard(const std::string& copy) const;

  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
  PhotoCacheLimits limits_;
  // Shared by the copies of one cache: one sweep a run.
  std::shared_ptr<std::once_flag> swept_ = std::make_shared<std::once_flag>();
  // One warning a run for a folder that cannot be used.
  std::shared_ptr<std::once_flag> unusable_told_ = std::make_shared<std::once_flag>();
};
