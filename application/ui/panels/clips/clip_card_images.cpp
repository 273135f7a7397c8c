/*
 * Finds the images a clip's card is drawn with, loading them lazily. CardImagesOf picks a slot by
 * the clip's dynamic type and fills it through Load if it is still empty; later calls return the
 * same object whatever context they pass. The slots own the images, so a returned pointer is good
 * only until ForgetClipCardImages runs.
 */
#include "ui/panels/clips/clip_card_images.h"

#include <memory>
#include <string>

#include "clips/clip_movie.h"
#include "clips/clip_title.h"

namespace {

enum CardClass { kPhotoCard, kMovieCard, kTitleCard, kCardClassCount };

std::unique_ptr<ClipCardImages>& Slot(CardClass c) {
  static std::unique_ptr<ClipCardImages> slots[kCardClassCount];
  return slots[c];
}

std::unique_ptr<ClipCardImages> Load(CardClass c, const AppContext& context) {
  auto images = std::make_unique<ClipCardImages>();
  const std::string folder = context.SkinFolder("def");
  if (c == kTitleCard) {
    images->title.Load(folder + "def_edit_base_title.kub");
  } else {
    images->transition.Load(folder + "def_edit_base_trans.kub");
    images->icon.Load(folder + (c == kPhotoCard ? "def_list_photo_icon.kub" : "def_list_movie_icon.kub"));
  }
  return images;
}

}  // namespace

ClipCardImages* CardImagesOf(const CClipBase& clip, const AppContext& context) {
  // By class, as each class keeps its own lists (a movie is a photo too).
  CardClass c;
  // The movie test must precede the photo test, or movies would land in the photo slot.
  if (dynamic_cast<const CClipTitle*>(&clip))
    c = kTitleCard;
  else if (dynamic_cast<const CClipMovie*>(&clip))
    c = kMovieCard;
  else if (dynamic_cast<const CClipPhoto*>(&clip))
    c = kPhotoCard;
  else
    return nullptr;
  std::unique_ptr<ClipCardImages>& slot = Slot(c);
  if (!slot) slot = Load(c, context);
  return slot.get();
}

void ForgetClipCardImages() {
  for (int c = 0; c < kCardClassCount; ++c) Slot(static_cast<CardClass>(c)).reset();
}
