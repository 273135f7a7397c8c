// The skin image lists of the storyboard's clip cards. Each clip class that
// draws a card (photo, movie, title) loads its own lists once, on its first
// card, from the skin's default folder ("skin/skinNN/def/"), and keeps them
// for the life of the process: a later change of skin does not reload them.
// A list that fails to load stays empty, and cards then leave out its images
// (a damaged or missing image of a loaded list draws as its image 0, as every
// skin face does).
#pragma once
#include "clips/clip_base.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/skin_face.h"

struct ClipCardImages {
  SkinFace transition;  // transition marks: image 1 normal, image 2 selected
  SkinFace icon;        // photo or movie icon: image 1
  SkinFace title;       // title cards: image 0 opening, image 1 ending
};

// The lists of a clip's class (loaded on first use from the context's skin);
// none for a class that draws no card.
ClipCardImages* CardImagesOf(const CClipBase& clip, const AppContext& context);

// Drops every class's lists, so the next card loads them again (tests).
void ForgetClipCardImages();
