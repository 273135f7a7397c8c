/*
 * Keeps the list of filters in a graph, connects their pins and builds whole playback chains from
 * a file. RenderFile adds a source and calls Render for each output; Render finds or creates a
 * renderer and calls Connect, which tries ConnectDirect and then a converter. Steps that fail take
 * back the filters they added, so a failed attempt leaves no stray members. The public calls lock
 * lock_ and call one another while holding it, so that lock has to be reentrant. The last two
 * methods derive the order for state changes and the set of filters that finish a stream.
 */
#include "dshow/filter_graph.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "base/utf.h"
#include "dshow/builtin.h"
#include "dshow/ffmpeg_source.h"
#include "dshow/pin_lookup.h"

namespace vs::dshow {

namespace {

// Enumerates a snapshot of the graph's filters.
class CEnumFilters final : public IEnumFilters {
 public:
  // The enumerator owns its copy of the list, so filters added or removed later do not disturb it,
  // and the references in the copy keep removed filters alive. The count starts at 0: the
  // QueryInterface call made right after construction takes the first reference.
  explicit CEnumFilters(std::vector<ComPtr<IBaseFilter>> filters, size_t position = 0)
      : filters_(std::move(filters)), position_(position) {}
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IEnumFilters) return GetInterface(static_cast<IEnumFilters*>(this), object);
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++ref_; }
  ULONG Release() override {
    ULONG left = --ref_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT Next(ULONG count, IBaseFilter** filters, ULONG* fetched) override {
    if (!filters) return E_POINTER;
    ULONG got = 0;
    while (got < count && position_ < filters_.size()) {
      filters[got] = filters_[position_++].Get();
      // Each filter handed out carries a reference that the caller must release.
      filters[got++]->AddRef();
    }
    if (fetched) *fetched = got;
    return got == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    position_ = std::min(filters_.size(), position_ + count);
    return position_ < filters_.size() ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    position_ = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumFilters** copy) override {
    if (!copy) return E_POINTER;
    // The clone copies the position too, so it continues from the same filter as this one.
    auto* e = new (std::nothrow) CEnumFilters(filters_, position_);
    if (!e) return E_OUTOFMEMORY;
    return e->QueryInterface(IID_IEnumFilters, reinterpret_cast<void**>(copy));
  }

 private:
  std::atomic<ULONG> ref_{0};
  std::vector<ComPtr<IBaseFilter>> filters_;
  size_t position_;
};

ComPtr<IBaseFilter> OwnerOf(IPin* pin) {
  PIN_INFO info{};
  if (!pin || FAILED(pin->QueryPinInfo(&info))) return nullptr;
  // QueryPinInfo already added a reference to the filter, so Adopt takes it over without adding a
  // second one, which would leak the filter.
  return ComPtr<IBaseFilter>::Adopt(info.pFilter);
}

PIN_DIRECTION DirectionOf(IPin* pin) {
  // A pin that fails to answer counts as an input, so code looking for outputs passes over it.
  PIN_DIRECTION dir = PINDIR_INPUT;
  pin->QueryDirection(&dir);
  return dir;
}

// The major type an output pin offers first (GUID_NULL when it offers none).
GUID MajorTypeOf(IPin* pin) {
  ComPtr<IEnumMediaTypes> types;
  if (FAILED(pin->EnumMediaTypes(types.Put())) || !types) return GUID_NULL;
  AM_MEDIA_TYPE* mt = nullptr;
  ULONG got = 0;
  if (types->Next(1, &mt, &got) != S_OK || !mt) return GUID_NULL;
  GUID major = mt->majortype;
  // The enumerator allocates the type and its format block for the caller, so the major type is
  // copied out before both are freed.
  DeleteMediaType(mt);
  return major;
}

}  // namespace

CFilterGraph::CFilterGraph(IUnknown* outer) : CUnknown("filter graph", outer), time_format_(TIME_FORMAT_MEDIA_TIME) {}

CFilterGraph::~CFilterGraph() {
  // The filters stop while they are still members and before their pins are disconnected, so no
  // streaming thread is delivering through a connection as it is broken.
  StopFilters();
  events_.Shutdown();
  std::vector<Member> members;
  {
    CAutoLock lock(&lock_);
    // Taking the list out under the lock lets the calls into the filters below run without holding
    // it.
    members.swap(members_);
  }
  // Break every connection first so no filter points at a departed one.
  for (Member& m : members) {
    ComPtr<IEnumPins> pins;
    if (SUCCEEDED(m.filter->EnumPins(pins.Put())) && pins) {
      IPin* pin = nullptr;
      while (pins->Next(1, &pin, nullptr) == S_OK) {
        pin->Disconnect();
        pin->Release();
      }
    }
  }
  // A renderer that is the clock holds itself through it: let go first.
  for (Member& m : members) m.filter->SetSyncSource(nullptr);
  clock_ = nullptr;
  // Filters may outlive the graph through outside references, and the graph pointer given to them
  // in AddFilter is not counted, so it must be cleared here.
  for (Member& m : members) m.filter->JoinFilterGraph(nullptr, nullptr);
}

HRESULT CFilterGraph::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
  if (outer) return CLASS_E_NOAGGREGATION;
  return HandOutNew(new (std::nothrow) CFilterGraph(nullptr), S_OK, iid, object);
}

HRESULT CFilterGraph::NonDelegatingQueryInterface(REFIID iid, void** object) {
  // IGraphBuilder derives from IFilterGraph, so one pointer serves both. The explicit casts in
  // this method matter because the class inherits IUnknown along several paths.
  if (iid == IID_IGraphBuilder || iid == IID_IFilterGraph) return GetInterface(static_cast<IGraphBuilder*>(this), object);
  if (iid == IID_IMediaControl) return GetInterface(static_cast<IMediaControl*>(this), object);
  if (iid == IID_IMediaSeeking) return GetInterface(static_cast<IMediaSeeking*>(this), object);
  if (iid == IID_IMediaPosition) return GetInterface(static_cast<IMediaPosition*>(this), object);
  if (iid == IID_IMediaEvent || iid == IID_IMediaEventEx)
    return GetInterface(static_cast<IMediaEventEx*>(this), object);
  if (iid == IID_IMediaEventSink) return GetInterface(static_cast<IMediaEventSink*>(this), object);
  if (iid == IID_IMediaFilter || iid == IID_IPersist) return GetInterface(static_cast<IMediaFilter*>(this), object);
  if (iid == IID_IBasicAudio) return GetInterface(static_cast<IBasicAudio*>(this), object);
  if (iid == IID_IBasicVideo) return GetInterface(static_cast<IBasicVideo*>(this), object);
  if (iid == IID_IVideoWindow) return GetInterface(static_cast<IVideoWindow*>(this), object);
  if (iid == IID_IVideoFrameStep) return GetInterface(static_cast<IVideoFrameStep*>(this), object);
  return CUnknown::NonDelegatingQueryInterface(iid, object);
}

std::vector<ComPtr<IBaseFilter>> CFilterGraph::Filters() {
  CAutoLock lock(&lock_);
  std::vector<ComPtr<IBaseFilter>> out;
  for (const Member& m : members_) out.push_back(m.filter);
  return out;
}

bool CFilterGraph::IsMember(IBaseFilter* filter) {
  CAutoLock lock(&lock_);
  for (const Member& m : members_)
    if (m.filter.Get() == filter) return true;
  return false;
}

// Reads members_ without locking, so the caller must hold lock_ until the name is in the list;
// otherwise two filters could get the same name.
std::u16string CFilterGraph::UniqueName(LPCOLESTR wanted, bool* changed) {
  std::u16string base = wanted && *wanted ? std::u16string(wanted) : std::u16string(u"Filter");
  // Leaves room for a suffix such as " 0001", which is 5 units, plus the terminator.
  // MAX_FILTER_NAME is 128, so the base is cut to 122 units and 122 + 5 + 1 fills the buffer
  // exactly.
  if (base.size() > MAX_FILTER_NAME - 6) base.resize(MAX_FILTER_NAME - 6);
  auto taken = [&](const std::u16string& n) {
    for (const Member& m : members_)
      if (m.name == n) return true;
    return false;
  };
  *changed = !wanted || !*wanted;
  if (!taken(base)) return base;
  *changed = true;
  // If "Filter" is taken the first candidate is "Filter 0001", then "Filter 0002", until one is
  // free.
  for (int i = 1;; ++i) {
    char suffix[16];
    std::snprintf(suffix, sizeof(suffix), " %04d", i);
    std::u16string candidate = base + Utf8ToUtf16(suffix);
    if (!taken(candidate)) return candidate;
  }
}

HRESULT CFilterGraph::AddFilter(IBaseFilter* filter, LPCOLESTR name) {
  if (!filter) return E_POINTER;
  CAutoLock lock(&lock_);
  if (IsMember(filter)) return VFW_E_DUPLICATE_NAME;
  bool changed = false;
  std::u16string unique = UniqueName(name, &changed);
  // The filter joins before it is listed, so one that refuses never becomes a member and needs no
  // cleanup.
  HRESULT hr = filter->JoinFilterGraph(static_cast<IFilterGraph*>(static_cast<IGraphBuilder*>(this)), unique.c_str());
  if (FAILED(hr)) return hr;
  members_.push_back(Member{ComPtr<IBaseFilter>(filter), unique});
  // A filter added after the clock was chosen must be given it too, even when the choice was null
  // for no clock.
  if (clock_chosen_) filter->SetSyncSource(clock_.Get());
  // The duplicate-name success code is only for a caller whose own name was altered; a missing or
  // empty name quietly gets a default and returns S_OK.
  return changed && name && *name ? VFW_S_DUPLICATE_NAME : S_OK;
}

HRESULT CFilterGraph::RemoveFilter(IBaseFilter* filter) {
  if (!filter) return E_POINTER;
  ComPtr<IBaseFilter> keep;
  {
    CAutoLock lock(&lock_);
    auto it = std::find_if(members_.begin(), members_.end(), [&](const Member& m) { return m.filter.Get() == filter; });
    if (it == members_.end()) return VFW_E_NOT_FOUND;
    // Erasing the entry drops the graph's reference, so this one keeps the filter alive for the
    // two calls after the lock is released.
    keep = it->filter;
    // A running filter is stopped before it leaves.
    filter->Stop();
    ComPtr<IEnumPins> pins;
    if (SUCCEEDED(filter->EnumPins(pins.Put())) && pins) {
      IPin* pin = nullptr;
      while (pins->Next(1, &pin, nullptr) == S_OK) {
        ComPtr<IPin> peer;
        if (SUCCEEDED(pin->ConnectedTo(peer.Put())) && peer) {
          // Disconnect clears only the pin it is called on, so both ends have to be told.
          peer->Disconnect();
          pin->Disconnect();
        }
        pin->Release();
      }
    }
    members_.erase(it);
  }
  keep->SetSyncSource(nullptr);
  keep->JoinFilterGraph(nullptr, nullptr);
  return S_OK;
}

HRESULT CFilterGraph::EnumFilters(IEnumFilters** filters) {
  if (!filters) return E_POINTER;
  auto* e = new (std::nothrow) CEnumFilters(Filters());
  if (!e) return E_OUTOFMEMORY;
  return e->QueryInterface(IID_IEnumFilters, reinterpret_cast<void**>(filters));
}

HRESULT CFilterGraph::FindFilterByName(LPCOLESTR name, IBaseFilter** filter) {
  if (!name || !filter) return E_POINTER;
  *filter = nullptr;
  CAutoLock lock(&lock_);
  for (const Member& m : members_) {
    if (m.name == name) {
      *filter = m.filter.Get();
      (*filter)->AddRef();
      return S_OK;
    }
  }
  return VFW_E_NOT_FOUND;
}

HRESULT CFilterGraph::ConnectDirect(IPin* out, IPin* in, const AM_MEDIA_TYPE* mt) {
  if (!out || !in) return E_POINTER;
  CAutoLock lock(&lock_);
  if (state_ != State_Stopped) return VFW_E_NOT_STOPPED;
  // Both owners must be members, since the graph can only start and stop the filters it lists.
  ComPtr<IBaseFilter> a = OwnerOf(out), b = OwnerOf(in);
  if (!a || !b || !IsMember(a.Get()) || !IsMember(b.Get())) return VFW_E_NOT_IN_GRAPH;
  if (DirectionOf(out) != PINDIR_OUTPUT || DirectionOf(in) != PINDIR_INPUT) return VFW_E_INVALID_DIRECTION;
  return out->Connect(in, mt);
}

HRESULT CFilterGraph::Reconnect(IPin* pin) {
  if (!pin) return E_POINTER;
  CAutoLock lock(&lock_);
  if (state_ != State_Stopped) return VFW_E_NOT_STOPPED;
  ComPtr<IPin> peer;
  if (FAILED(pin->ConnectedTo(peer.Put())) || !peer) return VFW_E_NOT_CONNECTED;
  // The caller may pass either end; the pair is sorted into output and input because a connection
  // is made from the output. The old media type is not kept: the null type lets the pins negotiate
  // again.
  IPin* out = DirectionOf(pin) == PINDIR_OUTPUT ? pin : peer.Get();
  IPin* in = out == pin ? peer.Get() : pin;
  out->Disconnect();
  in->Disconnect();
  return out->Connect(in, nullptr);
}

HRESULT CFilterGraph::Disconnect(IPin* pin) {
  if (!pin) return E_POINTER;
  CAutoLock lock(&lock_);
  if (state_ != State_Stopped) return VFW_E_NOT_STOPPED;
  return pin->Disconnect();
}

HRESULT CFilterGraph::CreateAndAdd(REFCLSID clsid, LPCOLESTR name, IBaseFilter** filter) {
  ComPtr<IBaseFilter> created;
  HRESULT hr = CreateObject(clsid, IID_IBaseFilter, created.PutVoid());
  if (FAILED(hr)) return hr;
  hr = AddFilter(created.Get(), name);
  if (FAILED(hr)) return hr;
  *filter = created.Detach();
  return S_OK;
}

HRESULT CFilterGraph::ConnectThroughConverter(IPin* out, IPin* in, REFCLSID converter) {
  ComPtr<IBaseFilter> filter;
  const char16_t* name = converter == CLSID_Colour ? u"Color Space Converter" : u"Audio Format Converter";
  HRESULT hr = CreateAndAdd(converter, name, filter.Put());
  if (FAILED(hr)) return hr;
  ComPtr<IPin> conv_in, conv_out;
  ComPtr<IEnumPins> pins;
  filter->EnumPins(pins.Put());
  IPin* pin = nullptr;
  while (pins && pins->Next(1, &pin, nullptr) == S_OK) {
    // Takes the first pin of each direction. The smart pointer adds its own reference, so the one
    // from Next can be released in every case.
    if (DirectionOf(pin) == PINDIR_INPUT && !conv_in) conv_in = pin;
    else if (DirectionOf(pin) == PINDIR_OUTPUT && !conv_out) conv_out = pin;
    pin->Release();
  }
  hr = conv_in && conv_out ? out->Connect(conv_in.Get(), nullptr) : E_UNEXPECTED;
  if (SUCCEEDED(hr)) {
    hr = conv_out->Connect(in, nullptr);
    if (FAILED(hr)) {
      // The first half had succeeded, so it is undone on both pins; otherwise out would still
      // count as connected and the caller could not try another route.
      out->Disconnect();
      conv_in->Disconnect();
    }
  }
  if (FAILED(hr)) RemoveFilter(filter.Get());
  return hr;
}

HRESULT CFilterGraph::Connect(IPin* out, IPin* in) {
  if (!out || !in) return E_POINTER;
  CAutoLock lock(&lock_);
  HRESULT direct = ConnectDirect(out, in, nullptr);
  // These results would be the same with a converter in between, so they are returned as they are.
  // Other failures are taken as a format mismatch that a converter may solve.
  if (SUCCEEDED(direct) || direct == VFW_E_NOT_STOPPED || direct == VFW_E_NOT_IN_GRAPH ||
      direct == VFW_E_ALREADY_CONNECTED || direct == VFW_E_INVALID_DIRECTION)
    return direct;
  // The converter is picked by the first type the pin offers. An output offering video first gets
  // one attempt through the colour converter and none through the audio one.
  GUID major = MajorTypeOf(out);
  if (major == MEDIATYPE_Video && SUCCEEDED(ConnectThroughConverter(out, in, CLSID_Colour))) return S_OK;
  if (major == MEDIATYPE_Audio && SUCCEEDED(ConnectThroughConverter(out, in, CLSID_AudioConverter))) return S_OK;
  return VFW_E_CANNOT_CONNECT;
}

HRESULT CFilterGraph::Render(IPin* out) {
  if (!out) return E_POINTER;
  CAutoLock lock(&lock_);
  if (DirectionOf(out) != PINDIR_OUTPUT) return VFW_E_INVALID_DIRECTION;
  ComPtr<IPin> peer;
  if (SUCCEEDED(out->ConnectedTo(peer.Put())) && peer) return VFW_E_ALREADY_CONNECTED;
  GUID major = MajorTypeOf(out);
  CLSID renderer;
  const char16_t* name;
  if (major == MEDIATYPE_Video) {
    renderer = CLSID_VideoRenderer;
    name = u"Video Renderer";
  } else if (major == MEDIATYPE_Audio) {
    renderer = CLSID_DSoundRender;
    name = u"Default DirectSound Device";
  } else {
    return VFW_E_CANNOT_RENDER;
  }
  // A renderer of that class already in the graph with a free input is
  // used first (an application adds its own renderer before rendering).
  for (auto& present : Filters()) {
    CLSID clsid{};
    if (FAILED(present->GetClassID(&clsid)) || clsid != renderer) continue;
    ComPtr<IPin> input = FirstPin(present.Get(), PINDIR_INPUT);
    ComPtr<IPin> taken;
    // A failing ConnectedTo is what marks the input as free. If Connect fails the search goes on,
    // and a new renderer is created only after every present one has been passed over.
    if (input && FAILED(input->ConnectedTo(taken.Put())) && SUCCEEDED(Connect(out, input.Get()))) return S_OK;
  }
  ComPtr<IBaseFilter> filter;
  HRESULT hr = CreateAndAdd(renderer, name, filter.Put());
  if (FAILED(hr)) return hr;
  ComPtr<IPin> input = FirstPin(filter.Get(), PINDIR_INPUT);
  hr = input ? Connect(out, input.Get()) : E_UNEXPECTED;
  if (FAILED(hr)) {
    // Takes out the renderer created above, so a failed Render does not leave an idle one in the
    // graph.
    RemoveFilter(filter.Get());
    return VFW_E_CANNOT_RENDER;
  }
  return S_OK;
}

HRESULT CFilterGraph::AddSourceFilter(LPCOLESTR file, LPCOLESTR name, IBaseFilter** filter) {
  if (!file || !filter) return E_POINTER;
  *filter = nullptr;
  HRESULT hr = S_OK;
  auto* source = new (std::nothrow) CFfmpegSource(nullptr, &hr);
  if (!source) return E_OUTOFMEMORY;
  // The holder owns the source from here on, so the raw pointer stays usable for Load and each
  // early return frees the object.
  ComPtr<IBaseFilter> holder;
  hr = HandOutNew(source, hr, IID_IBaseFilter, holder.PutVoid());
  if (FAILED(hr)) return hr;
  // The file is loaded before the filter joins, so one that cannot be opened never appears in the
  // graph.
  hr = source->Load(file);
  if (FAILED(hr)) return hr;
  hr = AddFilter(holder.Get(), name ? name : file);
  if (FAILED(hr)) return hr;
  *filter = holder.Detach();
  return S_OK;
}

HRESULT CFilterGraph::RenderFile(LPCOLESTR file, LPCOLESTR) {
  if (!file) return E_POINTER;
  CAutoLock lock(&lock_);
  ComPtr<IBaseFilter> source;
  HRESULT hr = AddSourceFilter(file, file, source.Put());
  if (FAILED(hr)) return hr;
  int total = 0, rendered = 0;
  bool video_failed = false, audio_failed = false;
  // The outputs are collected before anything is connected, so the pin enumeration is finished by
  // the time rendering changes connections.
  std::vector<ComPtr<IPin>> outputs;
  ComPtr<IEnumPins> pins;
  source->EnumPins(pins.Put());
  IPin* pin = nullptr;
  while (pins && pins->Next(1, &pin, nullptr) == S_OK) {
    if (DirectionOf(pin) == PINDIR_OUTPUT) outputs.emplace_back(pin);
    pin->Release();
  }
  for (ComPtr<IPin>& out : outputs) {
    ++total;
    GUID major = MajorTypeOf(out.Get());
    if (SUCCEEDED(Render(out.Get()))) {
      ++rendered;
    } else if (major == MEDIATYPE_Video) {
      video_failed = true;
    } else {
      audio_failed = true;
    }
  }
  // Without a single rendered stream the source is useless and is removed. Otherwise the file
  // counts as a success, and the code tells what is missing: with video rendered and audio failed
  // it is VFW_S_AUDIO_NOT_RENDERED.
  if (rendered == 0) {
    RemoveFilter(source.Get());
    return VFW_E_CANNOT_RENDER;
  }
  if (rendered == total) return S_OK;
  if (video_failed && !audio_failed) return VFW_S_VIDEO_NOT_RENDERED;
  if (audio_failed && !video_failed) return VFW_S_AUDIO_NOT_RENDERED;
  return VFW_S_PARTIAL_RENDER;
}

HRESULT CFilterGraph::RenderFile(BSTR file) { return RenderFile(file, nullptr); }

HRESULT CFilterGraph::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = CLSID_FilterGraph;
  return S_OK;
}

// Repeatedly sweeps the filters, placing each one whose downstream neighbours are all placed. For
// source, decoder, renderer added in that order, the first sweep places the renderer, the second
// the decoder and the third the source.
std::vector<ComPtr<IBaseFilter>> CFilterGraph::DownstreamFirst() {
  std::vector<ComPtr<IBaseFilter>> all = Filters();
  // Each filter's downstream neighbours.
  std::map<IBaseFilter*, std::vector<IBaseFilter*>> below;
  for (auto& f : all) {
    ComPtr<IEnumPins> pins;
    f->EnumPins(pins.Put());
    IPin* pin = nullptr;
    while (pins && pins->Next(1, &pin, nullptr) == S_OK) {
      ComPtr<IPin> peer;
      if (DirectionOf(pin) == PINDIR_OUTPUT && SUCCEEDED(pin->ConnectedTo(peer.Put())) && peer) {
        ComPtr<IBaseFilter> owner = OwnerOf(peer.Get());
        // Raw pointers are enough as keys and neighbours because they are only compared here; the
        // snapshot in all keeps the listed filters alive.
        if (owner) below[f.Get()].push_back(owner.Get());
      }
      pin->Release();
    }
  }
  std::vector<ComPtr<IBaseFilter>> order;
  std::set<IBaseFilter*> placed;
  while (order.size() < all.size()) {
    bool progress = false;
    for (auto& f : all) {
      if (placed.count(f.Get())) continue;
      bool ready = true;
      for (IBaseFilter* d : below[f.Get()])
        if (!placed.count(d) && IsMember(d)) ready = false;
      if (!ready) continue;
      order.push_back(f);
      placed.insert(f.Get());
      progress = true;
    }
    if (!progress) {
      // A cycle cannot be built through Connect, but never loop on one.
      for (auto& f : all)
        if (!placed.count(f.Get())) {
          order.push_back(f);
          placed.insert(f.Get());
        }
    }
  }
  return order;
}

// Works out which filters consume a stream to its end. The pointers in the set serve as identities
// and hold no references, so they must not be used to reach a filter.
std::set<const void*> CFilterGraph::RenderingFilters() {
  std::set<const void*> out;
  for (auto& f : Filters()) {
    ComPtr<IAMFilterMiscFlags> flags = f.As<IAMFilterMiscFlags>();
    bool renderer = flags && (flags->GetMiscFlags() & AM_FILTER_MISC_FLAGS_IS_RENDERER);
    if (!renderer) {
      // A filter with connected inputs and no outputs renders (writers).
      bool inputs = false, outputs = false;
      ComPtr<IEnumPins> pins;
      f->EnumPins(pins.Put());
      IPin* pin = nullptr;
      while (pins && pins->Next(1, &pin, nullptr) == S_OK) {
        ComPtr<IPin> peer;
        bool connected = SUCCEEDED(pin->ConnectedTo(peer.Put())) && peer;
        // Any output pin rules the filter out, connected or not, while an input counts only when
        // connected. A writer with two inputs, one of them connected, is therefore included.
        if (DirectionOf(pin) == PINDIR_OUTPUT) outputs = true;
        else if (connected) inputs = true;
        pin->Release();
      }
      renderer = inputs && !outputs;
    } else {
      // An unconnected renderer will never finish: it is not waited for.
      bool connected = false;
      ComPtr<IEnumPins> pins;
      f->EnumPins(pins.Put());
      IPin* pin = nullptr;
      while (pins && pins->Next(1, &pin, nullptr) == S_OK) {
        ComPtr<IPin> peer;
        if (SUCCEEDED(pin->ConnectedTo(peer.Put())) && peer) connected = true;
        pin->Release();
      }
      renderer = connected;
    }
    if (renderer) out.insert(static_cast<const void*>(f.Get()));
  }
  return out;
}

}  // namespace vs::dshow
