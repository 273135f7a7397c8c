#include "dshow/builtin.h"

#include <atomic>
#include <iterator>
#include <mutex>

#include "com/creation.h"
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

using CreateFn = HRESULT (*)(IUnknown* outer, REFIID iid, void** object);

struct BuiltinClass {
  CLSID clsid;
  CreateFn create;
};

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

CreateFn Find(REFCLSID clsid) {
  for (const BuiltinClass& c : kClasses)
    if (c.clsid == clsid) return c.create;
  return nullptr;
}

// One class factory per built-in class; they live for the whole process.
class BuiltinFactory final : public IClassFactory {
 public:
  explicit BuiltinFactory(CreateFn create) : create_(create) {}
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override { return create_(outer, iid, object); }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  CreateFn create_;
};

HRESULT GetBuiltinClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  static BuiltinFactory* factories[std::size(kClasses)] = {};
  static std::once_flag once;
  std::call_once(once, [] {
    for (size_t i = 0; i < std::size(kClasses); ++i) factories[i] = new BuiltinFactory(kClasses[i].create);
  });
  for (size_t i = 0; i < std::size(kClasses); ++i)
    if (kClasses[i].clsid == clsid) return factories[i]->QueryInterface(iid, object);
  return CLASS_E_CLASSNOTAVAILABLE;
}

}  // namespace

void RegisterBuiltinClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const BuiltinClass& c : kClasses) RegisterBuiltinClass(c.clsid, &GetBuiltinClassObject);
  });
}

HRESULT CreateBuiltinObject(REFCLSID clsid, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  CreateFn create = Find(clsid);
  if (!create) return CLASS_E_CLASSNOTAVAILABLE;
  return create(nullptr, iid, object);
}

HRESULT CreateObject(REFCLSID clsid, REFIID iid, void** object) {
  HRESULT hr = CreateBuiltinObject(clsid, iid, object);
  if (hr != CLASS_E_CLASSNOTAVAILABLE) return hr;
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, object);
}

}  // namespace vs::dshow
