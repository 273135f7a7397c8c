/*
 * Goes through class lookup, creation and interface query in order, stops at the first failure and
 * keeps no reference.
 */
#include "engine_client/engine_probe.h"

#include "com/creation.h"
#include "interfaces/media_analysis.h"

HRESULT ProbeMediaEngine() {
  CLSID clsid{};
  HRESULT hr = CLSIDFromProgID(u"VIDRUNE.MediaAnalysis", &clsid);
  if (FAILED(hr)) return hr;
  IUnknown* unknown = nullptr;
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&unknown));
  if (FAILED(hr)) return hr;
  if (!unknown) return E_POINTER;
  IMediaAnalysis* analysis = nullptr;
  hr = unknown->QueryInterface(IID_IMediaAnalysis, reinterpret_cast<void**>(&analysis));
  unknown->Release();
  if (SUCCEEDED(hr) && analysis) analysis->Release();
  // A query that succeeds but leaves the pointer null becomes E_NOINTERFACE, so success means an
  // interface was really handed out.
  return SUCCEEDED(hr) && !analysis ? E_NOINTERFACE : hr;
}
