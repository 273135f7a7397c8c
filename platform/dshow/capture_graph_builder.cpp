/*
 * Creates file writers and joins a source, an optional intermediate filter and a sink by
 * connecting their free pins. The work is done on graph_, which SetFiltergraph supplies or
 * EnsureGraph creates at first need, so a caller with its own graph must set it before the methods
 * that need one. RenderStream chooses pins with FreePin and leaves connecting and rendering to the
 * graph.
 */
#include "dshow/capture_graph_builder.h"

#include "dshow/builtin.h"

namespace vs::dshow {

namespace {

// The first pin of a direction that is not connected (and, for outputs, whose
// first type has the major type, when one is asked).
ComPtr<IPin> FreePin(IBaseFilter* filter, PIN_DIRECTION wanted, const GUID* major) {
  ComPtr<IEnumPins> pins;
  if (!filter || FAILED(filter->EnumPins(pins.Put())) || !pins) return nullptr;
  IPin* pin = nullptr;
  while (pins->Next(1, &pin, nullptr) == S_OK) {
    // Adopt takes over the reference that Next returned, so each continue below releases the pin.
    ComPtr<IPin> held = ComPtr<IPin>::Adopt(pin);
    PIN_DIRECTION dir;
    ComPtr<IPin> peer;
    if (FAILED(held->QueryDirection(&dir)) || dir != wanted) continue;
    // A free pin normally answers with a failure here, which is the case wanted.
    if (SUCCEEDED(held->ConnectedTo(peer.Put())) && peer) continue;
    if (major && !(*major == GUID_NULL)) {
      ComPtr<IEnumMediaTypes> types;
      AM_MEDIA_TYPE* mt = nullptr;
      bool match = false;
      // Just the first type offered is compared: a pin that lists audio first and video second
      // does not match a request for video.
      if (SUCCEEDED(held->EnumMediaTypes(types.Put())) && types && types->Next(1, &mt, nullptr) == S_OK && mt) {
        match = mt->majortype == *major;
        DeleteMediaType(mt);
      }
      if (!match) continue;
    }
    return held;
  }
  return nullptr;
}

}  // namespace

CCaptureGraphBuilder::CCaptureGraphBuilder(IUnknown* outer) : CUnknown("capture graph builder", outer) {}

HRESULT CCaptureGraphBuilder::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
  if (outer) return CLASS_E_NOAGGREGATION;
  return HandOutNew(new (std::nothrow) CCaptureGraphBuilder(nullptr), S_OK, iid, object);
}

HRESULT CCaptureGraphBuilder::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (iid == IID_ICaptureGraphBuilder2) return GetInterface(static_cast<ICaptureGraphBuilder2*>(this), object);
  return CUnknown::NonDelegatingQueryInterface(iid, object);
}

HRESULT CCaptureGraphBuilder::SetFiltergraph(IGraphBuilder* graph) {
  if (!graph) return E_POINTER;
  // The graph can be set once. One that EnsureGraph has already created also blocks a later call.
  if (graph_) return E_UNEXPECTED;
  graph_ = graph;
  return S_OK;
}

HRESULT CCaptureGraphBuilder::EnsureGraph() {
  if (graph_) return S_OK;
  return Create(CLSID_FilterGraph, graph_.Put());
}

HRESULT CCaptureGraphBuilder::GetFiltergraph(IGraphBuilder** graph) {
  if (!graph) return E_POINTER;
  HRESULT hr = EnsureGraph();
  if (FAILED(hr)) return hr;
  *graph = graph_.Get();
  (*graph)->AddRef();
  return S_OK;
}

HRESULT CCaptureGraphBuilder::SetOutputFileName(const GUID* type, LPCOLESTR file, IBaseFilter** multiplexer,
                                                IFileSinkFilter** sink) {
  if (!type || !file || !multiplexer) return E_POINTER;
  *multiplexer = nullptr;
  if (sink) *sink = nullptr;
  HRESULT hr = EnsureGraph();
  if (FAILED(hr)) return hr;
  // The two known container subtypes are mapped to their writers; another GUID is taken as the
  // class id of the writer itself.
  CLSID writer_class = *type;
  if (*type == MEDIASUBTYPE_Avi) writer_class = CLSID_AviDest;
  else if (*type == MEDIASUBTYPE_Asf) writer_class = CLSID_WMAsfWriter;
  ComPtr<IBaseFilter> writer;
  hr = CreateObject(writer_class, IID_IBaseFilter, writer.PutVoid());
  if (FAILED(hr)) return hr;
  ComPtr<IFileSinkFilter> file_sink = writer.As<IFileSinkFilter>();
  if (!file_sink) return E_NOINTERFACE;
  // The name is set before AddFilter, so a refused name leaves the graph without the new filter.
  hr = file_sink->SetFileName(file, nullptr);
  // A name the writer refuses (its own positive codes included) is a failure here.
  if (hr != S_OK) return FAILED(hr) ? hr : E_INVALIDARG;
  hr = graph_->AddFilter(writer.Get(), u"Mux");
  if (FAILED(hr)) return hr;
  *multiplexer = writer.Detach();
  // The Detach calls pass the references to the caller. Without sink, file_sink releases its own
  // on return.
  if (sink) *sink = file_sink.Detach();
  return S_OK;
}

// The first two arguments are ignored. The filter itself is asked first, then its pins in
// enumeration order, and the first to answer wins.
HRESULT CCaptureGraphBuilder::FindInterface(const GUID*, const GUID*, IBaseFilter* filter, REFIID iid,
                                            void** object) {
  if (!filter || !object) return E_POINTER;
  *object = nullptr;
  if (SUCCEEDED(filter->QueryInterface(iid, object)) && *object) return S_OK;
  ComPtr<IEnumPins> pins;
  if (SUCCEEDED(filter->EnumPins(pins.Put())) && pins) {
    IPin* pin = nullptr;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
      HRESULT hr = pin->QueryInterface(iid, object);
      // Released whether or not the pin answered; an interface found on it carries its own
      // reference.
      pin->Release();
      if (SUCCEEDED(hr) && *object) return S_OK;
    }
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT CCaptureGraphBuilder::RenderStream(const GUID*, const GUID* type, IUnknown* source, IBaseFilter* intermediate,
                                           IBaseFilter* sink) {
  if (!source) return E_POINTER;
  HRESULT hr = EnsureGraph();
  if (FAILED(hr)) return hr;
  ComPtr<IPin> out;
  // The source may be a pin or a filter. The result is not checked because an empty out already
  // tells that it is no pin.
  source->QueryInterface(IID_IPin, out.PutVoid());
  if (!out) {
    ComPtr<IBaseFilter> filter;
    source->QueryInterface(IID_IBaseFilter, filter.PutVoid());
    if (!filter) return E_INVALIDARG;
    // The type helps to choose a pin just when the source is a filter; a source pin is used as
    // given.
    out = FreePin(filter.Get(), PINDIR_OUTPUT, type);
    if (!out) return VFW_E_NOT_FOUND;
  }
  if (intermediate) {
    ComPtr<IPin> in = FreePin(intermediate, PINDIR_INPUT, nullptr);
    if (!in) return VFW_E_NOT_FOUND;
    hr = graph_->Connect(out.Get(), in.Get());
    if (FAILED(hr)) return hr;
    // Looked up after the input is connected, since a transform filter often cannot offer output
    // types before it knows its input.
    out = FreePin(intermediate, PINDIR_OUTPUT, nullptr);
    // Without a free output, the intermediate filter ends the chain: that is success when no sink
    // was asked for and an error when one still has to be fed.
    if (!out) return sink ? VFW_E_NOT_FOUND : S_OK;
  }
  // Without a sink, the graph itself finds the filters needed to render the pin.
  if (!sink) return graph_->Render(out.Get());
  ComPtr<IPin> in = FreePin(sink, PINDIR_INPUT, nullptr);
  if (!in) return VFW_E_NOT_FOUND;
  return graph_->Connect(out.Get(), in.Get());
}

}  // namespace vs::dshow
