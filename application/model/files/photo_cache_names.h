// The names of the photo cache's entries. A photo's copy is
// "<path hash>-<bytes>-<mtime>-<W>x<H>.bmp": the photo's path (hashed: a path
// can be longer than a file name), its size and modification time, and the
// size the copy is made at, so a changed photo or a new copy size never
// finds an old copy. Beside it, "<same>.source" records the photo's whole
// path: two paths of one hash never share a copy, and the cache can tell
// which copies belong to photos that are gone.
#pragma once
#include <sys/stat.h>

#include <string>

// The hash part of every entry of the photo at path.
std::string PhotoPathKey(const std::string& path);
// "<path hash>-<bytes>-<mtime>" of the photo at path whose status is st.
std::string PhotoVersionKey(const std::string& path, const struct stat& st);
// The entries' name without extension for the photo as it is now and a copy
// of width x height; empty when the photo is no regular file.
std::string PhotoCopyStem(const std::string& path, int width, int height);

inline constexpr const char* kPhotoCopyExtension = ".bmp";
inline constexpr const char* kPhotoRecordExtension = ".source";

// An entry's name taken apart; false for a name of any other form.
struct PhotoCacheName {
  std::string stem;     // without extension
  std::string version;  // the stem without the copy's size
  bool record = false;  // the ".source" record, else the copy
};
bool ParsePhotoCacheName(const std::string& name, PhotoCacheName& parsed);

// The names the cache makes: its entries', an earlier version's entries'
// ("<path hash>-<bytes>-<mtime>.bmp" and its ".source", without the copy's
// size), and the temporary files their writers write them through
// (base/atomic_file.h). Any other name is not the cache's.
enum class PhotoCacheNameForm { Other, Entry, Earlier, Temporary };
PhotoCacheNameForm FormOfPhotoCacheName(const std::string& name);
