/*
 * Supplies construction and the type check of a renderer that adds no state of its own to
 * CRendererBase.
 */
#include "dshow/null_renderer.h"

#include "dshow/guids.h"

namespace vs::dshow {

CNullRenderer::CNullRenderer(IUnknown* outer, HRESULT* result)
    : CRendererBase("null renderer", outer, CLSID_NullRenderer, result, u"In") {}

HRESULT CNullRenderer::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
  if (outer) return CLASS_E_NOAGGREGATION;
  HRESULT hr = S_OK;
  return HandOutNew(new (std::nothrow) CNullRenderer(nullptr, &hr), hr, iid, object);
}

HRESULT CNullRenderer::CheckMediaType(const CMediaType* mt) {
  // Subtype and format block are not looked at.
  return mt->majortype == GUID_NULL ? VFW_E_TYPE_NOT_ACCEPTED : S_OK;
}

}  // namespace vs::dshow
