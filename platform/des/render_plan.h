// What the render engine renders: a snapshot of one group of a timeline
// (layers, sources, effects and transitions with their times and property
// setters), read through the timeline interfaces when the front end is
// connected, plus the per-object state the renderers keep while running.
#pragma once
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "com/ptr.h"
#include "contract/video_rate.h"
#include "des/compositor.h"
#include "des/timeline_interfaces.h"
#include "dxt/transform.h"

namespace vs::des {

class VideoSourceReader;
class AudioSourceReader;
class StillPicture;

// An effect or transition of a layer.
struct TransformPlan {
  REFERENCE_TIME start = 0, stop = 0;
  CLSID clsid{};
  ComPtr<IPropertySetter> setter;
  // Run-time state: the transform made from clsid, or failed when it could
  // not be made (the layer then shows as if it were not there).
  ComPtr<IDXTransform> transform;
  ComPtr<IDXEffect> effect;
  bool failed = false;
  bool in_place = false;  // it may write its output over its first input
  ComPtr<IDXChannelMix> mix;  // offered by a transform that mixes channel by channel
  ComPtr<IDXDrawnArea> area;  // offered by an effect that can tell where it draws
  ComPtr<IDXOverlay> overlay;  // offered by an effect that can draw apart from its input
  bool properties_set = false;
  bool animated = false;  // some property has values at more than one time

  bool ActiveAt(REFERENCE_TIME t) const { return t >= start && t < stop; }
  // Whether it is active at some time from first to last (both included).
  bool Overlaps(REFERENCE_TIME first, REFERENCE_TIME last) const { return first < stop && last >= start; }
  // Whether a video frame picking the timeline at `pick` shows it: what
  // starts strictly before the pick and ends at or after it.
  bool VisibleAt(REFERENCE_TIME pick) const { return pick > start && pick <= stop; }
  float ProgressAt(REFERENCE_TIME t) const;
};

struct SourcePlan {
  REFERENCE_TIME start = 0, stop = 0;              // on the timeline
  REFERENCE_TIME media_start = 0, media_stop = 0;  // in the media
  std::string path;                                // UTF-8; empty for generated sources
  int stretch_mode = RESIZEF_STRETCH;
  bool is_color = false;
  std::uint32_t color = kOpaqueBlack;  // ARGB of a colour source
  // Run-time state.
  std::unique_ptr<VideoSourceReader> video;
  // A reader being opened ahead of the source's start on a worker thread
  // (null when the file cannot be read).
  std::future<std::unique_ptr<VideoSourceReader>> upcoming_video;
  std::unique_ptr<PictureScaler> scaler;  // one per source: sizes differ between sources
  // A still's picture fitted into the frame, kept while the source is near
  // (its reader goes once the picture is fitted).
  std::unique_ptr<StillPicture> still;
  std::unique_ptr<AudioSourceReader> audio;
  bool unreadable = false;

  SourcePlan();
  ~SourcePlan();
  SourcePlan(SourcePlan&&) noexcept;
  SourcePlan& operator=(SourcePlan&&) noexcept;
  bool ActiveAt(REFERENCE_TIME t) const { return t >= start && t < stop; }
  bool VisibleAt(REFERENCE_TIME pick) const { return pick > start && pick <= stop; }
  // The media time shown at timeline time t: [start, stop) maps linearly
  // onto [media_start, media_stop) (rounded to 100 ns); equal media times
  // hold media_start.
  REFERENCE_TIME MediaTimeAt(REFERENCE_TIME t) const;
};

// The YUV planes a layer's frame was drawn from (in the output's delivered
// layout), with the RGB frame they gave before any effect: wherever the
// finished frame still equals that RGB frame, the planes go out instead, so
// a picture keeps the colours RGB cannot hold (decoded YUV often lies
// outside the RGB range) and makes no round trip.
struct PlanesTwin {
  std::vector<std::uint8_t> planes;  // the planes when the twin owns them (a mix's result)
  // Where the planes are: in `planes`, or in a source's decoded picture,
  // which stays as it is until the frame is written.
  KeptPlanes kept;
  FrameBuffer base;
};

struct LayerPlan {
  bool is_track = false;
  std::vector<SourcePlan> sources;  // tracks, by start time
  std::vector<LayerPlan> children;  // compositions, bottom first
  std::vector<TransformPlan> effects;      // in priority order
  std::vector<TransformPlan> transitions;  // by start time
  // Run-time scratch frames of the group size.
  FrameBuffer content, scratch;
  PlanesTwin twin;
};

struct GroupPlan {
  GroupFormat format;
  VideoRate rate = VideoRateOfFps(kDefaultGroupFps);
  bool preview = false;
  int buffering = 30;
  LayerPlan root;
  REFERENCE_TIME duration = 0;  // of the whole timeline: every group is padded to it
  std::vector<std::string> unreadable_sources;  // filled while rendering
};

// Closes the readers of sources that are not near time t (more than a second
// past their end or ten seconds before their start), so a long timeline does
// not keep every file open; they open again when needed. True when it
// closed any.
bool CloseIdleReaders(LayerPlan& layer, REFERENCE_TIME t);

// Lets go of what layers, effects and transitions hold while they run
// (frame buffers, kept planes, the transforms themselves) wherever nothing
// of them is near time t: from a second past their end, or before they
// come within `ahead` of t. Memory then follows the clips in use, not the
// number of clips on the timeline; all of it is made again when needed.
// True when it let go of anything.
bool ReleaseIdleLayers(LayerPlan& layer, REFERENCE_TIME t, REFERENCE_TIME ahead);

// Hands the memory of what was just let go back to the system. The heap
// would otherwise keep it, scattered between live blocks where the next
// clip's buffers of the same size often do not fit, and grow with every clip.
void ReturnFreedMemory();

// Has blocks of frame size (from 256 KiB) mapped and unmapped on their own
// from now on, in this process. The C library would otherwise start taking
// them from its heaps once such a block has been freed, and every clip's
// decoder and buffers, made and let go on threads of their own, would leave
// holes there that later clips do not fill. Idempotent.
void KeepFrameBlocksApart();

// One plan per group of the timeline, in group order. E_INVALIDARG when a
// group has no usable format.
HRESULT MakeGroupPlans(IAMTimeline* timeline, std::vector<GroupPlan>* plans);

}  // namespace vs::des
