// The timeline object: a factory of nodes and the ordered list of groups.
#pragma once
#include <vector>

#include "com/object.h"
#include "com/ptr.h"
#include "des/timeline_interfaces.h"

namespace vs::des {

class CAMTimeline : public IAMTimeline {
 public:
  using Interfaces = vs::InterfaceList<IAMTimeline>;
  static HRESULT Create(IAMTimeline** out);

  HRESULT CreateEmptyNode(IAMTimelineObj** node, TIMELINE_MAJOR_TYPE type) override;
  HRESULT AddGroup(IAMTimelineObj* group) override;
  HRESULT GetGroupCount(LONG* count) override;
  HRESULT GetGroup(IAMTimelineObj** group, LONG index) override;
  HRESULT ClearAllGroups() override;
  HRESULT GetDuration(REFERENCE_TIME* duration) override;
  HRESULT SetDefaultFPS(double fps) override;
  HRESULT GetDefaultFPS(double* fps) override;

 private:
  // Each entry holds a reference. AddGroup lets in only group nodes, each once, which is why
  // GetDuration can turn every entry back into a CTimelineNode without a null check.
  std::vector<ComPtr<IAMTimelineObj>> groups_;
  // Handed to each group that CreateEmptyNode makes; a later change leaves existing groups as they
  // are.
  double default_fps_ = kDefaultGroupFps;
};


}  // namespace vs::des
