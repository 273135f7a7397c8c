/*
 * Builds a DirectShow Editing Services timeline and render engine from a model, so the filter
 * graph can be previewed or encoded. SetModel copies the model's clips; Build then makes the
 * timeline, the groups, the nested compositions, tracks and sources, the transitions and effects,
 * and last the render engine whose graph it keeps. The copies carry COM pointers only while Build
 * runs: BuildGroup fills them, the transition and effect steps look their targets up in them by
 * position, and Build then clears them. An item that can't be placed goes through Skip and the
 * work carries on, whereas a failed timeline, group or front end makes Build return 0.
 */
#include "timeline/timeline_builder.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>

#include "base/log.h"
#include "com/creation.h"
#include "contract/caption_effect.h"
#include "des/registration.h"
#include "dshow/media_type.h"
#include "timeline/effect_kinds.h"
#include "timeline/transition_property_setter.h"

namespace vidrune {
namespace {

// Milliseconds to 100-ns units: truncated to whole milliseconds, then multiplied.
REFERENCE_TIME Units(double ms) {
  // Converting NaN or infinity to an integer is undefined, so these become 0. Otherwise 1500.7 ms
  // is cut to 1500 and gives 15,000,000 units.
  if (!std::isfinite(ms)) return 0;
  return REFERENCE_TIME(std::trunc(ms)) * 10000;
}

// Frames per second of a group whose rate is unset or not positive.
constexpr double kFallbackFps = 15.0;

}  // namespace

// The editing classes are registered here, ahead of the CreateInstance calls that the build steps
// make for them.
CTimelineBuilder::CTimelineBuilder() { vs::des::RegisterEditingServicesClasses(); }

// ReleaseAll is virtual, but from a destructor the call reaches this class's version and never an
// override in a derived class.
CTimelineBuilder::~CTimelineBuilder() { ReleaseAll(); }

// Starts from an empty group, so the COM pointers in the copy are null until the build steps fill
// them. Compositions, tracks and clips keep their order and none is dropped, because transition
// and effect records refer to them by index.
void CTimelineBuilder::CopyGroup(const MediaGroup& group, BuilderGroup& copy) {
  copy = BuilderGroup{};
  for (const auto& c : group.Compositions) {
    BuilderComposition bc;
    bc.Id = c.Id;
    for (const auto& t : c.Tracks) {
      BuilderTrack bt;
      bt.Id = t.Id;
      for (const auto& clip : t.Clips) {
        BuilderSource s;
        s.Id = clip.Id;
        s.Path = clip.Path;
        s.MediaFormat = clip.MediaFormat;
        s.PlayTime = clip.PlayTime;
        s.SrcStartTime = clip.SrcStartTime;
        s.SrcEndTime = clip.SrcEndTime;
        s.DestStartTime = clip.DestStartTime;
        s.DestEndTime = clip.DestEndTime;
        s.VideoDecoder = clip.VideoDecoder;
        s.FrameRate = clip.FrameRate;
        s.VideoWidth = clip.VideoWidth;
        s.VideoHeight = clip.VideoHeight;
        s.StretchMode = clip.StretchMode;
        s.AudioDecoder = clip.AudioDecoder;
        s.SamplesPerSec = clip.SamplesPerSec;
        s.Channels = clip.Channels;
        s.BitsPerSample = clip.BitsPerSample;
        s.Color = clip.Color;
        bt.Sources.push_back(std::move(s));
      }
      bc.Tracks.push_back(std::move(bt));
    }
    copy.Compositions.push_back(std::move(bc));
  }
}

// The pointer is kept, so the model must outlive its use here. Clips are a snapshot taken now,
// while Build reads sizes, rates, transitions, effects and total time from the live model; a clip
// changed later is seen only after another SetModel. Null empties both copies, and Build then
// returns 0.
void CTimelineBuilder::SetModel(const CTimelineModel* model) {
  model_ = model;
  // A new model replaces the old copy rather than adding to it.
  video_copy_ = BuilderGroup{};
  audio_copy_ = BuilderGroup{};
  // Build works the settings out from the model as it then stands.
  settings_ = EncodeSettings{};
  if (!model) return;
  if (model->VideoGroup.Exists) CopyGroup(model->VideoGroup, video_copy_);
  if (model->AudioGroup.Exists) CopyGroup(model->AudioGroup, audio_copy_);
}

// Hands over settings_ itself, so a reference taken earlier from Settings() shows the updated
// choice too.
const EncodeSettings& CTimelineBuilder::OutputSettings() {
  if (model_) TakeOutputChoice(*model_, &settings_);
  return settings_;
}

void CTimelineBuilder::Skip(std::string what) {
  // Logged first, because the move on the next step leaves the string without dependable content.
  vs::LogWarning("timeline", "%s is left out", what.c_str());
  skipped_.push_back(std::move(what));
}

// Every node of the timeline is made here, so an Add method called before CreateTimeline has
// succeeded gets E_UNEXPECTED instead of a null dereference.
HRESULT CTimelineBuilder::NewNode(TIMELINE_MAJOR_TYPE type, IAMTimelineObj** out) {
  if (!timeline_) return E_UNEXPECTED;
  return timeline_->CreateEmptyNode(out, type);
}

HRESULT CTimelineBuilder::CreateTimeline() {
  timeline_ = nullptr;
  return vs::CreateInstance(CLSID_AMTimeline, timeline_.Put());
}

// The node is held through two interfaces: IAMTimelineGroup to configure it and IAMTimelineObj to
// hand it to AddGroup. settings_ must already be computed, since the pixel format comes from
// there. A failure late in the method leaves video_copy_.Group set, which is why Build clears it.
HRESULT CTimelineBuilder::AddVideoGroup(int32_t width, int32_t height, double fps, int32_t buffering,
                                        int32_t preview_mode) {
  HRESULT hr = NewNode(TIMELINE_MAJOR_TYPE_GROUP, video_group_node_.Put());
  if (FAILED(hr)) return hr;
  video_copy_.Group = video_group_node_.As<IAMTimelineGroup>();
  if (!video_copy_.Group) return E_NOINTERFACE;
  // A rate of 0 or less would divide by zero below: use the editing default.
  if (!(fps > 0) || !std::isfinite(fps)) fps = kFallbackFps;

  const int32_t format = settings_.VideoGroupFormat;
  static const GUID* kSubtypes[] = {&MEDIASUBTYPE_RGB24, &MEDIASUBTYPE_YV12, &MEDIASUBTYPE_RGB555,
                                    &MEDIASUBTYPE_RGB32};
  static const WORD kBits[] = {24, 12, 16, 32};
  // Guards both table lookups. A format outside 0 to 3 gives a null subtype and 0 bits, and the
  // row and image sizes below then come out as 0.
  const bool known = format >= 0 && format <= 3;
  CMediaType mt;
  mt.majortype = MEDIATYPE_Video;
  mt.subtype = known ? *kSubtypes[format] : GUID_NULL;
  mt.formattype = FORMAT_VideoInfo;
  VIDEOINFOHEADER vih{};
  const WORD bits = known ? kBits[format] : 0;
  vih.bmiHeader.biBitCount = bits;
  vih.bmiHeader.biCompression = format == kGroupYv12 ? 0x32315659u : 0;
  vih.bmiHeader.biSize = 40;
  vih.bmiHeader.biPlanes = 1;
  vih.bmiHeader.biWidth = width;
  vih.bmiHeader.biHeight = height;
  // Rows are padded to a multiple of 4 bytes: 24 bits at width 322 is 966 bytes, and (7728 + 31) /
  // 8 = 969 is masked down to 968. The 64-bit arithmetic keeps the product with the height from
  // overflowing an int.
  const int64_t row = ((int64_t(bits) * width + 31) / 8) & ~int64_t(3);
  // A bitmap height may be negative to mark top-down rows, but the size has to be positive.
  const int64_t image = std::llabs(row * height);
  vih.bmiHeader.biSizeImage = DWORD(image);
  vih.rcSource = {0, 0, width, height};
  vih.rcTarget = {0, 0, width, height};
  vih.dwBitRate = DWORD(double(image) * 8 * fps);
  // Frame duration in 100-ns units, with the fraction dropped: 25 fps gives 400000, the fallback
  // of 15 gives 666666.
  vih.AvgTimePerFrame = REFERENCE_TIME(10'000'000.0 / fps);
  mt.SetFormat(&vih, sizeof vih);
  mt.bFixedSizeSamples = TRUE;
  mt.lSampleSize = ULONG(image);

  video_copy_.Group->SetOutputFPS(fps);
  video_copy_.Group->SetOutputBuffering(buffering);
  video_copy_.Group->SetPreviewMode(preview_mode ? TRUE : FALSE);
  // The group's own error code is replaced by E_FAIL, so that is what Build logs when the format
  // is refused.
  if (FAILED(video_copy_.Group->SetMediaType(&mt))) return E_FAIL;
  return timeline_->AddGroup(video_group_node_.Get());
}

// Works as AddVideoGroup does, leaving the group in audio_copy_.Group for BuildGroup. The rate may
// be raised here, but the model isn't touched, so Build's error message shows the rate that was
// asked for.
HRESULT CTimelineBuilder::AddAudioGroup(int32_t samples_per_sec, int32_t channels, int32_t bits_per_sample,
                                        int32_t buffering, int32_t preview_mode) {
  HRESULT hr = NewNode(TIMELINE_MAJOR_TYPE_GROUP, audio_group_node_.Put());
  if (FAILED(hr)) return hr;
  audio_copy_.Group = audio_group_node_.As<IAMTimelineGroup>();
  if (!audio_copy_.Group) return E_NOINTERFACE;
  // Raised to the next standard rate; rates above 48000 stay.
  for (int32_t standard : {8000, 11025, 22050, 32000, 44100, 48000}) {
    // The list ascends, so the first match is the nearest rate that isn't lower: 16000 becomes
    // 22050 and 44100 stays. Zero or a negative rate becomes 8000.
    if (samples_per_sec <= standard) {
      samples_per_sec = standard;
      break;
    }
  }
  WAVEFORMATEX wfx{};
  wfx.wFormatTag = WAVE_FORMAT_PCM;
  wfx.nChannels = WORD(channels);
  wfx.nSamplesPerSec = DWORD(samples_per_sec);
  // Bytes of one sample across all channels: 2 channels of 16 bits give 4, and at 44100 Hz that
  // makes 176400 bytes a second.
  wfx.nBlockAlign = WORD(WORD(channels) * WORD(bits_per_sample) / 8);
  wfx.nAvgBytesPerSec = DWORD(wfx.nBlockAlign) * DWORD(samples_per_sec);
  wfx.wBitsPerSample = WORD(bits_per_sample);
  CMediaType mt;
  mt.majortype = MEDIATYPE_Audio;
  mt.subtype = MEDIASUBTYPE_PCM;
  mt.formattype = FORMAT_WaveFormatEx;
  mt.SetFormat(&wfx, sizeof wfx);
  mt.bFixedSizeSamples = TRUE;
  mt.lSampleSize = wfx.nBlockAlign;
  audio_copy_.Group->SetPreviewMode(preview_mode ? TRUE : FALSE);
  audio_copy_.Group->SetOutputBuffering(buffering);
  if (FAILED(audio_copy_.Group->SetMediaType(&mt))) return E_FAIL;
  return timeline_->AddGroup(audio_group_node_.Get());
}

// A group is itself a composition in this API, so the parent is queried for IAMTimelineComp to
// take the new layer. On success the caller owns the reference in out.
HRESULT CTimelineBuilder::AddComposition(IAMTimelineGroup* parent, IAMTimelineComp** out) {
  ComPtr<IAMTimelineObj> node;
  HRESULT hr = NewNode(TIMELINE_MAJOR_TYPE_COMPOSITE, node.Put());
  if (FAILED(hr)) return hr;
  auto parent_comp = ComPtr<IAMTimelineGroup>(parent).As<IAMTimelineComp>();
  if (!parent_comp) return E_NOINTERFACE;
  // Priority -1 means after the existing layers, so calls in model order keep the model's order.
  hr = parent_comp->VTrackInsBefore(node.Get(), -1);
  if (FAILED(hr)) return hr;
  return node->QueryInterface(IID_IAMTimelineComp, reinterpret_cast<void**>(out));
}

// The composition must not be null; BuildGroup calls this only once AddComposition has succeeded.
// The track is appended with -1 and returned with a reference for the caller.
HRESULT CTimelineBuilder::AddTrack(IAMTimelineComp* composition, IAMTimelineTrack** out) {
  ComPtr<IAMTimelineObj> node;
  HRESULT hr = NewNode(TIMELINE_MAJOR_TYPE_TRACK, node.Put());
  if (FAILED(hr)) return hr;
  hr = composition->VTrackInsBefore(node.Get(), -1);
  if (FAILED(hr)) return hr;
  return node->QueryInterface(IID_IAMTimelineTrack, reinterpret_cast<void**>(out));
}

// The destination times place the clip on the timeline and the source times choose the part of the
// file that plays there, all in milliseconds. The node is stored in out at once, so out can be set
// even when the method returns a failure from SrcAdd.
HRESULT CTimelineBuilder::AddFileSource(IAMTimelineTrack* track, IAMTimelineObj** out, const std::u16string& path,
                                        double src_start, double src_end, double dest_start, double dest_end,
                                        int32_t stretch_mode) {
  HRESULT hr = NewNode(TIMELINE_MAJOR_TYPE_SOURCE, out);
  if (FAILED(hr)) return hr;
  IAMTimelineObj* node = *out;
  node->SetStartStop(Units(dest_start), Units(dest_end));
  auto src = ComPtr<IAMTimelineObj>(node).As<IAMTimelineSrc>();
  src->SetMediaTimes(Units(src_start), Units(src_end));
  src->SetStretchMode(stretch_mode);
  // An empty path leaves a source without media: silence for encodes without music.
  if (!path.empty()) {
    vs::Bstr name(path);
    src->SetMediaName(name.Get());
  }
  return track->SrcAdd(node);
}

// Makes an ordinary source node, then turns it into a colour generator by its sub-object class
// instead of giving it a media name. The colour itself travels as a property, so the node needs a
// property setter.
HRESULT CTimelineBuilder::AddColorSource(IAMTimelineTrack* track, IAMTimelineObj** out, double dest_start,
                                         double dest_end, uint32_t color, int32_t stretch_mode) {
  HRESULT hr = NewNode(TIMELINE_MAJOR_TYPE_SOURCE, out);
  if (FAILED(hr)) return hr;
  IAMTimelineObj* node = *out;
  node->SetStartStop(Units(dest_start), Units(dest_end));
  ComPtr<IAMTimelineObj>(node).As<IAMTimelineSrc>()->SetStretchMode(stretch_mode);
  track->SrcAdd(node);
  node->SetSubObjectGUID(CLSID_ColorSource);
  ComPtr<IPropertySetter> setter;
  // A node without a setter may answer with a success code other than S_OK, so both the code and
  // the pointer are tested before a new setter is made and attached.
  if (node->GetPropertySetter(setter.Put()) != S_OK || !setter) {
    hr = vs::CreateInstance(CLSID_PropertySetter, setter.Put());
    if (FAILED(hr)) return hr;
    node->SetPropertySetter(setter.Get());
  }
  // 0x00BBGGRR in the model, 0x00RRGGBB for the colour source.
  const uint32_t rgb = ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
  // Zero-initialising leaves the value's time at 0, so the one colour applies from the start of
  // the source. As an example of the swap above, 0x00112233 becomes 0x00332211.
  DEXTER_VALUE value{};
  VariantInit(&value.v);
  value.v.vt = VT_I4;
  value.v.lVal = LONG(rgb);
  vs::Bstr name(u"Color");
  return setter->AddProp({name.Get(), 0, 1}, &value);
}

// The timeline, range and resizer are all set before ConnectFrontEnd, which builds the graph from
// them. The old engine is dropped first, so a failed creation leaves render_engine_ null for Build
// to detect. With both times at 0 or less no range is set.
HRESULT CTimelineBuilder::CreateRenderEngine(int32_t start_ms, int32_t stop_ms) {
  render_engine_ = nullptr;
  HRESULT hr = vs::CreateInstance(CLSID_RenderEngine, render_engine_.Put());
  if (FAILED(hr)) return hr;
  hr = render_engine_->SetTimelineObject(timeline_.Get());
  if (FAILED(hr)) return hr;
  // The range in exact seconds: whole seconds would cut up to 999 ms off the end.
  if (start_ms > 0 || stop_ms > 0) render_engine_->SetRenderRange2(start_ms / 1000.0, stop_ms / 1000.0);
  if (settings_.Resized) {
    // IRenderEngine2 is treated as optional: an engine that lacks it goes on without this resizer
    // choice.
    if (auto engine2 = render_engine_.As<IRenderEngine2>()) engine2->SetResizerGUID(CLSID_DefaultResizer);
  }
  return render_engine_->ConnectFrontEnd();
}

// Works from the top down, since each node is inserted into a parent that must exist already. When
// a composition or track fails, everything beneath it is passed over and only the parent is
// recorded as skipped. Failed entries stay in the vectors with their positions unchanged, so the
// indexes in transition and effect records still point at the right neighbours.
void CTimelineBuilder::BuildGroup(BuilderGroup& copy, bool video) {
  if (!copy.Group) {
    // An absent group with no compositions is normal, for instance a model without sound, and
    // isn't reported.
    if (!copy.Compositions.empty()) Skip(video ? "video group" : "audio group");
    return;
  }
  for (auto& comp : copy.Compositions) {
    if (FAILED(AddComposition(copy.Group.Get(), comp.Comp.Put()))) {
      Skip("composition " + std::to_string(comp.Id));
      continue;
    }
    for (auto& track : comp.Tracks) {
      if (FAILED(AddTrack(comp.Comp.Get(), track.Track.Put()))) {
        Skip("track " + std::to_string(track.Id));
        continue;
      }
      for (auto& s : track.Sources) {
        HRESULT hr;
        // The colour format code counts only in the video group; a sound clip with the same code
        // is added as a file source. Colour and sound sources get the fixed stretch mode 2, and
        // only video files use the clip's own mode.
        if (video && s.MediaFormat == kColorSourceFormat)
          hr = AddColorSource(track.Track.Get(), s.Object.Put(), s.DestStartTime, s.DestEndTime, s.Color, 2);
        else
          hr = AddFileSource(track.Track.Get(), s.Object.Put(), s.Path, s.SrcStartTime, s.SrcEndTime, s.DestStartTime,
                             s.DestEndTime, video ? s.StretchMode : 2);
        if (FAILED(hr)) Skip("source " + std::to_string(s.Id) + " of track " + std::to_string(track.Id));
      }
    }
  }
}

// The copied clips survive the call, so Build can run again on the same model without another
// SetModel.
int32_t CTimelineBuilder::Build() {
  skipped_.clear();
  if (!model_) return 0;
  const CTimelineModel& m = *model_;
  // Must come before the groups and the render engine, which read the pixel format and the Resized
  // flag from settings_.
  settings_ = ComputeEncodeSettings(m);

  HRESULT made = CreateTimeline();
  if (FAILED(made)) {
    vs::LogError("timeline", "the timeline cannot be made (0x%08X)", static_cast<unsigned>(made));
    return 0;
  }
  // A failed group doesn't stop the build: the other group and the render engine are still made,
  // but the result is 0.
  bool groups_ok = true;
  if (m.VideoGroup.Exists &&
      FAILED(made = AddVideoGroup(m.Width, m.Height, m.FrameRate, m.OutputBuffering, m.PreviewMode))) {
    vs::LogError("timeline", "the video group of %dx%d at %g frames a second cannot be made (0x%08X)", m.Width,
                 m.Height, m.FrameRate, static_cast<unsigned>(made));
    groups_ok = false;
    // With the pointer null, BuildGroup records the whole group as skipped instead of filling a
    // group that was never added to the timeline.
    video_copy_.Group = nullptr;
  }
  if (m.AudioGroup.Exists &&
      FAILED(made = AddAudioGroup(m.SamplesPerSec, m.Channels, m.BitsPerSample, m.OutputBuffering, m.PreviewMode))) {
    vs::LogError("timeline", "the sound group of %d Hz, %d channels, %d bits cannot be made (0x%08X)", m.SamplesPerSec,
                 m.Channels, m.BitsPerSample, static_cast<unsigned>(made));
    groups_ok = false;
    audio_copy_.Group = nullptr;
  }
  BuildGroup(video_copy_, true);
  BuildGroup(audio_copy_, false);
  // Transitions and effects need the composition and track pointers that BuildGroup has just
  // filled, so both steps belong between it and the clearing below. Their results are ignored
  // because a skipped item doesn't fail the build.
  AddTransitions();
  AddEffects();

  // The timeline keeps its own references to what was built.
  for (BuilderGroup* copy : {&video_copy_, &audio_copy_}) {
    for (auto& comp : copy->Compositions) {
      for (auto& track : comp.Tracks) {
        // Only the pointers are cleared; the entries remain for the next build and for VideoCopy()
        // and AudioCopy().
        for (auto& s : track.Sources) s.Object = nullptr;
        track.Track = nullptr;
      }
      comp.Comp = nullptr;
    }
    copy->Group = nullptr;
  }
  video_group_node_ = nullptr;
  audio_group_node_ = nullptr;

  const HRESULT hr = CreateRenderEngine(0, m.TotalPlayTime);
  if (FAILED(hr))
    vs::LogError("timeline", "the graph of the timeline cannot be built (0x%08X)", static_cast<unsigned>(hr));
  if (!render_engine_) return 0;
  graph_ = nullptr;
  // Fetched even if the front end failed, so GetGraph can hand out a graph although Build returned
  // 0.
  render_engine_->GetFilterGraph(graph_.Put());
  // A group that could not be made, or a front end without a graph, is a failed build.
  return groups_ok && SUCCEEDED(hr) && graph_ ? 1 : 0;
}

// The result is also null for a valid position whose track could not be built, so callers need
// just one test. The pointer is borrowed from the copy and lasts until Build clears it.
IAMTimelineTrack* CTimelineBuilder::TrackAt(BuilderGroup& copy, int32_t composition, int32_t track) {
  // Records name positions; one that names a missing composition or track is left out.
  if (composition < 0 || std::size_t(composition) >= copy.Compositions.size()) return nullptr;
  auto& comp = copy.Compositions[std::size_t(composition)];
  if (track < 0 || std::size_t(track) >= comp.Tracks.size()) return nullptr;
  return comp.Tracks[std::size_t(track)].Track.Get();
}

// Places transitions on the video copy only. The result is 0 when a node could not be made or
// refused its class or times; a missing target is recorded as skipped but leaves the result at 1.
int32_t CTimelineBuilder::AddTransitions() {
  if (!model_) return 1;
  int32_t result = 1;
  CTransitionPropertySetter properties;
  for (const auto& r : model_->Transitions) {
    ComPtr<IAMTimelineObj> node;
    // The order matters: || stops at the first failure, so node isn't dereferenced when NewNode
    // gave nothing.
    if (FAILED(NewNode(TIMELINE_MAJOR_TYPE_TRANSITION, node.Put())) || FAILED(node->SetSubObjectGUID(r.Clsid)) ||
        FAILED(node->SetStartStop(Units(r.StartTime), Units(r.EndTime)))) {
      // One refused transition leaves out only itself.
      Skip("transition " + std::to_string(r.Id) + ": timing refused");
      result = 0;
      continue;
    }
    ComPtr<IAMTimelineTransable> target;
    // Step 1 attaches to a whole composition and step 2 to one track. With another value the
    // target stays null and the node is let go at the end of the pass, without a skip entry.
    if (r.ApplyStep == 1) {
      if (r.Composition >= 0 && std::size_t(r.Composition) < video_copy_.Compositions.size() &&
          video_copy_.Compositions[std::size_t(r.Composition)].Comp)
        target = video_copy_.Compositions[std::size_t(r.Composition)].Comp.As<IAMTimelineTransable>();
    } else if (r.ApplyStep == 2) {
      if (IAMTimelineTrack* track = TrackAt(video_copy_, r.Composition, r.Track))
        target = ComPtr<IAMTimelineTrack>(track).As<IAMTimelineTransable>();
    }
    if (target)
      target->TransAdd(node.Get());
    else if (r.ApplyStep == 1 || r.ApplyStep == 2)
      Skip("transition " + std::to_string(r.Id) + ": no such composition or track");
    properties.SetPropsFor(node.Get(), r);
  }
  return result;
}

// Looks the class up before making a node, so an unknown kind costs nothing on the timeline. Each
// way out with false has recorded its reason through Skip.
bool CTimelineBuilder::AddEffectRecord(const EffectRecord& r) {
  const std::string what = "effect " + std::to_string(r.Id);
  const CLSID* clsid = EffectClassFor(r.Group, r.EffectKind);
  if (!clsid) {
    // An unknown kind, or a kind of the other group, leaves out only this record.
    Skip(what + ": kind " + std::to_string(r.EffectKind) + " has no class for its group");
    return false;
  }
  ComPtr<IAMTimelineObj> node;
  if (FAILED(NewNode(TIMELINE_MAJOR_TYPE_EFFECT, node.Put())) || FAILED(node->SetSubObjectGUID(*clsid)) ||
      FAILED(node->SetStartStop(Units(r.StartTime), Units(r.EndTime)))) {
    Skip(what + ": timing refused");
    return false;
  }
  // Any group value other than kVideo is looked up in the sound copy.
  IAMTimelineTrack* track = TrackAt(r.Group == kVideo ? video_copy_ : audio_copy_, r.Composition, r.Track);
  if (!track) {
    Skip(what + ": no such composition or track");
    return false;
  }
  // -1 appends the effect, so effects on a track keep the order of the calls; AddEffects relies on
  // this for its layering.
  ComPtr<IAMTimelineTrack>(track).As<IAMTimelineEffectable>()->EffectInsBefore(node.Get(), -1);
  SetEffectProps(node.Get(), r);
  return true;
}

// Every caption uses the same effect class, and its type and text reach the node through the
// property setter. Captions go on video tracks only. model_ must be set, which AddEffects checks
// before calling.
bool CTimelineBuilder::AddTextOverlayRecord(const TextOverlayRecord& r) {
  const std::string what = "caption " + std::to_string(r.Id);
  ComPtr<IAMTimelineObj> node;
  if (FAILED(NewNode(TIMELINE_MAJOR_TYPE_EFFECT, node.Put())) ||
      FAILED(node->SetSubObjectGUID(CLSID_MMEffect)) ||
      FAILED(node->SetStartStop(Units(r.StartTime), Units(r.EndTime)))) {
    Skip(what + ": timing refused");
    return false;
  }
  IAMTimelineTrack* track = TrackAt(video_copy_, r.Composition, r.Track);
  if (!track) {
    Skip(what + ": no such composition or track");
    return false;
  }
  ComPtr<IAMTimelineTrack>(track).As<IAMTimelineEffectable>()->EffectInsBefore(node.Get(), -1);
  // The setter gets the caption's length instead of its position: 2000 to 5000 ms gives 3000.
  CEffectPropertySetter setter(float(r.EndTime - r.StartTime), float(model_->FrameRate));
  setter.SetTextOverlayProps(node.Get(), r);
  return true;
}

// Passes over the records in layers, relying on effects being appended. The two caption loops test
// opposite conditions, so each overlay is tried exactly once. One failure turns the result to 0
// but the remaining records are still tried.
int32_t CTimelineBuilder::AddEffects() {
  if (!model_) return 1;
  int32_t result = 1;
  // A title is the picture of its span: it goes first on its track, so the
  // image overlays and effects there draw over it as they do over a movie.
  for (const auto& r : model_->TextOverlays)
    if (IsBackdropTitleType(r.Type) && !AddTextOverlayRecord(r)) result = 0;
  for (const auto& r : model_->Effects)
    if (!AddEffectRecord(r)) result = 0;
  // Captions and the logo come after the effects, so they draw over them.
  for (const auto& r : model_->TextOverlays)
    if (!IsBackdropTitleType(r.Type) && !AddTextOverlayRecord(r)) result = 0;
  return result;
}

// Needs the front end that Build connected, because this step only adds renderers to the groups'
// output pins.
int32_t CTimelineBuilder::ConnectPreview() {
  if (!render_engine_) return 0;
  return SUCCEEDED(render_engine_->RenderOutputPins()) ? 1 : 0;
}

// ScrapIt has the engine tear down its graph while the timeline and graph are still referenced;
// the pointers go afterwards. The model, copies and settings stay, so Build may follow.
void CTimelineBuilder::ReleaseAll() {
  if (render_engine_) render_engine_->ScrapIt();
  render_engine_ = nullptr;
  timeline_ = nullptr;
  graph_ = nullptr;
}

// Returns 1 even when there is no graph, so the caller has to test the pointer. A caller that
// keeps it past ReleaseAll or the next Build needs its own reference.
int32_t CTimelineBuilder::GetGraph(IGraphBuilder** out) {
  if (out) *out = graph_.Get();
  return 1;
}

}  // namespace vidrune
