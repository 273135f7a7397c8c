// What the graph answers on behalf of its renderers: audio on the first
// filter with IBasicAudio, video on the first with IBasicVideo/IVideoWindow
// (the calls themselves in renderer_forwarding.cpp), frame steps on the first
// with IVideoFrameStep. Without such a renderer the calls fail with
// E_NOINTERFACE.
#include "dshow/filter_graph.h"

namespace vs::dshow {

template <class T>
ComPtr<T> CFilterGraph::FirstWith() {
  for (auto& f : Filters()) {
    ComPtr<T> found = f.template As<T>();
    if (found) return found;
  }
  return nullptr;
}

ComPtr<IUnknown> CFilterGraph::FirstOffering(REFIID iid) {
  for (auto& f : Filters()) {
    ComPtr<IUnknown> found;
    if (SUCCEEDED(f->QueryInterface(iid, found.PutVoid())) && found) return found;
  }
  return nullptr;
}

#define VS_VIA(Iface, call)                \
  {                                        \
    ComPtr<Iface> target = FirstWith<Iface>(); \
    if (!target) return E_NOINTERFACE;     \
    return target->call;                   \
  }

HRESULT CFilterGraph::CanStep(LONG multiple, IUnknown* step_object) VS_VIA(IVideoFrameStep, CanStep(multiple, step_object))
HRESULT CFilterGraph::CancelStep() VS_VIA(IVideoFrameStep, CancelStep())

HRESULT CFilterGraph::Step(DWORD frames, IUnknown* step_object) {
  ComPtr<IVideoFrameStep> target = FirstWith<IVideoFrameStep>();
  if (!target) return E_NOINTERFACE;
  if (target->CanStep(0, step_object) != S_OK) return VFW_E_FRAME_STEP_UNSUPPORTED;
  // Steps happen on a paused graph.
  FILTER_STATE s;
  GetState(DWORD{0}, &s);
  if (s != State_Paused) {
    HRESULT hr = Pause();
    if (FAILED(hr)) return hr;
  }
  return target->Step(frames, step_object);
}

#undef VS_VIA

}  // namespace vs::dshow
