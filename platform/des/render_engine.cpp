/*
 * Builds a source filter from a timeline, puts it in a filter graph and can have the graph render
 * its pins. ConnectFrontEnd reads the timeline into group plans and hands them, with the render
 * range, to a CTimelineOutputFilter, so a range set later counts from the next connect. The pin
 * calls need that filter; while it is held, the timeline and graph cannot be replaced until
 * ScrapIt.
 */
#include "des/render_engine.h"

#include <cmath>
#include <new>

#include "com/creation.h"
#include "des/render_plan.h"
#include "des/timeline_output_filter.h"
#include "dshow/guids.h"

namespace vs::des {

HRESULT CRenderEngine::Create(IRenderEngine** out) {
  if (!out) return E_POINTER;
  auto* object = new (std::nothrow) vs::ComObject<CRenderEngine>();
  if (!object) return E_OUTOFMEMORY;
  object->AddRef();
  *out = object;
  return S_OK;
}

// The graph may belong to the caller and outlive the engine, so the filter is taken out of it
// here.
CRenderEngine::~CRenderEngine() { ScrapIt(); }

HRESULT CRenderEngine::SetTimelineObject(IAMTimeline* timeline) {
  if (!timeline) return E_POINTER;
  if (filter_) return E_UNEXPECTED;  // scrap the front end first
  timeline_ = timeline;
  return S_OK;
}

HRESULT CRenderEngine::GetTimelineObject(IAMTimeline** timeline) {
  if (!timeline) return E_POINTER;
  *timeline = timeline_.Get();
  if (*timeline) (*timeline)->AddRef();
  return S_OK;
}

HRESULT CRenderEngine::SetRenderRange(REFERENCE_TIME start, REFERENCE_TIME stop) {
  if (start < 0 || (stop > 0 && stop < start)) return E_INVALIDARG;
  range_start_ = start;
  range_stop_ = stop;
  return S_OK;
}

HRESULT CRenderEngine::SetRenderRange2(double start, double stop) {
  // llround has no defined result for NaN or infinity. Finite seconds become 100-ns units: 1.5
  // gives 15,000,000.
  if (!std::isfinite(start) || !std::isfinite(stop)) return E_INVALIDARG;
  return SetRenderRange(REFERENCE_TIME(std::llround(start * 1e7)), REFERENCE_TIME(std::llround(stop * 1e7)));
}

HRESULT CRenderEngine::SetResizerGUID(REFGUID resizer) {
  resizer_ = resizer;
  return S_OK;
}

HRESULT CRenderEngine::SetFilterGraph(IGraphBuilder* graph) {
  if (filter_) return E_UNEXPECTED;
  graph_ = graph;
  return S_OK;
}

HRESULT CRenderEngine::GetFilterGraph(IGraphBuilder** graph) {
  if (!graph) return E_POINTER;
  *graph = graph_.Get();
  if (!*graph) return E_FAIL;
  (*graph)->AddRef();
  return S_OK;
}

HRESULT CRenderEngine::ConnectFrontEnd() {
  if (!timeline_) return E_UNEXPECTED;
  if (filter_) {  // connecting again replaces the front end
    filter_->Stop();
    if (graph_) graph_->RemoveFilter(filter_);
    filter_->NonDelegatingRelease();
    filter_ = nullptr;
  }
  std::vector<GroupPlan> plans;
  HRESULT hr = MakeGroupPlans(timeline_.Get(), &plans);
  if (FAILED(hr)) return hr;
  REFERENCE_TIME duration = 0;
  timeline_->GetDuration(&duration);
  // A stop past the end is cut to the duration: for a 60 s timeline, both 90 s and 0 give 60 s.
  const REFERENCE_TIME stop = range_stop_ > 0 ? std::min(range_stop_, duration) : duration;
  hr = S_OK;
  auto* filter = new (std::nothrow) CTimelineOutputFilter(std::move(plans), range_start_, stop, &hr);
  if (!filter) return E_OUTOFMEMORY;
  // Taken before hr is checked, so that the failure path can destroy the filter by releasing it.
  filter->NonDelegatingAddRef();
  if (FAILED(hr)) {
    filter->NonDelegatingRelease();
    return hr;
  }
  filter_ = filter;
  if (!graph_) {
    hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, graph_.PutVoid());
    if (FAILED(hr)) return hr;  // the pins stay usable without a graph
  }
  return graph_->AddFilter(filter_, u"Timeline Output");
}

HRESULT CRenderEngine::GetGroupOutputPin(LONG group, IPin** pin) {
  if (!pin) return E_POINTER;
  *pin = nullptr;
  if (!filter_) return E_UNEXPECTED;
  // S_FALSE passes SUCCEEDED, so callers that loop over groups must test for S_OK or a null pin.
  if (group < 0 || std::size_t(group) >= filter_->GroupCount()) return S_FALSE;
  *pin = filter_->GroupPin(std::size_t(group));
  (*pin)->AddRef();
  return S_OK;
}

HRESULT CRenderEngine::RenderOutputPins() {
  if (!filter_ || !graph_) return E_UNEXPECTED;
  HRESULT result = S_OK;
  for (std::size_t i = 0; i < filter_->GroupCount(); ++i) {
    HRESULT hr = graph_->Render(filter_->GroupPin(i));
    // The first failure is reported, but the remaining pins are still rendered.
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
  }
  return result;
}

HRESULT CRenderEngine::ScrapIt() {
  if (filter_) {
    filter_->Stop();
    if (graph_) graph_->RemoveFilter(filter_);
    filter_->NonDelegatingRelease();
    filter_ = nullptr;
  }
  // The next ConnectFrontEnd makes a new graph unless SetFilterGraph supplies one first.
  graph_ = nullptr;
  return S_OK;
}

}  // namespace vs::des
