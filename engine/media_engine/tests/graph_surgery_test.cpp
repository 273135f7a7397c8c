// Taking filters out of rendered graphs and reconfiguring renderers, on
// graphs of test filters and the platform's "Video Renderer".
#include <gtest/gtest.h>

#include <cstdlib>

#include "dshow/builtin.h"
#include "dshow/errors.h"
#include "dshow/guids.h"
#include "dshow/transinplace_filter.h"
#include "dshow/video_renderer.h"
#include "testing/graph_testing.h"
#include "media_engine/graph_surgery.h"

using namespace vs::testing;
using namespace vidrune;

namespace {

constexpr CLSID kDroppedClass = MakeGuid("{9852A670-F845-491B-9BE6-EBD841B8A613}");

// Passes samples on untouched, under a class id of the test's choosing.
class PassThrough : public CTransInPlaceFilter {
 public:
  PassThrough(REFCLSID clsid, HRESULT* hr) : CTransInPlaceFilter("pass through", nullptr, clsid, hr, false) {}
  HRESULT CheckInputType(const CMediaType*) override { return S_OK; }
  HRESULT Transform(IMediaSample*) override { return S_OK; }
};

// A renderer with the mixing renderer's configuration interface. It notes
// whether its input was free when the preferences were set; with
// refuse_after_prefs it takes no connection once they are set.
class MixingRenderer : public Collector, public IVMRFilterConfig {
 public:
  MixingRenderer(bool refuse_after_prefs, HRESULT* hr) : Collector(hr), refuse_(refuse_after_prefs) {}
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IVMRFilterConfig) return GetInterface(static_cast<IVMRFilterConfig*>(this), object);
    return Collector::NonDelegatingQueryInterface(iid, object);
  }
  HRESULT CheckMediaType(const CMediaType*) override {
    return refuse_ && prefs_ != 0 ? VFW_E_TYPE_NOT_ACCEPTED : S_OK;
  }
  HRESULT SetImageCompositor(IUnknown*) override { return E_NOTIMPL; }
  HRESULT SetNumberOfStreams(DWORD) override { return E_NOTIMPL; }
  HRESULT GetNumberOfStreams(DWORD*) override { return E_NOTIMPL; }
  HRESULT SetRenderingPrefs(DWORD prefs) override {
    prefs_ = prefs;
    input_free_when_set_ = !InputPin()->IsConnected();
    return S_OK;
  }
  HRESULT GetRenderingPrefs(DWORD* prefs) override {
    *prefs = prefs_;
    return S_OK;
  }
  HRESULT SetRenderingMode(DWORD) override { return E_NOTIMPL; }
  HRESULT GetRenderingMode(DWORD*) override { return E_NOTIMPL; }

  DWORD prefs_ = 0;
  bool input_free_when_set_ = false;

 private:
  bool refuse_;
};

class GraphSurgeryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    vs::dshow::RegisterBuiltinClasses();
    RawSourcePlan plan;
    plan.width = 32;
    plan.height = 24;
    plan.frames = 3;
    plan.audio_blocks = 2;
    source_ = MakeFilter<RawSource>(nullptr, plan);
    ASSERT_EQ(S_OK, graph_.Add(source_.Get(), u"Source"));
  }

  // The output pin of the source, video (0) or audio (1).
  ComPtr<IPin> SourcePin(int which) { return ComPtr<IPin>::Adopt(NthPin(source_.Get(), PINDIR_OUTPUT, which)); }

  // The class of the filter the pin is connected to (GUID_NULL when none).
  static CLSID PeerClass(IPin* pin) {
    ComPtr<IPin> peer;
    CLSID clsid = GUID_NULL;
    if (FAILED(pin->ConnectedTo(peer.Put())) || !peer) return clsid;
    PIN_INFO info{};
    if (SUCCEEDED(peer->QueryPinInfo(&info)) && info.pFilter) {
      info.pFilter->GetClassID(&clsid);
      info.pFilter->Release();
    }
    return clsid;
  }
  static bool ConnectedTo(IPin* pin, IBaseFilter* filter) {
    ComPtr<IPin> peer;
    if (FAILED(pin->ConnectedTo(peer.Put())) || !peer) return false;
    PIN_INFO info{};
    if (FAILED(peer->QueryPinInfo(&info)) || !info.pFilter) return false;
    bool same = info.pFilter == filter;
    info.pFilter->Release();
    return same;
  }
  // Filters in the graph, all or of one class.
  int FilterCount(const CLSID* only = nullptr) {
    int n = 0;
    ComPtr<IEnumFilters> filters;
    graph_.graph->EnumFilters(filters.Put());
    IBaseFilter* filter = nullptr;
    while (filters->Next(1, &filter, nullptr) == S_OK) {
      CLSID c{};
      if (!only || (SUCCEEDED(filter->GetClassID(&c)) && c == *only)) ++n;
      filter->Release();
    }
    return n;
  }
  int CountOfClass(REFCLSID clsid) { return FilterCount(&clsid); }

  TestGraph graph_;
  ComPtr<IBaseFilter> source_;
};

TEST_F(GraphSurgeryTest, RemovedFilterLeavesItsStreamRenderedAndOtherStreamsAlone) {
  // Video straight to a collector; audio through the filter to be removed.
  Collector* video_sink = nullptr;
  ComPtr<IBaseFilter> video = MakeFilter<Collector>(&video_sink);
  ComPtr<IBaseFilter> dropped = MakeFilter<PassThrough>(nullptr, kDroppedClass);
  ComPtr<IBaseFilter> audio = MakeFilter<Collector>(nullptr);
  ASSERT_EQ(S_OK, graph_.Add(video.Get(), u"Video sink"));
  ASSERT_EQ(S_OK, graph_.Add(dropped.Get(), u"Dropped"));
  ASSERT_EQ(S_OK, graph_.Add(audio.Get(), u"Audio sink"));
  ASSERT_EQ(S_OK, graph_.Connect(source_.Get(), video.Get(), 0));
  ASSERT_EQ(S_OK, graph_.Connect(source_.Get(), dropped.Get(), 1));
  ASSERT_EQ(S_OK, graph_.Connect(dropped.Get(), audio.Get()));
  EXPECT_EQ(dropped.Get(), FindFilterByClass(graph_.graph.Get(), kDroppedClass).Get());

  EXPECT_EQ(S_OK, RemoveFilterKeepingStream(graph_.graph.Get(), kDroppedClass));
  EXPECT_FALSE(FindFilterByClass(graph_.graph.Get(), kDroppedClass));
  EXPECT_TRUE(ConnectedTo(SourcePin(0).Get(), video.Get()));
  EXPECT_EQ(CLSID_DSoundRender, PeerClass(SourcePin(1).Get()));
  // The stream still plays to its end.
  EXPECT_EQ(EC_COMPLETE, graph_.RunToEnd());
  EXPECT_EQ(3u, video_sink->Samples().size());

  // Nothing more of that class: nothing changes.
  int before = FilterCount();
  EXPECT_EQ(S_FALSE, RemoveFilterKeepingStream(graph_.graph.Get(), kDroppedClass));
  EXPECT_EQ(before, FilterCount());
}

TEST_F(GraphSurgeryTest, RendererIsReconfiguredWhileDisconnectedThenReconnectedDirectly) {
  ComPtr<IBaseFilter> video = MakeFilter<Collector>(nullptr);
  MixingRenderer* mixer = nullptr;
  ComPtr<IBaseFilter> audio = MakeFilter<MixingRenderer>(&mixer, false);
  ASSERT_EQ(S_OK, graph_.Add(video.Get(), u"Video sink"));
  ASSERT_EQ(S_OK, graph_.Add(audio.Get(), u"Mixer"));
  ASSERT_EQ(S_OK, graph_.Connect(source_.Get(), video.Get(), 0));
  ASSERT_EQ(S_OK, graph_.Connect(source_.Get(), audio.Get(), 1));
  int before = FilterCount();

  EXPECT_EQ(S_OK, ReconfigureRendererWith<IVMRFilterConfig>(
                      graph_.graph.Get(), [](IVMRFilterConfig* c) { c->SetRenderingPrefs(RenderPrefs_ForceOffscreen); }));
  EXPECT_EQ(RenderPrefs_ForceOffscreen, mixer->prefs_);
  EXPECT_TRUE(mixer->input_free_when_set_);
  // The pin that fed the renderer (the source's second) goes back to it; the
  // source's first output stays where it was.
  EXPECT_TRUE(ConnectedTo(SourcePin(1).Get(), audio.Get()));
  EXPECT_TRUE(ConnectedTo(SourcePin(0).Get(), video.Get()));
  EXPECT_EQ(before, FilterCount());
}

TEST_F(GraphSurgeryTest, RendererThatNoLongerTakesItsInputHasTheStreamRenderedAnew) {
  ComPtr<IBaseFilter> mixer = MakeFilter<MixingRenderer>(nullptr, true);
  ASSERT_EQ(S_OK, graph_.Add(mixer.Get(), u"Mixer"));
  ASSERT_EQ(S_OK, graph_.Connect(source_.Get(), mixer.Get(), 0));

  EXPECT_EQ(S_OK, ReconfigureRendererWith<IVMRFilterConfig>(
                      graph_.graph.Get(), [](IVMRFilterConfig* c) { c->SetRenderingPrefs(RenderPrefs_ForceOffscreen); }));
  EXPECT_EQ(CLSID_VideoRenderer, PeerClass(SourcePin(0).Get()));
}

TEST_F(GraphSurgeryTest, NothingToReconfigureLeavesTheGraphAlone) {
  bool applied = false;
  auto note = [&](IVMRFilterConfig*) { applied = true; };
  // No filter offers the interface.
  ComPtr<IBaseFilter> video = MakeFilter<Collector>(nullptr);
  ASSERT_EQ(S_OK, graph_.Add(video.Get(), u"Video sink"));
  ASSERT_EQ(S_OK, graph_.Connect(source_.Get(), video.Get(), 0));
  EXPECT_EQ(S_FALSE, ReconfigureRendererWith<IVMRFilterConfig>(graph_.graph.Get(), note));
  // One does, but nothing feeds it.
  ComPtr<IBaseFilter> mixer = MakeFilter<MixingRenderer>(nullptr, false);
  ASSERT_EQ(S_OK, graph_.Add(mixer.Get(), u"Mixer"));
  EXPECT_EQ(S_FALSE, ReconfigureRendererWith<IVMRFilterConfig>(graph_.graph.Get(), note));
  EXPECT_FALSE(applied);
  EXPECT_TRUE(ConnectedTo(SourcePin(0).Get(), video.Get()));
}

TEST_F(GraphSurgeryTest, VideoRendererKeepsTheSurfaceSwitchesItIsGiven) {
  ComPtr<IBaseFilter> renderer;
  ASSERT_EQ(S_OK, vs::dshow::Create(CLSID_VideoRenderer, renderer.Put()));
  ASSERT_EQ(S_OK, graph_.Add(renderer.Get(), u"Video Renderer"));
  ASSERT_EQ(S_OK, graph_.Connect(source_.Get(), renderer.Get(), 0));
  ComPtr<IDirectDrawVideo> ddraw = renderer.As<IDirectDrawVideo>();
  ASSERT_TRUE(ddraw);
  DWORD switches = 0;
  EXPECT_EQ(S_OK, ddraw->GetSwitches(&switches));
  EXPECT_EQ(AMDDS_DEFAULT, switches);
  EXPECT_EQ(E_INVALIDARG, ddraw->SetSwitches(0x100));

  EXPECT_EQ(S_OK, ReconfigureRendererWith<IDirectDrawVideo>(
                      graph_.graph.Get(), [](IDirectDrawVideo* v) { v->SetSwitches(AMDDS_PS | AMDDS_DCIPS); }));
  EXPECT_EQ(S_OK, ddraw->GetSwitches(&switches));
  EXPECT_EQ(3u, switches);
  EXPECT_TRUE(ConnectedTo(SourcePin(0).Get(), renderer.Get()));
  EXPECT_EQ(1, CountOfClass(CLSID_VideoRenderer));
  // The switches change nothing else: the video still plays to its end.
  EXPECT_EQ(EC_COMPLETE, graph_.RunToEnd());
}

// Rendering uses a renderer of the right class already in the graph with a
// free input before it makes one: the preview's named renderer shows the video.
TEST_F(GraphSurgeryTest, RenderingUsesTheRendererAlreadyInTheGraph) {
  ComPtr<IBaseFilter> named;
  ASSERT_EQ(S_OK, vs::dshow::Create(CLSID_VideoRenderer, named.Put()));
  ASSERT_EQ(S_OK, graph_.Add(named.Get(), u"Video Renderer"));
  ASSERT_EQ(S_OK, graph_.graph->Render(SourcePin(0).Get()));
  EXPECT_TRUE(ConnectedTo(SourcePin(0).Get(), named.Get()));
  EXPECT_EQ(1, CountOfClass(CLSID_VideoRenderer));
}

}  // namespace
