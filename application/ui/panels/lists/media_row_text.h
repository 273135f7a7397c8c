// What the media pages write on their clips: the row text of a movie or
// music row, and the photo durations of a selected or activated photo.
#pragma once
#include <string>

#include "clips/clip_base.h"

// "name [hh:mm:ss~hh:mm:ss]" of a clip's in- and out-point in whole seconds
// (hours unbounded).
std::string MediaRowText(const CClipBase& clip);
// A selected photo may run up to the photo maximum and starts at the
// default length; an activated one gets the default for both. Null: nothing.
void StampSelectedPhoto(CClipBase* photo);
void StampActivatedPhoto(CClipBase* photo);
