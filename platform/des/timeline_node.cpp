/*
 * Implements all kinds of timeline object with one class: the kind given to Create fixes which
 * interfaces QueryInterface answers, while the fields for every kind exist in each node. Children
 * come in through VTrackInsBefore, SrcAdd, EffectInsBefore and TransAdd, and each of these has
 * Adopt check the child before it enters a list. Layers and effects are placed by priority,
 * sources and transitions by start time. From leads back from an interface pointer to the node,
 * which the sorting, the overlap test and the LatestStop walk depend on.
 */
#include "des/timeline_node.h"

#include <algorithm>
#include <new>

namespace vs::des {
namespace {
// Answers the node itself (no reference), so the layer can tell its own nodes
// from foreign objects.
constexpr IID IID_TimelineNodeSelf = MakeGuid("{D35A0E1F-6B1C-4F3A-8E20-7A41C0DE5101}");

// Hands out one entry with a reference that the caller must release. The out pointer is nulled
// before the index is checked, so a bad index leaves null there; with three entries only 0 to 2
// succeed.
HRESULT OutAt(const std::vector<ComPtr<IAMTimelineObj>>& list, LONG index, IAMTimelineObj** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (index < 0 || std::size_t(index) >= list.size()) return E_INVALIDARG;
  *out = list[std::size_t(index)].Get();
  (*out)->AddRef();
  return S_OK;
}

HRESULT CountOf(const std::vector<ComPtr<IAMTimelineObj>>& list, LONG* count) {
  if (!count) return E_POINTER;
  *count = static_cast<LONG>(list.size());
  return S_OK;
}

// Both pointers are required; when either is null, neither is written.
HRESULT GetSpan(REFERENCE_TIME start, REFERENCE_TIME stop, REFERENCE_TIME* out_start, REFERENCE_TIME* out_stop) {
  if (!out_start || !out_stop) return E_POINTER;
  *out_start = start;
  *out_stop = stop;
  return S_OK;
}

// A span starts at 0 or later and does not end before it starts.
HRESULT SetSpan(REFERENCE_TIME start, REFERENCE_TIME stop, REFERENCE_TIME& field_start, REFERENCE_TIME& field_stop) {
  // An empty span, with start equal to stop, passes. The fields are written only after the check,
  // so a refused call leaves the old span in place.
  if (start < 0 || stop < start) return E_INVALIDARG;
  field_start = start;
  field_stop = stop;
  return S_OK;
}

// No priority is refused: a negative one, or one at or past the end, appends. With three entries,
// 1 puts the node between the first and the second, while 3 and -1 both put it last.
void InsertAt(std::vector<ComPtr<IAMTimelineObj>>& list, IAMTimelineObj* node, LONG priority) {
  if (priority < 0 || std::size_t(priority) >= list.size())
    list.emplace_back(node);
  else
    list.emplace(list.begin() + priority, node);
}

// Keeps a list ordered by start time; equal starts keep insertion order.
void InsertByStart(std::vector<ComPtr<IAMTimelineObj>>& list, CTimelineNode* node) {
  // Finds the first entry that starts strictly later than the new node. With starts 0, 10, 10, 20
  // a new node at 10 goes to index 3, behind its equals. From cannot give null here, because Adopt
  // lets only nodes of this layer into the lists.
  auto at = std::upper_bound(list.begin(), list.end(), node->Start(), [](REFERENCE_TIME t, const ComPtr<IAMTimelineObj>& o) {
    return t < CTimelineNode::From(o.Get())->Start();
  });
  list.emplace(at, static_cast<IAMTimelineObj*>(node));
}
}  // namespace

// The node is born with a count of one, and that reference passes to the caller, so there is no
// AddRef here.
HRESULT CTimelineNode::Create(TIMELINE_MAJOR_TYPE type, IAMTimelineObj** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // The kind never changes after construction and decides every later interface query, so unknown
  // values are turned away before a node exists.
  switch (type) {
    case TIMELINE_MAJOR_TYPE_GROUP: case TIMELINE_MAJOR_TYPE_COMPOSITE: case TIMELINE_MAJOR_TYPE_TRACK:
    case TIMELINE_MAJOR_TYPE_SOURCE: case TIMELINE_MAJOR_TYPE_TRANSITION: case TIMELINE_MAJOR_TYPE_EFFECT:
      break;
    default:
      return E_INVALIDARG;
  }
  // The nothrow form turns a failed allocation into an HRESULT instead of an exception leaving a
  // COM-style call.
  auto* node = new (std::nothrow) CTimelineNode(type);
  if (!node) return E_OUTOFMEMORY;
  *out = static_cast<IAMTimelineObj*>(node);
  return S_OK;
}

// The result is borrowed: it stays valid only as long as someone holds a reference to the object,
// and it must not be released.
CTimelineNode* CTimelineNode::From(IAMTimelineObj* object) {
  if (!object) return nullptr;
  void* self = nullptr;
  if (FAILED(object->QueryInterface(IID_TimelineNodeSelf, &self))) return nullptr;
  return static_cast<CTimelineNode*>(self);
}

HRESULT CTimelineNode::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // The pointer stored here has to be exactly a CTimelineNode pointer, since From casts the void
  // pointer straight back to that type and no base-class adjustment would take place.
  if (iid == IID_TimelineNodeSelf) {
    *object = this;
    return S_OK;
  }
  // The class inherits IUnknown once through each of its eight interfaces. COM identity needs one
  // fixed pointer for IUnknown, so it is always the one from IAMTimelineObj. The casts below
  // matter too, as each interface has its own address inside the node.
  if (iid == IID_IUnknown || iid == IID_IAMTimelineObj) {
    *object = static_cast<IAMTimelineObj*>(this);
  } else if (iid == IID_IAMTimelineGroup && type_ == TIMELINE_MAJOR_TYPE_GROUP) {
    *object = static_cast<IAMTimelineGroup*>(this);
  } else if (iid == IID_IGroupFormat && type_ == TIMELINE_MAJOR_TYPE_GROUP) {
    *object = static_cast<IGroupFormat*>(this);
  } else if (iid == IID_IAMTimelineComp && IsLayer()) {
    *object = static_cast<IAMTimelineComp*>(this);
  } else if (iid == IID_IAMTimelineTrack && type_ == TIMELINE_MAJOR_TYPE_TRACK) {
    *object = static_cast<IAMTimelineTrack*>(this);
  } else if (iid == IID_IAMTimelineSrc && type_ == TIMELINE_MAJOR_TYPE_SOURCE) {
    *object = static_cast<IAMTimelineSrc*>(this);
  } else if (iid == IID_IAMTimelineEffectable && IsEffectable()) {
    *object = static_cast<IAMTimelineEffectable*>(this);
  } else if (iid == IID_IAMTimelineTransable && IsEffectable()) {
    *object = static_cast<IAMTimelineTransable*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG CTimelineNode::AddRef() { return ++refs_; }

ULONG CTimelineNode::Release() {
  // The decision rests on the value the atomic decrement returned; reading refs_ again could see
  // another thread's change, and after the delete there is no member left to read.
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// IAMTimelineObj

HRESULT CTimelineNode::GetStartStop(REFERENCE_TIME* start, REFERENCE_TIME* stop) {
  return GetSpan(start_, stop_, start, stop);
}

HRESULT CTimelineNode::SetStartStop(REFERENCE_TIME start, REFERENCE_TIME stop) {
  return SetSpan(start, stop, start_, stop_);
}

HRESULT CTimelineNode::GetTimelineType(TIMELINE_MAJOR_TYPE* type) {
  if (!type) return E_POINTER;
  *type = type_;
  return S_OK;
}

HRESULT CTimelineNode::GetSubObjectGUID(GUID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = sub_object_;
  return S_OK;
}

HRESULT CTimelineNode::SetSubObjectGUID(REFGUID clsid) {
  sub_object_ = clsid;
  return S_OK;
}

HRESULT CTimelineNode::GetPropertySetter(IPropertySetter** setter) {
  if (!setter) return E_POINTER;
  *setter = setter_.Get();
  // S_FALSE counts as success, so a caller has to test the pointer and not just FAILED.
  if (!*setter) return S_FALSE;
  (*setter)->AddRef();
  return S_OK;
}

HRESULT CTimelineNode::SetPropertySetter(IPropertySetter* setter) {
  setter_ = setter;
  return S_OK;
}

// Starts from the node's own stop and recurses into all four lists, whatever the kind. A track
// that stops at 0 with sources ending at 50 and 80 gives 80. Child times are compared as they
// stand, with no parent start added.
REFERENCE_TIME CTimelineNode::LatestStop() const {
  REFERENCE_TIME latest = stop_;
  for (const auto* list : {&vtracks_, &sources_, &effects_, &transitions_})
    for (const auto& child : *list) latest = std::max(latest, From(child.Get())->LatestStop());
  return latest;
}

// Checks the child and marks it as taken, but does not put it in a list; the caller does that
// next. The mark comes after every check, so a refused child is still free for another parent.
HRESULT CTimelineNode::Adopt(IAMTimelineObj* child, std::initializer_list<TIMELINE_MAJOR_TYPE> kinds,
                             CTimelineNode** node) {
  if (!child) return E_POINTER;
  CTimelineNode* n = From(child);
  if (!n || n == this) return E_INVALIDARG;
  if (std::find(kinds.begin(), kinds.end(), n->type_) == kinds.end()) return E_INVALIDARG;
  if (n->has_parent_) return E_INVALIDARG;
  n->has_parent_ = true;
  *node = n;
  return S_OK;
}

// IAMTimelineGroup

HRESULT CTimelineNode::SetOutputFPS(double fps) {
  fps_ = fps;
  return S_OK;
}

HRESULT CTimelineNode::GetOutputFPS(double* fps) {
  if (!fps) return E_POINTER;
  *fps = fps_;
  return S_OK;
}

HRESULT CTimelineNode::SetOutputBuffering(int frames) {
  if (frames < 2) return E_INVALIDARG;
  buffering_ = frames;
  return S_OK;
}

HRESULT CTimelineNode::GetOutputBuffering(int* frames) {
  if (!frames) return E_POINTER;
  *frames = buffering_;
  return S_OK;
}

HRESULT CTimelineNode::SetPreviewMode(BOOL preview) {
  // Any nonzero value is stored as TRUE, so GetPreviewMode returns one of exactly two values.
  preview_ = preview ? TRUE : FALSE;
  return S_OK;
}

HRESULT CTimelineNode::GetPreviewMode(BOOL* preview) {
  if (!preview) return E_POINTER;
  *preview = preview_;
  return S_OK;
}

HRESULT CTimelineNode::GetFormat(GroupFormat* format) {
  if (!format) return E_POINTER;
  *format = format_;
  return S_OK;
}

HRESULT CTimelineNode::SetFormat(const GroupFormat& format) {
  // At both limits a picture of four bytes a pixel takes 16384 x 16384 x 4 = 2^30 bytes, which
  // still fits a signed 32-bit size. A format of kind kNone meets neither test and is refused,
  // leaving the current format as it was.
  bool video_ok = format.kind == GroupFormat::Kind::kVideo && format.width > 0 && format.height > 0 &&
                  format.width <= 16384 && format.height <= 16384;
  bool audio_ok = format.kind == GroupFormat::Kind::kAudio && format.samples_per_sec > 0 &&
                  format.samples_per_sec <= 384000 && format.channels >= 1 && format.channels <= 8 &&
                  (format.bits_per_sample == 8 || format.bits_per_sample == 16);
  if (!video_ok && !audio_ok) return E_INVALIDARG;
  format_ = format;
  return S_OK;
}

// IAMTimelineComp

HRESULT CTimelineNode::VTrackInsBefore(IAMTimelineObj* vtrack, LONG priority) {
  CTimelineNode* node = nullptr;
  // Groups are not among the accepted kinds, so they cannot be nested. Adoption comes first, which
  // keeps a refused child out of the list.
  HRESULT hr = Adopt(vtrack, {TIMELINE_MAJOR_TYPE_TRACK, TIMELINE_MAJOR_TYPE_COMPOSITE}, &node);
  if (FAILED(hr)) return hr;
  InsertAt(vtracks_, vtrack, priority);
  return S_OK;
}

HRESULT CTimelineNode::VTrackGetCount(LONG* count) { return CountOf(vtracks_, count); }

HRESULT CTimelineNode::GetVTrack(IAMTimelineObj** vtrack, LONG priority) { return OutAt(vtracks_, priority, vtrack); }

// IAMTimelineTrack

HRESULT CTimelineNode::SrcAdd(IAMTimelineObj* source) {
  CTimelineNode* node = nullptr;
  HRESULT hr = Adopt(source, {TIMELINE_MAJOR_TYPE_SOURCE}, &node);
  if (FAILED(hr)) return hr;
  // The place is chosen from the start time the source has at this moment, so its span should be
  // set before it is added.
  InsertByStart(sources_, node);
  return S_OK;
}

HRESULT CTimelineNode::GetSourcesCount(LONG* count) { return CountOf(sources_, count); }

HRESULT CTimelineNode::GetSource(IAMTimelineObj** source, LONG index) { return OutAt(sources_, index, source); }

// IAMTimelineSrc

HRESULT CTimelineNode::GetMediaTimes(REFERENCE_TIME* start, REFERENCE_TIME* stop) {
  return GetSpan(media_start_, media_stop_, start, stop);
}

HRESULT CTimelineNode::SetMediaTimes(REFERENCE_TIME start, REFERENCE_TIME stop) {
  return SetSpan(start, stop, media_start_, media_stop_);
}

HRESULT CTimelineNode::GetMediaName(BSTR* name) {
  if (!name) return E_POINTER;
  *name = AllocBstr(media_name_);
  return S_OK;
}

HRESULT CTimelineNode::SetMediaName(BSTR name) {
  media_name_ = BstrToU16(name);
  return S_OK;
}

HRESULT CTimelineNode::GetStretchMode(int* mode) {
  if (!mode) return E_POINTER;
  *mode = stretch_mode_;
  return S_OK;
}

HRESULT CTimelineNode::SetStretchMode(int mode) {
  // The range test relies on these two constants being the lowest and highest modes; a mode added
  // outside them would be refused.
  if (mode < RESIZEF_STRETCH || mode > RESIZEF_PRESERVEASPECTRATIO_NOLETTERBOX) return E_INVALIDARG;
  stretch_mode_ = mode;
  return S_OK;
}

// IAMTimelineEffectable

HRESULT CTimelineNode::EffectInsBefore(IAMTimelineObj* effect, LONG priority) {
  CTimelineNode* node = nullptr;
  HRESULT hr = Adopt(effect, {TIMELINE_MAJOR_TYPE_EFFECT}, &node);
  if (FAILED(hr)) return hr;
  InsertAt(effects_, effect, priority);
  return S_OK;
}

HRESULT CTimelineNode::EffectGetCount(LONG* count) { return CountOf(effects_, count); }

HRESULT CTimelineNode::GetEffect(IAMTimelineObj** effect, LONG priority) { return OutAt(effects_, priority, effect); }

// IAMTimelineTransable

HRESULT CTimelineNode::TransAdd(IAMTimelineObj* transition) {
  CTimelineNode* node = From(transition);
  // A null pointer ends here as E_INVALIDARG, because From returns null for it.
  if (!node || node->type_ != TIMELINE_MAJOR_TYPE_TRANSITION) return E_INVALIDARG;
  // Two transitions on one layer may not overlap in time.
  for (const auto& t : transitions_) {
    CTimelineNode* other = From(t.Get());
    // Spans are half open: 0 to 10 and 10 to 20 may touch, but 5 to 15 against 10 to 20 is
    // refused, since 5 < 20 and 10 < 15. The loop must run before Adopt, which would otherwise
    // mark a refused transition as having a parent.
    if (node->start_ < other->stop_ && other->start_ < node->stop_) return E_INVALIDARG;
  }
  HRESULT hr = Adopt(transition, {TIMELINE_MAJOR_TYPE_TRANSITION}, &node);
  if (FAILED(hr)) return hr;
  InsertByStart(transitions_, node);
  return S_OK;
}

HRESULT CTimelineNode::TransGetCount(LONG* count) { return CountOf(transitions_, count); }

HRESULT CTimelineNode::GetTrans(IAMTimelineObj** transition, LONG index) {
  return OutAt(transitions_, index, transition);
}

}  // namespace vs::des
