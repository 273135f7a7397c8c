// Codes stored in every clip and in project files.
#pragma once
#include <cstdint>

enum ClipType : std::int32_t {
  CLIP_TYPE_NONE = -1,
  CLIP_TYPE_MOVIE = 0,
  CLIP_TYPE_PHOTO = 1,
  CLIP_TYPE_TITLE = 2,
  CLIP_TYPE_TRANS = 3,
  CLIP_TYPE_IMAGE = 4,
  CLIP_TYPE_TEXT = 5,
  CLIP_TYPE_BGM = 6,
  CLIP_TYPE_LOGO = 7,
};
inline constexpr int CLIP_TYPE_COUNT = 8;

enum ClipTrack : std::int32_t { CLIP_TRACK_NONE = -1, CLIP_TRACK_MAIN = 0, CLIP_TRACK_OVERLAY = 1, CLIP_TRACK_AUDIO = 2 };

enum ClipList : std::int32_t {
  CLIP_LIST_NONE = -1,
  CLIP_LIST_MAIN = 1,
  CLIP_LIST_TRANS = 2,
  CLIP_LIST_IMAGE = 3,
  CLIP_LIST_TEXT = 4,
  CLIP_LIST_BGM = 5,
};

// The track whose arrays hold a list kind's clips; none for another kind.
constexpr int TrackOfList(int listKind) {
  switch (listKind) {
    case CLIP_LIST_MAIN:
    case CLIP_LIST_TRANS: return CLIP_TRACK_MAIN;
    case CLIP_LIST_IMAGE:
    case CLIP_LIST_TEXT: return CLIP_TRACK_OVERLAY;
    case CLIP_LIST_BGM: return CLIP_TRACK_AUDIO;
    default: return CLIP_TRACK_NONE;
  }
}

enum ClipState : std::int32_t { CLIP_STATE_NORMAL = -1, CLIP_STATE_SELECTED = 1, CLIP_STATE_MARKED = 2 };

// Style families inside a type, chosen by the pick list that made the clip.
enum ClipSubKind : std::int32_t {
  SUBKIND_NONE = -1,
  TEXT_SUBKIND_BASE = 0, TEXT_SUBKIND_TITLE = 1, TEXT_SUBKIND_NEWS = 2, TEXT_SUBKIND_BALLOON = 3, TEXT_SUBKIND_ACTION = 4,
  TITLE_SUBKIND_OPENING = 0, TITLE_SUBKIND_ENDING = 1,
  IMAGE_SUBKIND_BASE = 0, IMAGE_SUBKIND_FRAME = 1, IMAGE_SUBKIND_ANI = 2, IMAGE_SUBKIND_SHAPE = 3,
  TRANS_SUBKIND_BASE = 0,
};

// Caption style word: one flag per nibble.
enum TextStyle : std::int32_t { TEXT_STYLE_BOLD = 0x1, TEXT_STYLE_ITALIC = 0x10, TEXT_STYLE_UNDERLINE = 0x100 };

// Colours are 0x00BBGGRR.
using ClipColor = std::uint32_t;

// Left, top, right, bottom in 1/10000 of the output picture.
struct ClipRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const ClipRect&) const = default;
};

// A caption's or title's font size is an index into a ten-entry scale table.
inline constexpr int FONT_SIZE_INDEX_COUNT = 10;
inline bool IsFontSizeIndex(std::int32_t size) { return size >= 0 && size < FONT_SIZE_INDEX_COUNT; }
