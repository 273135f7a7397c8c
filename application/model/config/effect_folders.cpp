/*
 * Finds an effect category's folder in a fixed table and puts the program folder in front of it.
 */
#include "config/effect_folders.h"

namespace {
struct FolderPattern {
  int code;
  const char* folder;
};
// A data folder has its clip folder's code plus 1: 200 is the news clips, 201 their data. Code 100
// has no such partner, so 101 gives an empty path, which callers can test for.
constexpr FolderPattern kEffectFolders[] = {
    {0, "effect_clip/text_clip/text_base_clip/"},
    {100, "effect_clip/text_clip/text_title_clip/"},
    {200, "effect_clip/text_clip/text_news_clip/"},
    {201, "effect_data/text_data/text_news_data/"},
    {300, "effect_clip/text_clip/text_balloon_clip/"},
    {301, "effect_data/text_data/text_balloon_data/"},
    {400, "effect_clip/text_clip/text_action_clip/"},
    {401, "effect_data/text_data/text_action_data/"},
    {10000, "effect_clip/image_clip/image_base_clip/"},
    {10100, "effect_clip/image_clip/image_frame_clip/"},
    {10101, "effect_data/image_data/image_frame_data/"},
    {10200, "effect_clip/image_clip/image_ani_clip/"},
    {10201, "effect_data/image_data/image_ani_data/"},
    {10300, "effect_clip/image_clip/image_shape_clip/"},
    {10301, "effect_data/image_data/image_shape_data/"},
    {20000, "effect_clip/trans_clip/trans_base_clip/"},
    {30000, "effect_clip/title_clip/title_opening_clip/"},
    {30100, "effect_clip/title_clip/title_ending_clip/"},
};

}  // namespace

// The parts are joined as they are, so programFolder must already end in "/".
std::string EffectFolderPath(const std::string& programFolder, int code) {
  for (const FolderPattern& pattern : kEffectFolders)
    if (pattern.code == code) return programFolder + pattern.folder;
  return std::string();
}
