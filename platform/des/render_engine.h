// The render engine object (CLSID_RenderEngine).
#pragma once

#include "com/object.h"
#include "com/ptr.h"
#include "des/render_engine_interfaces.h"
#include "dshow/interfaces.h"

namespace vs::des {

// Declared only, since this header needs no more than a pointer to it.
class CTimelineOutputFilter;

class CRenderEngine : public IRenderEngine, public IRenderEngine2 {
 public:
  using Interfaces = vs::InterfaceList<IRenderEngine, IRenderEngine2>;
  static HRESULT Create(IRenderEngine** out);
  CRenderEngine() = default;
  ~CRenderEngine();

  HRESULT SetTimelineObject(IAMTimeline* timeline) override;
  HRESULT GetTimelineObject(IAMTimeline** timeline) override;
  HRESULT SetRenderRange(REFERENCE_TIME start, REFERENCE_TIME stop) override;
  HRESULT SetRenderRange2(double start, double stop) override;
  HRESULT ConnectFrontEnd() override;
  HRESULT SetFilterGraph(IGraphBuilder* graph) override;
  HRESULT GetFilterGraph(IGraphBuilder** graph) override;
  HRESULT GetGroupOutputPin(LONG group, IPin** pin) override;
  HRESULT RenderOutputPins() override;
  HRESULT ScrapIt() override;
  HRESULT SetResizerGUID(REFGUID resizer) override;

  // The front-end filter after ConnectFrontEnd (null before).
  CTimelineOutputFilter* OutputFilter() const { return filter_; }

 private:
  // Kept through ScrapIt, so the engine can connect again without being given the timeline anew.
  ComPtr<IAMTimeline> timeline_;
  // Either the caller's graph or one made by ConnectFrontEnd; null again after ScrapIt.
  ComPtr<IGraphBuilder> graph_;
  // A plain pointer because the reference is taken and dropped by hand through the NonDelegating
  // calls; every path that clears it must release first.
  CTimelineOutputFilter* filter_ = nullptr;  // one reference
  // In 100-ns units; both 0 means the whole timeline.
  REFERENCE_TIME range_start_ = 0, range_stop_ = 0;
  GUID resizer_{};
};

}  // namespace vs::des
