/*
 * Keeps one table of class ids and creation functions that serves two routes.
 * RegisterBuiltinClasses hands the table to the process's class registration, while
 * CreateBuiltinObject searches it and calls the function itself, so it needs no registration
 * first. CreateObject tries the table before it turns to COM.
 */
#include "dshow/builtin.h"

#include <mutex>

#include "com/creation.h"
#include "com/process_class_factory.h"
#include "dshow/audio_converter.h"
#include "dshow/audio_renderer.h"
#include "dshow/capture_graph_builder.h"
#include "dshow/colour_converter.h"
#include "dshow/ffmpeg_source.h"
#include "dshow/filter_graph.h"
#include "dshow/media_detector.h"
#include "dshow/null_renderer.h"
#include "dshow/reference_clock.h"
#include "dshow/video_renderer.h"

namespace vs::dshow {

namespace {

struct BuiltinClass {
  CLSID clsid;
  CreateFunction create;
};

// An entry added here becomes reachable by both routes. The two filter graph ids share one
// function and so give the same class.
const BuiltinClass kClasses[] = {
    {CLSID_FilterGraph, &CFilterGraph::CreateInstance},
    {CLSID_FilterGraphNoThread, &CFilterGraph::CreateInstance},
    {CLSID_SystemClock, &CSystemClock::CreateInstance},
    {CLSID_CaptureGraphBuilder2, &CCaptureGraphBuilder::CreateInstance},
    {CLSID_VideoRenderer, &CVideoRenderer::CreateInstance},
    {CLSID_DSoundRender, &CAudioRenderer::CreateInstance},
    {CLSID_NullRenderer, &CNullRenderer::CreateInstance},
    {CLSID_MediaDet, &CMediaDetector::CreateInstance},
    {CLSID_Colour, &CColourConverter::CreateInstance},
    {CLSID_AudioConverter, &CAudioConverter::CreateInstance},
    {CLSID_FfmpegSource, &CFfmpegSource::CreateInstance},
};

CreateFunction Find(REFCLSID clsid) {
  for (const BuiltinClass& c : kClasses)
    if (c.clsid == clsid) return c.create;
  return nullptr;
}

}  // namespace

void RegisterBuiltinClasses() {
  static std::once_flag once;
  // A thread that arrives during the first call waits for the loop to end, so the classes are
  // registered whenever this function returns.
  std::call_once(once, [] {
    for (const BuiltinClass& c : kClasses) RegisterProcessClass(c.clsid, c.create);
  });
}

HRESULT CreateBuiltinObject(REFCLSID clsid, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  CreateFunction create = Find(clsid);
  if (!create) return CLASS_E_CLASSNOTAVAILABLE;
  return create(nullptr, iid, object);
}

HRESULT CreateObject(REFCLSID clsid, REFIID iid, void** object) {
  HRESULT hr = CreateBuiltinObject(clsid, iid, object);
  // Just an unknown class goes on to COM. Other errors from a built-in class, such as
  // E_NOINTERFACE, are returned, so no outside class stands in for it.
  if (hr != CLASS_E_CLASSNOTAVAILABLE) return hr;
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, object);
}

}  // namespace vs::dshow
