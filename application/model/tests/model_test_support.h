// Helpers shared by the model's tests: temporary folders and clip makers.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "clips/clip_bgm.h"
#include "clips/clip_image.h"
#include "clips/clip_movie.h"
#include "clips/clip_text.h"
#include "clips/clip_title.h"
#include "clips/clip_trans.h"

// Makes a folder of its own for one test and deletes it with everything inside when the object
// goes. The path ends in a slash so a file name can be appended directly; it is empty when mkdtemp
// fails.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vistrel-model-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern + "/" : std::string();
  }
  ~TempFolder() {
    std::error_code ec;
    // The error_code overload reports a failed removal in ec instead of throwing, as an exception
    // leaving a destructor would end the program.
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Returns a raw pointer that the caller must put on a track or into a unique_ptr. In-point 0 and
// out-point length play the whole source.
inline CClipPhoto* MakePhoto(int length, const char* name = "photo") {
  auto* clip = new CClipPhoto();
  clip->m_tmLength = length;
  clip->m_tmIn = 0;
  clip->m_tmOut = length;
  clip->m_strName = name;
  return clip;
}

inline CClipMovie* MakeMovie(int length, const char* name = "movie") {
  auto* clip = new CClipMovie();
  clip->m_tmLength = length;
  clip->m_tmOut = length;
  clip->m_strName = name;
  return clip;
}

inline CClipTitle* MakeTitle(int subKind, int length = 5000) {
  auto* clip = new CClipTitle();
  clip->m_nSubKind = subKind;
  clip->m_tmLength = length;
  clip->m_tmOut = length;
  return clip;
}

inline CClipTrans* MakeTrans(int length) {
  auto* clip = new CClipTrans();
  clip->m_nSubKind = 0;
  clip->m_tmLength = length;
  clip->m_tmOut = length;
  return clip;
}

template <class T>
T* MakeTimed(int start, int length) {
  auto* clip = new T();
  clip->m_tmStart = start;
  clip->m_tmLength = length;
  clip->m_tmOut = length;
  return clip;
}
