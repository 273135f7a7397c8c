/*
 * Copies a timeline into plans that can be rendered without asking the timeline for its structure
 * again, and later frees what those plans gather while running. MakeGroupPlans reads each group's
 * format and rate, then LayerOf descends through compositions to tracks and their sources,
 * collecting effects and transitions at each level. The release functions walk the same tree with
 * a time t and drop readers, transforms and buffers that are far from it, leaving the times and
 * property setters in place for the next use.
 */
#include "des/render_plan.h"

#include <algorithm>
#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "base/paths.h"
#include "des/audio_source_reader.h"
#include "des/frame_timing.h"
#include "des/property_setter.h"
#include "des/still_picture.h"
#include "des/video_source_reader.h"

namespace vs::des {

// The share of the span passed at t, held to 0 before it and 1 after it. A span from 10,000,000 to
// 30,000,000 gives 0.25 at 15,000,000. An empty span gives 0 instead of dividing by zero.
float TransformPlan::ProgressAt(REFERENCE_TIME t) const {
  if (stop <= start) return 0.0f;
  return float(std::clamp(double(t - start) / double(stop - start), 0.0, 1.0));
}

// These are defined here because the header only declares the reader and still classes, and
// unique_ptr needs the complete types to destroy them.
SourcePlan::SourcePlan() = default;
SourcePlan::~SourcePlan() = default;
// Sources cannot be copied, as they own readers and a future, so the vectors holding them grow by
// moving.
SourcePlan::SourcePlan(SourcePlan&&) noexcept = default;
SourcePlan& SourcePlan::operator=(SourcePlan&&) noexcept = default;

// Times before start count as start. A source at 0 to 20,000,000 showing media 50,000,000 to
// 90,000,000 runs at double speed: t = 5,000,000 gives 50,000,000 + 5,000,000 * 40,000,000 /
// 20,000,000 = 60,000,000. Spans of equal length need no scaling.
REFERENCE_TIME SourcePlan::MediaTimeAt(REFERENCE_TIME t) const {
  const REFERENCE_TIME into = std::max<REFERENCE_TIME>(t - start, 0);
  if (stop <= start || media_stop <= media_start || stop - start == media_stop - media_start) return media_start + into;
  return media_start + detail::MulDivRound(into, media_stop - media_start, stop - start);
}

namespace {

ComPtr<IPropertySetter> SetterOf(IAMTimelineObj* node) {
  ComPtr<IPropertySetter> setter;
  node->GetPropertySetter(setter.Put());
  return setter;
}

// Keeps the property setter itself and marks the plan animated once any property has more than one
// value. A setter may be absent; the plan then has no properties.
TransformPlan TransformOf(IAMTimelineObj* node) {
  TransformPlan plan;
  node->GetStartStop(&plan.start, &plan.stop);
  node->GetSubObjectGUID(&plan.clsid);
  plan.setter = SetterOf(node);
  if (plan.setter)
    for (const auto& p : AsPropertySetter(plan.setter.Get())->Properties())
      if (p.values.size() > 1) plan.animated = true;
  return plan;
}

// The colour of a colour source: "Color" as 0x00RRGGBB at time 0, black when absent.
std::uint32_t ColorOf(IPropertySetter* setter) {
  if (!setter) return kOpaqueBlack;
  const NamedProperty* color = AsPropertySetter(setter)->Find(u"Color");
  if (!color) return kOpaqueBlack;
  // Only the value at time 0 is read, so a colour source keeps one colour for its whole length.
  Variant v = ValueAt(color->values, 0);
  VARIANT i4;
  VariantInit(&i4);
  if (FAILED(VariantChangeType(&i4, &v, 0, VT_I4))) return kOpaqueBlack;
  // The top byte is replaced by full opacity: 0x00FF8000 becomes 0xFFFF8000.
  return 0xFF000000u | (std::uint32_t(i4.lVal) & 0xFFFFFFu);
}

// A node that lacks one of the two interfaces simply adds nothing of that kind, and an entry that
// cannot be fetched is skipped. The index order of the timeline becomes the order in the plan.
void ReadEffectsAndTransitions(IAMTimelineObj* node, LayerPlan& layer) {
  if (auto effectable = ComPtr<IAMTimelineObj>(node).As<IAMTimelineEffectable>()) {
    LONG count = 0;
    effectable->EffectGetCount(&count);
    for (LONG i = 0; i < count; ++i) {
      ComPtr<IAMTimelineObj> effect;
      if (SUCCEEDED(effectable->GetEffect(effect.Put(), i))) layer.effects.push_back(TransformOf(effect.Get()));
    }
  }
  if (auto transable = ComPtr<IAMTimelineObj>(node).As<IAMTimelineTransable>()) {
    LONG count = 0;
    transable->TransGetCount(&count);
    for (LONG i = 0; i < count; ++i) {
      ComPtr<IAMTimelineObj> trans;
      if (SUCCEEDED(transable->GetTrans(trans.Put(), i))) layer.transitions.push_back(TransformOf(trans.Get()));
    }
  }
}

SourcePlan SourceOf(IAMTimelineObj* node) {
  SourcePlan plan;
  node->GetStartStop(&plan.start, &plan.stop);
  auto src = ComPtr<IAMTimelineObj>(node).As<IAMTimelineSrc>();
  src->GetMediaTimes(&plan.media_start, &plan.media_stop);
  src->GetStretchMode(&plan.stretch_mode);
  Bstr name;
  src->GetMediaName(name.Put());
  // Names may come with Windows separators; the file system wants ours.
  if (name.Length() > 0) plan.path = ToNativePath(name.Utf8());
  GUID sub{};
  node->GetSubObjectGUID(&sub);
  if (sub == CLSID_ColorSource) {
    plan.is_color = true;
    plan.color = ColorOf(SetterOf(node).Get());
  } else if (plan.path.empty()) {
    // A source without media is black (silence in sound), so that the
    // effects of its track still draw: a title's backdrop and caption.
    plan.is_color = true;
  }
  return plan;
}

// Whatever is not a track is read as a composition, the group's root included. Its children may be
// tracks or further compositions, so the function calls itself for each.
LayerPlan LayerOf(IAMTimelineObj* node) {
  LayerPlan layer;
  TIMELINE_MAJOR_TYPE type{};
  node->GetTimelineType(&type);
  layer.is_track = type == TIMELINE_MAJOR_TYPE_TRACK;
  if (layer.is_track) {
    auto track = ComPtr<IAMTimelineObj>(node).As<IAMTimelineTrack>();
    LONG count = 0;
    track->GetSourcesCount(&count);
    for (LONG i = 0; i < count; ++i) {
      ComPtr<IAMTimelineObj> src;
      if (SUCCEEDED(track->GetSource(src.Put(), i))) layer.sources.push_back(SourceOf(src.Get()));
    }
  } else {
    auto comp = ComPtr<IAMTimelineObj>(node).As<IAMTimelineComp>();
    LONG count = 0;
    comp->VTrackGetCount(&count);
    for (LONG i = 0; i < count; ++i) {
      ComPtr<IAMTimelineObj> child;
      if (SUCCEEDED(comp->GetVTrack(child.Put(), i))) layer.children.push_back(LayerOf(child.Get()));
    }
  }
  ReadEffectsAndTransitions(node, layer);
  return layer;
}

}  // namespace

bool CloseIdleReaders(LayerPlan& layer, REFERENCE_TIME t) {
  constexpr REFERENCE_TIME kAfter = 10'000'000, kBefore = 100'000'000;
  bool closed = false;
  for (auto& source : layer.sources) {
    // With both limits in 100-ns units, a source from 20 s to 30 s keeps its readers from t = 10 s
    // until just before 31 s.
    if (t < source.stop + kAfter && t + kBefore >= source.start) continue;
    closed = closed || source.video || source.scaler || source.audio || source.still;
    source.video.reset();
    source.scaler.reset();
    source.still.reset();
    source.audio.reset();
  }
  // The call stands left of the || so that every child is visited even after something was closed.
  for (auto& child : layer.children) closed = CloseIdleReaders(child, t) || closed;
  return closed;
}

void ReturnFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

void KeepFrameBlocksApart() {
#ifdef __GLIBC__
  static std::once_flag once;
  // Setting the threshold also turns off glibc's own raising of it when a mapped block is freed.
  // call_once lets several threads come here at the same time.
  std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, 256 * 1024); });
#endif
}

namespace {
constexpr REFERENCE_TIME kKeptAfterEnd = 10'000'000;

// With 2 s ahead, an item from 5 s to 8 s is near from 3 s until just before 9 s.
bool Near(REFERENCE_TIME start, REFERENCE_TIME stop, REFERENCE_TIME t, REFERENCE_TIME ahead) {
  return t + ahead >= start && t < stop + kKeptAfterEnd;
}

// Plans whose transform has not been made are passed over, so true means that a transform was let
// go.
bool ReleaseIdleTransforms(std::vector<TransformPlan>& plans, REFERENCE_TIME t, REFERENCE_TIME ahead) {
  bool released = false;
  for (auto& plan : plans) {
    if (!plan.transform || Near(plan.start, plan.stop, t, ahead)) continue;
    // Made again on its next run, with its properties and set-up.
    plan.transform = nullptr;
    plan.effect = nullptr;
    plan.mix = nullptr;
    plan.area = nullptr;
    plan.in_place = false;
    plan.properties_set = false;
    released = true;
  }
  return released;
}

// Whether anything of the layer is near t; releases what is not (`released`
// is set when there was something).
bool ReleaseIdle(LayerPlan& layer, REFERENCE_TIME t, REFERENCE_TIME ahead, bool* released) {
  bool near = false;
  for (const auto& source : layer.sources) near = near || Near(source.start, source.stop, t, ahead);
  // A composition counts as near when any child is. The recursive call comes first in the || so
  // that each child also gets its own release.
  for (auto& child : layer.children) near = ReleaseIdle(child, t, ahead, released) || near;
  // Transforms are judged by their own times, so a finished effect goes even while its layer is
  // still in use.
  if (ReleaseIdleTransforms(layer.effects, t, ahead)) *released = true;
  if (ReleaseIdleTransforms(layer.transitions, t, ahead)) *released = true;
  // Buffers are tested first so that `released` is not set again and again for a layer that is
  // already empty.
  if (!near && (layer.content.Frame().data || layer.scratch.Frame().data || layer.twin.base.Frame().data ||
                !layer.twin.planes.empty())) {
    layer.content = FrameBuffer();
    layer.scratch = FrameBuffer();
    layer.twin = PlanesTwin();
    *released = true;
  }
  return near;
}
}  // namespace

// Works on a group's root layer: its transforms may go, but its own buffers stay.
bool ReleaseIdleLayers(LayerPlan& layer, REFERENCE_TIME t, REFERENCE_TIME ahead) {
  bool released = false;
  // The group's own layer always makes the frame.
  for (auto& child : layer.children) ReleaseIdle(child, t, ahead, &released);
  if (ReleaseIdleTransforms(layer.effects, t, ahead)) released = true;
  if (ReleaseIdleTransforms(layer.transitions, t, ahead)) released = true;
  return released;
}

HRESULT MakeGroupPlans(IAMTimeline* timeline, std::vector<GroupPlan>* plans) {
  if (!timeline || !plans) return E_POINTER;
  plans->clear();
  REFERENCE_TIME duration = 0;
  timeline->GetDuration(&duration);
  LONG count = 0;
  timeline->GetGroupCount(&count);
  for (LONG i = 0; i < count; ++i) {
    ComPtr<IAMTimelineObj> node;
    // Unlike a source or effect, a group is never skipped: the plan's index must stay the group's
    // index. Plans of earlier groups remain in the vector on failure, so callers must check the
    // result.
    if (FAILED(timeline->GetGroup(node.Put(), i))) return E_FAIL;
    GroupPlan plan;
    auto format = node.As<IGroupFormat>();
    auto group = node.As<IAMTimelineGroup>();
    if (!format || !group) return E_INVALIDARG;
    format->GetFormat(&plan.format);
    if (plan.format.kind == GroupFormat::Kind::kNone) return E_INVALIDARG;
    double fps = 0;
    group->GetOutputFPS(&fps);
    // A rate of 0 or less (or not a number) would divide by zero: use the default.
    plan.rate = VideoRateOfFps(fps, VideoRateOfFps(kDefaultGroupFps));
    BOOL preview = FALSE;
    group->GetPreviewMode(&preview);
    plan.preview = preview != FALSE;
    group->GetOutputBuffering(&plan.buffering);
    plan.root = LayerOf(node.Get());
    plan.duration = duration;
    // Moved, because the sources inside cannot be copied.
    plans->push_back(std::move(plan));
  }
  return S_OK;
}

}  // namespace vs::des
