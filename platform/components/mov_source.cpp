/*
 * Creates the built-in FFmpeg source by its class id; aggregation is refused, with the result
 * pointer already cleared.
 */
#include "components/mov_source.h"

#include "dshow/builtin.h"
#include "dshow/guids.h"

namespace vs::components {

HRESULT CreateMovMp4Source(IUnknown* outer, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  return vs::dshow::CreateBuiltinObject(CLSID_FfmpegSource, iid, object);
}

}  // namespace vs::components
