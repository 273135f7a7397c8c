/*
 * Takes the project's length from the last clip of each list, which must therefore be the one
 * ending latest.
 */
#include "upload/project_length.h"

#include <algorithm>

#include "clips/general_manager.h"

namespace {

// An empty list or a null last clip counts as 0, so the other list decides.
std::int64_t LastEnd(const CClipCtrlPtrArray& clips) {
  return clips.empty() || !clips.back() ? 0 : clips.back()->GetEndTime().m_nTime;
}

}  // namespace

bool HasMainClips(const CClipGeneralManager& clips) { return !clips.m_Premier.m_arrClips[0].empty(); }

std::int64_t UploadProjectLength(const CClipGeneralManager& clips) {
  return std::max(LastEnd(clips.m_Premier.m_arrClips[0]), LastEnd(clips.m_Bgm.m_arrClips));
}
