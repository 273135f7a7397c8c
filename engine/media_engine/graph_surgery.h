// Changes to an already rendered graph: taking a filter out while keeping
// its stream playing, and changing a renderer's setting that only applies
// while its input is disconnected. All work on a stopped graph.
#pragma once
#include <functional>

#include "com/ptr.h"
#include "dshow/control.h"

namespace vidrune {

// The first filter of the graph, in enumeration order, whose class is clsid;
// null when there is none.
ComPtr<IBaseFilter> FindFilterByClass(IGraphBuilder* graph, REFCLSID clsid);

// The output pin that feeds the filter's first input pin; null when that
// input is unconnected or the filter has no input.
ComPtr<IPin> UpstreamOutput(IBaseFilter* filter);

// Breaks out's connection on both pins (a pin's own Disconnect only lets go
// of its side).
HRESULT DisconnectPin(IGraphBuilder* graph, IPin* out);

// Takes the first filter of class clsid out of the graph and renders the
// output that fed it anew, so its stream still reaches a renderer. S_OK when
// removed and re-rendered, S_FALSE when no such filter is in the graph, else
// the failure of the removal or of the rendering.
HRESULT RemoveFilterKeepingStream(IGraphBuilder* graph, REFCLSID clsid);

// For the first filter that offers iid: disconnects its input, hands the
// interface (as IUnknown*, queried for iid) to apply, then connects the feeding
// output straight back to the filter's first input, or renders it anew when
// the filter no longer takes it. S_FALSE when no filter offers iid or the one
// that does has nothing connected upstream (it is left alone).
HRESULT ReconfigureRenderer(IGraphBuilder* graph, REFIID iid, const std::function<void(IUnknown*)>& apply);

template <class I, class Apply>
HRESULT ReconfigureRendererWith(IGraphBuilder* graph, Apply apply) {
  return ReconfigureRenderer(graph, I::iid, [&](IUnknown* found) { apply(static_cast<I*>(found)); });
}

}  // namespace vidrune
