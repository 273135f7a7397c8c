// CTimelineBuilder: turns the engine's timeline model into an editing
// timeline (groups, compositions, tracks, file and colour sources,
// transitions, effects and captions) and a render engine whose filter graph
// can be previewed, or encoded through an output chain (engine/output).
#pragma once
#include <string>
#include <vector>

#include "com/ptr.h"
#include "des/render_engine_interfaces.h"
#include "dshow/interfaces.h"
#include "timeline/encode_settings.h"
#include "timeline/timeline_model.h"

namespace vidrune {

// The builder's copy of one source clip: the fields the build reads.
struct BuilderSource {
  int32_t Id = 0;
  ComPtr<IAMTimelineObj> Object;
  std::u16string Path;  // a copy: the model may change after SetModel
  int32_t MediaFormat = 0;
  int32_t PlayTime = 0;
  int32_t SrcStartTime = 0, SrcEndTime = 0, DestStartTime = 0, DestEndTime = 0;
  int32_t VideoDecoder = 0;
  double FrameRate = 0.0;
  int32_t VideoWidth = 0, VideoHeight = 0;
  int32_t StretchMode = 0;
  int32_t AudioDecoder = 0, SamplesPerSec = 0, Channels = 0, BitsPerSample = 0;
  uint32_t Color = 0;
};

struct BuilderTrack {
  int32_t Id = 0;
  ComPtr<IAMTimelineTrack> Track;
  std::vector<BuilderSource> Sources;
};

struct BuilderComposition {
  int32_t Id = 0;
  ComPtr<IAMTimelineComp> Comp;
  std::vector<BuilderTrack> Tracks;
};

struct BuilderGroup {
  ComPtr<IAMTimelineGroup> Group;
  std::vector<BuilderComposition> Compositions;
};

// The model's media format code of a colour source.
constexpr int32_t kColorSourceFormat = 99;

class CTimelineBuilder {
 public:
  CTimelineBuilder();
  virtual ~CTimelineBuilder();
  CTimelineBuilder(const CTimelineBuilder&) = delete;
  CTimelineBuilder& operator=(const CTimelineBuilder&) = delete;

  // Keeps the model and copies its groups (a second call replaces the copy).
  // The builder reads the model and never writes into it.
  void SetModel(const CTimelineModel* model);
  // 1 when the timeline, its groups and the render engine's front end were
  // made; 0 otherwise. Sources, transitions and effects that cannot be placed
  // are left out without failing the build (see Skipped()). The video group's
  // format and the resizer follow the model's encode settings as they stand
  // at the call (see Settings()).
  virtual int32_t Build();
  // Renders every group output to the default renderers: 1 on success, 0 when
  // there is no render engine or a group could not be rendered.
  int32_t ConnectPreview();
  virtual void ReleaseAll();
  // The graph without a new reference (null before Build).
  int32_t GetGraph(IGraphBuilder** out);
  int32_t AddTransitions();
  int32_t AddEffects();

  // Editing-timeline building blocks; each returns the HRESULT of its last call.
  HRESULT CreateTimeline();
  HRESULT AddVideoGroup(int32_t width, int32_t height, double fps, int32_t buffering, int32_t preview_mode);
  HRESULT AddAudioGroup(int32_t samples_per_sec, int32_t channels, int32_t bits_per_sample, int32_t buffering,
                        int32_t preview_mode);
  HRESULT AddComposition(IAMTimelineGroup* parent, IAMTimelineComp** out);
  HRESULT AddTrack(IAMTimelineComp* composition, IAMTimelineTrack** out);
  HRESULT AddFileSource(IAMTimelineTrack* track, IAMTimelineObj** out, const std::u16string& path, double src_start,
                        double src_end, double dest_start, double dest_end, int32_t stretch_mode);
  HRESULT AddColorSource(IAMTimelineTrack* track, IAMTimelineObj** out, double dest_start, double dest_end,
                         uint32_t color, int32_t stretch_mode);
  HRESULT CreateRenderEngine(int32_t start_ms, int32_t stop_ms);

  IAMTimeline* Timeline() const { return timeline_.Get(); }
  const EncodeSettings& Settings() const { return settings_; }
  // The settings of the last build with the output choice made since (the
  // encoding calls choose it after the build): what an encode attached to
  // this build works from, so the chain and the group agree.
  const EncodeSettings& OutputSettings();
  IRenderEngine* RenderEngine() const { return render_engine_.Get(); }
  const BuilderGroup& VideoCopy() const { return video_copy_; }
  const BuilderGroup& AudioCopy() const { return audio_copy_; }
  // What was left out of the last build, one line each.
  const std::vector<std::string>& Skipped() const { return skipped_; }

 private:
  void CopyGroup(const MediaGroup& group, BuilderGroup& copy);
  void BuildGroup(BuilderGroup& copy, bool video);
  // The track at the record's positions in a copy, or null.
  IAMTimelineTrack* TrackAt(BuilderGroup& copy, int32_t composition, int32_t track);
  HRESULT NewNode(TIMELINE_MAJOR_TYPE type, IAMTimelineObj** out);
  bool AddEffectRecord(const EffectRecord& record);
  bool AddTextOverlayRecord(const TextOverlayRecord& record);
  void Skip(std::string what);

  ComPtr<IGraphBuilder> graph_;
  ComPtr<IRenderEngine> render_engine_;
  ComPtr<IAMTimeline> timeline_;
  BuilderGroup video_copy_, audio_copy_;
  ComPtr<IAMTimelineObj> video_group_node_, audio_group_node_;
  const CTimelineModel* model_ = nullptr;
  EncodeSettings settings_;
  std::vector<std::string> skipped_;
};

}  // namespace vidrune
