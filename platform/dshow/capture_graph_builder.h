// The capture graph builder: makes writing graphs. SetOutputFileName creates
// the writer (by class, or the platform's AVI/ASF writer classes for the two
// stream subtypes), names its file and adds it; RenderStream connects a
// source pin, through an optional intermediate filter, to the sink's first
// free input pin (or renders it when no sink is given).
#pragma once
#include "com/ptr.h"
#include "dshow/control.h"
#include "dshow/unknown_base.h"

namespace vs::dshow {

// The writers the two stream subtypes stand for.
constexpr CLSID CLSID_AviDest = MakeGuid("{E2510970-F137-11CE-8B67-00AA00A3F1A6}");
constexpr CLSID CLSID_WMAsfWriter = MakeGuid("{7C23220E-55BB-11D3-8B16-00C04FB6BD3D}");

class CCaptureGraphBuilder : public CUnknown, public ICaptureGraphBuilder2 {
 public:
  explicit CCaptureGraphBuilder(IUnknown* outer);
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;
  static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object);

  HRESULT SetFiltergraph(IGraphBuilder* graph) override;
  HRESULT GetFiltergraph(IGraphBuilder** graph) override;
  HRESULT SetOutputFileName(const GUID* type, LPCOLESTR file, IBaseFilter** multiplexer,
                            IFileSinkFilter** sink) override;
  HRESULT FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter, REFIID iid,
                        void** object) override;
  HRESULT RenderStream(const GUID* category, const GUID* type, IUnknown* source, IBaseFilter* intermediate,
                       IBaseFilter* sink) override;

 private:
  HRESULT EnsureGraph();
  ComPtr<IGraphBuilder> graph_;
};

}  // namespace vs::dshow
