// The overlay renderer's pictures, by frame index: frames 0 to 29 are read
// at their first showing and kept for the renderer's life (a failure too, so
// a missing file is not looked for on every frame); a later frame is read
// when it is shown and only the last one is kept. A slot asked for with
// another path than it was read from is read again. Each slot keeps its
// picture's copy scaled to where it was last drawn.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "gdiplus/image.h"
#include "picture/scaled_picture.h"

namespace overlay {

constexpr int kCachedFrames = 30;

class OverlayPictures {
 public:
  // The .epn picture at path for frame index; null when it cannot be read.
  Gdiplus::Image* Get(int index, const std::string& path);
  // The scaled copy of the picture for frame index.
  pictures::ScaledPicture& Scaled(int index) { return SlotOf(index).scaled; }

 private:
  struct Slot {
    bool loaded = false;
    std::string path;
    std::unique_ptr<Gdiplus::Image> image;
    pictures::ScaledPicture scaled;
  };
  Slot& SlotOf(int index) {
    return index >= 0 && index < kCachedFrames ? slots_[static_cast<std::size_t>(index)] : beyond_;
  }
  std::array<Slot, kCachedFrames> slots_;
  Slot beyond_;  // the last frame shown past the cached ones
};

// The file of frame index of a sequence named by `FilePath`: the frames lie
// in a folder named after the file's title beside it, as
// "<folder>/<title>/<title>_<index, three digits at least>.epn".
std::string SequenceFramePath(std::u16string_view file_path, int index);

}  // namespace overlay
