// The steps that turn one chosen file into a clip for the media lists: what
// the engine says about the file decides whether it is usable as the kind of
// file the user asked for (movie, photo or music), and what it is not usable
// as goes into one of the two reports the user sees after the load.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clips/clip_base.h"
#include "files/project_media_checks.h"

// What a load brings in; the number is also the open dialog's filter index
// and the notify code of the load command (WM_COMMAND 1002).
enum LoadKind : int { LOAD_NONE = 0, LOAD_MOVIE = 1, LOAD_PHOTO = 2, LOAD_MUSIC = 3, LOAD_PROJECT = 4 };

// Whether a file's lower-cased extension belongs to the kind (movie, photo
// or music; a project takes "vpj").
bool AcceptsExtension(int kind, const std::string& path);

// The files of one load that could not be used, in the order they were met.
struct MediaLoadReport {
  std::vector<std::string> unseekable;  // playable but not seekable (movies and music)
  std::vector<std::string> unusable;    // missing, not playable as the kind, or no picture
  bool Empty() const { return unseekable.empty() && unusable.empty(); }
};

// Makes the clip of one file of a media kind (movie, photo, music), or
// lists the file in the report and gives none. makeTempName gives a new
// work-folder path without extension for scaled photo copies, which are
// kept in and taken from cache when there is one.
std::unique_ptr<CClipBase> LoadMediaFile(int kind, const std::string& path, ProjectMediaProbe& probe,
                                         const std::function<std::string()>& makeTempName, MediaLoadReport& report,
                                         const ScaledPhotoCache* cache = nullptr);
