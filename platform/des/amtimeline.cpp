/*
 * Creates timeline nodes and keeps the list of groups, reporting errors as HRESULTs. Nodes come
 * from CTimelineNode, and only those of group type that are not yet listed get into groups_. The
 * duration is worked out from the listed groups at each call, not stored.
 */
#include "des/amtimeline.h"

#include <algorithm>
#include <new>

#include "des/timeline_node.h"

namespace vs::des {

HRESULT CAMTimeline::Create(IAMTimeline** out) {
  if (!out) return E_POINTER;
  auto* object = new (std::nothrow) vs::ComObject<CAMTimeline>();
  if (!object) return E_OUTOFMEMORY;
  // The reference counted here belongs to the caller, who must release it.
  object->AddRef();
  *out = object;
  return S_OK;
}

HRESULT CAMTimeline::CreateEmptyNode(IAMTimelineObj** node, TIMELINE_MAJOR_TYPE type) {
  HRESULT hr = CTimelineNode::Create(type, node);
  if (SUCCEEDED(hr) && type == TIMELINE_MAJOR_TYPE_GROUP) {
    // Groups take the timeline's rate at creation, so SetDefaultFPS affects only groups made
    // afterwards.
    ComPtr<IAMTimelineGroup> group;
    (*node)->QueryInterface(IID_IAMTimelineGroup, group.PutVoid());
    group->SetOutputFPS(default_fps_);
  }
  return hr;
}

HRESULT CAMTimeline::AddGroup(IAMTimelineObj* group) {
  CTimelineNode* node = CTimelineNode::From(group);
  // A null argument gives E_POINTER; an object that is no CTimelineNode gives E_INVALIDARG.
  if (!node) return group ? E_INVALIDARG : E_POINTER;
  if (node->Type() != TIMELINE_MAJOR_TYPE_GROUP) return E_INVALIDARG;
  for (const auto& g : groups_)
    if (g.Get() == group) return E_INVALIDARG;
  groups_.emplace_back(group);
  return S_OK;
}

HRESULT CAMTimeline::GetGroupCount(LONG* count) {
  if (!count) return E_POINTER;
  *count = static_cast<LONG>(groups_.size());
  return S_OK;
}

HRESULT CAMTimeline::GetGroup(IAMTimelineObj** group, LONG index) {
  if (!group) return E_POINTER;
  *group = nullptr;
  if (index < 0 || std::size_t(index) >= groups_.size()) return E_INVALIDARG;
  *group = groups_[std::size_t(index)].Get();
  (*group)->AddRef();
  return S_OK;
}

HRESULT CAMTimeline::ClearAllGroups() {
  groups_.clear();
  return S_OK;
}

HRESULT CAMTimeline::GetDuration(REFERENCE_TIME* duration) {
  if (!duration) return E_POINTER;
  // Starting from zero makes a timeline without groups zero long.
  REFERENCE_TIME latest = 0;
  for (const auto& g : groups_) latest = std::max(latest, CTimelineNode::From(g.Get())->LatestStop());
  *duration = latest;
  return S_OK;
}

HRESULT CAMTimeline::SetDefaultFPS(double fps) {
  // The negated test refuses NaN along with zero and negative rates.
  if (!(fps > 0)) return E_INVALIDARG;
  default_fps_ = fps;
  return S_OK;
}

HRESULT CAMTimeline::GetDefaultFPS(double* fps) {
  if (!fps) return E_POINTER;
  *fps = default_fps_;
  return S_OK;
}

}  // namespace vs::des
