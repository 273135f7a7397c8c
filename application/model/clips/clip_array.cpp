#include "clips/clip_array.h"

#include <algorithm>
#include <utility>

CClipBase* FindClipInArrays(std::initializer_list<const CClipCtrlPtrArray*> arrays, int listKind,
                            const CClipBase* skip, CTimeMedia time) {
  CClipBase* skipped = nullptr;
  for (const CClipCtrlPtrArray* array : arrays) {
    for (CClipBase* clip : *array) {
      if (!clip || clip->m_nClipList != listKind) continue;
      if (clip->m_tmStart <= time && time <= clip->GetEndTime()) {
        if (clip != skip) return clip;
        skipped = clip;
      }
    }
  }
  return skipped;
}

void ExchangeSortByKey(CClipCtrlPtrArray& clips, std::vector<std::int64_t>& keys) {
  const std::size_t n = clips.size();
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i; j < n; ++j)
      if (keys[i] > keys[j]) {
        std::swap(keys[i], keys[j]);
        std::swap(clips[i], clips[j]);
      }
}

void ExchangeSortByStart(CClipCtrlPtrArray& clips) {
  std::vector<std::int64_t> keys;
  keys.reserve(clips.size());
  for (CClipBase* clip : clips) keys.push_back(clip ? clip->m_tmStart.m_nTime : 0);
  ExchangeSortByKey(clips, keys);
}

int IndexOfClip(const CClipCtrlPtrArray& clips, const CClipBase* clip) {
  auto it = std::find(clips.begin(), clips.end(), clip);
  return it == clips.end() ? -1 : static_cast<int>(it - clips.begin());
}

void DeleteClips(CClipCtrlPtrArray& clips) {
  for (CClipBase* clip : clips) delete clip;
  clips.clear();
}
