/*
 * Edits an already rendered filter graph by finding a filter, following its first input pin to the
 * output that feeds it, breaking that link and then rendering the output again or connecting it
 * straight back. Filters and pins are held in ComPtr throughout, so they stay usable after they
 * are disconnected or removed. The two editing operations give S_FALSE and leave the graph alone
 * when there is nothing for them to change.
 */
#include "media_engine/graph_surgery.h"

#include <vector>

#include "analysis/graph_helper.h"

namespace vidrune {

namespace {

// The graph's filters in enumeration order, held, so the graph may change
// while they are looked at.
std::vector<ComPtr<IBaseFilter>> FiltersOf(IGraphBuilder* graph) {
  std::vector<ComPtr<IBaseFilter>> out;
  ComPtr<IEnumFilters> filters;
  if (!graph || FAILED(graph->EnumFilters(filters.Put())) || !filters) return out;
  // Next hands out each filter with a reference already added; Adopt takes that one over without
  // adding another.
  IBaseFilter* filter = nullptr;
  while (filters->Next(1, &filter, nullptr) == S_OK) out.push_back(ComPtr<IBaseFilter>::Adopt(filter));
  return out;
}

bool IsOfClass(IBaseFilter* filter, REFCLSID clsid) {
  CLSID found{};
  return SUCCEEDED(filter->GetClassID(&found)) && found == clsid;
}

ComPtr<IPin> FirstInput(IBaseFilter* filter) {
  ComPtr<IPin> in;
  if (FAILED(CGraphHelper::GetFirstPin(filter, PINDIR_INPUT, in.Put()))) return nullptr;
  return in;
}

}  // namespace

ComPtr<IBaseFilter> FindFilterByClass(IGraphBuilder* graph, REFCLSID clsid) {
  for (ComPtr<IBaseFilter>& filter : FiltersOf(graph))
    if (IsOfClass(filter.Get(), clsid)) return filter;
  return nullptr;
}

ComPtr<IPin> UpstreamOutput(IBaseFilter* filter) {
  if (!filter) return nullptr;
  ComPtr<IPin> in = FirstInput(filter);
  ComPtr<IPin> out;
  if (!in || FAILED(in->ConnectedTo(out.Put()))) return nullptr;
  return out;
}

HRESULT DisconnectPin(IGraphBuilder* graph, IPin* out) {
  if (!graph || !out) return E_POINTER;
  ComPtr<IPin> peer;
  // The peer must be read before the first Disconnect, after which the pin no longer knows it. It
  // stays null for an unconnected pin, and the second Disconnect is skipped.
  out->ConnectedTo(peer.Put());
  HRESULT hr = graph->Disconnect(out);
  if (FAILED(hr)) return hr;
  return peer ? graph->Disconnect(peer.Get()) : hr;
}

HRESULT RemoveFilterKeepingStream(IGraphBuilder* graph, REFCLSID clsid) {
  if (!graph) return E_POINTER;
  ComPtr<IBaseFilter> filter = FindFilterByClass(graph, clsid);
  if (!filter) return S_FALSE;
  // The pin that actually feeds the filter: an upstream filter with several
  // outputs (a splitter) must keep its other streams where they are.
  ComPtr<IPin> out = UpstreamOutput(filter.Get());
  if (out) {
    HRESULT hr = DisconnectPin(graph, out.Get());
    if (FAILED(hr)) return hr;
  }
  HRESULT hr = graph->RemoveFilter(filter.Get());
  // With nothing feeding the filter there is no stream to render, so the result of the removal is
  // the answer.
  if (FAILED(hr) || !out) return hr;
  hr = graph->Render(out.Get());
  // Render has success codes of its own, for example for a partly rendered stream; they become
  // S_OK so that S_FALSE keeps its one meaning.
  return FAILED(hr) ? hr : S_OK;
}

HRESULT ReconfigureRenderer(IGraphBuilder* graph, REFIID iid, const std::function<void(IUnknown*)>& apply) {
  if (!graph) return E_POINTER;
  for (ComPtr<IBaseFilter>& filter : FiltersOf(graph)) {
    ComPtr<IUnknown> found;
    if (FAILED(filter->QueryInterface(iid, found.PutVoid())) || !found) continue;
    ComPtr<IPin> out = UpstreamOutput(filter.Get());
    ComPtr<IPin> in = FirstInput(filter.Get());
    if (!out || !in) return S_FALSE;
    HRESULT hr = DisconnectPin(graph, out.Get());
    if (FAILED(hr)) return hr;
    apply(found.Get());
    hr = graph->ConnectDirect(out.Get(), in.Get(), nullptr);
    if (FAILED(hr)) hr = graph->Render(out.Get());
    return FAILED(hr) ? hr : S_OK;
  }
  return S_FALSE;
}

}  // namespace vidrune
