// A subtitle file (.ass, .ssa or SubRip .srt; UTF-8, or UTF-16 with a
// byte-order mark) read into libass, and the
// caption bitmaps of a moment at a picture size. Not thread-safe: the owner
// serialises loading and rendering.
#pragma once
#include <string>

#include "com/hresult.h"

extern "C" {
struct ass_library;
struct ass_renderer;
struct ass_track;
struct ass_image;
}

namespace vs::components {

class SubtitleTrack {
 public:
  SubtitleTrack();
  ~SubtitleTrack();
  SubtitleTrack(const SubtitleTrack&) = delete;
  SubtitleTrack& operator=(const SubtitleTrack&) = delete;

  // Reads the file (UTF-8 path). A missing or unreadable file, or one with no
  // caption in it, fails and leaves the track empty.
  HRESULT Load(const std::string& path);
  void Clear();
  bool Loaded() const { return track_ != nullptr; }
  // The bitmaps to draw on a width x height picture at `ms` milliseconds
  // (a list owned by the track, valid until the next call); null: nothing.
  const ass_image* Render(int width, int height, long long ms);

 private:
  ass_library* library_ = nullptr;
  ass_renderer* renderer_ = nullptr;
  ass_track* track_ = nullptr;
  int width_ = 0, height_ = 0;
};

}  // namespace vs::components
