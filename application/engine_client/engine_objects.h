// The engine objects the editor uses, created the way the editor creates
// them: by ProgID (matched without regard to case, so the editor's
// "VIDRUNE.X" finds the engine's "Vidrune.X"), in any server context, and
// asked for the one interface the editor talks to.
#pragma once
#include "com/creation.h"
#include "com/ptr.h"

namespace engine_client {

inline constexpr const char16_t* kTimelineEditorProgId = u"VIDRUNE.TimelineEditor";
inline constexpr const char16_t* kMediaAnalysisProgId = u"VIDRUNE.MediaAnalysis";
inline constexpr const char16_t* kUtilityProgId = u"VIDRUNE.MMUtil";

// Empty when the ProgID is not registered or the class cannot be created.
template <class T>
ComPtr<T> CreateEngineObject(const char16_t* progid) {
  CLSID clsid{};
  ComPtr<T> object;
  if (FAILED(CLSIDFromProgID(progid, &clsid))) return object;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, T::iid, object.PutVoid()))) object = nullptr;
  return object;
}

}  // namespace engine_client
