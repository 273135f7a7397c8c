// The managers' clip arrays and the two algorithms they share: the point
// search and the sort by key. Arrays grow as needed; there is no
// fixed limit on the number of clips a track holds.
#pragma once
#include <cstdint>
#include <vector>

#include "clips/clip_base.h"

using CClipCtrlPtrArray = std::vector<CClipBase*>;

// The first clip of the list kind whose span holds the time (both ends
// inclusive) that is not the clip to skip; the skipped clip when only it
// matched; none otherwise. Arrays are searched in the order given.
CClipBase* FindClipInArrays(std::initializer_list<const CClipCtrlPtrArray*> arrays, int listKind,
                            const CClipBase* skip, CTimeMedia time);

// Sorts clips by key ascending (keys and clips alike, keys.size() ==
// clips.size()) in O(n log n). Equal keys keep their order, so clips that
// share a start never trade places on a re-layout.
void StableSortByKey(CClipCtrlPtrArray& clips, std::vector<std::int64_t>& keys);

// Sorts an array by each clip's start, equal starts in their order.
void StableSortByStart(CClipCtrlPtrArray& clips);

// Index of the clip in the array, or -1.
int IndexOfClip(const CClipCtrlPtrArray& clips, const CClipBase* clip);

// Deletes every clip of the array and empties it.
void DeleteClips(CClipCtrlPtrArray& clips);
