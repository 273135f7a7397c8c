// What the transition and image overlay dialogs offer from the effect
// library: the display names of a category's entries, in library order (an
// entry's place in the list is the effect index a clip stores), and the
// category of each image overlay kind.
#pragma once
#include <string>
#include <vector>

class CDefineEffect;

inline constexpr int kImageKindCount = 4;

// The category of image kind 0 (basic pictures) to 3 (shapes); -1 for
// another number.
int ImageKindCategory(int kind);
// The names of every entry of the category; none without a library.
std::vector<std::string> EffectNames(const CDefineEffect* library, int category);
// Whether the index names an entry of the category (a kind of -1 names
// none).
bool IsInstalled(const CDefineEffect* library, int category, int index);
