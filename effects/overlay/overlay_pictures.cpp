/*
 * Finds and loads the .epn pictures by frame index, going back to the disk only when a slot is new
 * or its path has changed.
 */
#include "overlay/overlay_pictures.h"

#include <cstdio>
#include <filesystem>

#include "base/paths.h"
#include "base/utf.h"
#include "picture/picture_files.h"

namespace overlay {

// The slot owns the picture: past the cached frames, asking for 31 frees the one returned for 30.
Gdiplus::Image* OverlayPictures::Get(int index, const std::string& path) {
  Slot& slot = SlotOf(index);
  if (!slot.loaded || slot.path != path) {
    slot.image = pictures::LoadScrambledPicture(path);
    slot.path = path;
    slot.loaded = true;
  }
  return slot.image.get();
}

std::string SequenceFramePath(std::u16string_view file_path, int index) {
  const std::filesystem::path named(vs::ToNativePath(vs::Utf16ToUtf8(file_path)));
  const std::string title = named.stem().string();
  char number[16];
  std::snprintf(number, sizeof number, "_%03d.epn", index);
  return vs::ResolvePathIgnoreCase((named.parent_path() / title / (title + number)).string());
}

}  // namespace overlay
