/*
 * Searches, sorts and frees arrays of clip pointers; StableSortByStart builds one key per clip and
 * leaves the ordering to StableSortByKey.
 */
#include "clips/clip_array.h"

#include <algorithm>
#include <utility>

CClipBase* FindClipInArrays(std::initializer_list<const CClipCtrlPtrArray*> arrays, int listKind,
                            const CClipBase* skip, CTimeMedia time) {
  CClipBase* skipped = nullptr;
  for (const CClipCtrlPtrArray* array : arrays) {
    for (CClipBase* clip : *array) {
      if (!clip || clip->m_nClipList != listKind) continue;
      // Both ends count, so at time 1000 the clips 0-1000 and 1000-2000 both match, and the one
      // earlier in the array wins unless it is the one to skip.
      if (clip->m_tmStart <= time && time <= clip->GetEndTime()) {
        if (clip != skip) return clip;
        skipped = clip;
      }
    }
  }
  return skipped;
}

void StableSortByKey(CClipCtrlPtrArray& clips, std::vector<std::int64_t>& keys) {
  const std::size_t n = clips.size();
  // Most re-layouts find the array already in order: nothing to move then.
  if (std::is_sorted(keys.begin(), keys.end())) return;
  std::vector<std::pair<std::int64_t, CClipBase*>> pairs(n);
  for (std::size_t i = 0; i < n; ++i) pairs[i] = {keys[i], clips[i]};
  // Only the keys are compared; comparing whole pairs would order equal keys by pointer address.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < n; ++i) keys[i] = pairs[i].first, clips[i] = pairs[i].second;
}

void StableSortByStart(CClipCtrlPtrArray& clips) {
  std::vector<std::int64_t> keys;
  keys.reserve(clips.size());
  // A null entry sorts as if it started at 0.
  for (CClipBase* clip : clips) keys.push_back(clip ? clip->m_tmStart.m_nTime : 0);
  StableSortByKey(clips, keys);
}

int IndexOfClip(const CClipCtrlPtrArray& clips, const CClipBase* clip) {
  auto it = std::find(clips.begin(), clips.end(), clip);
  return it == clips.end() ? -1 : static_cast<int>(it - clips.begin());
}

void DeleteClips(CClipCtrlPtrArray& clips) {
  for (CClipBase* clip : clips) delete clip;
  clips.clear();
}
