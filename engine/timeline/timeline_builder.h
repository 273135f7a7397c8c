// CTimelineBuilder: turns the engine's timeline model into an editing
// timeline (groups, compositions, tracks, file and colour sources,
// transitions, effects and captions) and a render engine whose filter graph
// can be previewed or encoded.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "com/ptr.h"
#include "des/render_engine_interfaces.h"
#include "dshow/control.h"
#include "dshow/interfaces.h"
#include "timeline/timeline_model.h"

namespace vidrune {

class CGraphHelper;
class CWMCodecCatalog;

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
  void SetModel(CTimelineModel* model);
  // 1 when the timeline, its groups and the render engine's front end were
  // made; 0 otherwise. Sources, transitions and effects that cannot be placed
  // are left out without failing the build (see Skipped()).
  virtual int32_t Build();
  // Renders every group output to the default renderers: 1 on success, 0 when
  // there is no render engine or a group could not be rendered.
  int32_t ConnectPreview();
  virtual void ReleaseAll();
  // The graph without a new reference (null before Build).
  int32_t GetGraph(IGraphBuilder** out);
  int32_t GetCaptureBuilder(IUnknown** out);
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

  // Output chains, attached to the render engine's group outputs after Build
  // (at most once per build): WMV through the ASF writer, FLV through the
  // FLV writer and the MP3 encoder, MP4 through the H.264 and AAC encoders
  // and the MP4 writer. 1 on success, 0 at the first failed step.
  int32_t SetupWMVOutput();
  int32_t SetupFLVOutput();
  int32_t SetupMP4Output();
  int32_t ConfigureFLVEncoders();
  int32_t ConfigureMP4Encoders();
  int32_t ConfigureAsfProfile();
  void SetSubtitle(int32_t enable, const char16_t* path);
  // The H.264 encoder's current frame: its size, then the picture as bottom-up
  // RGB24 owned by the builder (valid until the next grab or ReleaseAll).
  HRESULT GrabFrameInfo();
  HRESULT GrabFrame(BYTE** out);
  IBaseFilter* Writer() const { return writer_.Get(); }
  int32_t SubtitleEnabled() const { return subtitle_enabled_; }
  const std::u16string& SubtitlePath() const { return subtitle_path_; }

  IAMTimeline* Timeline() const { return timeline_.Get(); }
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
  // Output chains.
  bool StartChain(const GUID* output_type);
  HRESULT AddEncoder(REFCLSID clsid, const char16_t* name, ComPtr<IBaseFilter>* filter);
  bool AddLogoFilter(ComPtr<IPin>* video_pin);
  void ReleaseOutputChain();

  ComPtr<IGraphBuilder> graph_;
  ComPtr<IUnknown> capture_builder_;  // made by the output chains
  ComPtr<IRenderEngine> render_engine_;
  ComPtr<IAMTimeline> timeline_;
  BuilderGroup video_copy_, audio_copy_;
  ComPtr<IAMTimelineObj> video_group_node_, audio_group_node_;
  CTimelineModel* model_ = nullptr;
  std::vector<std::string> skipped_;

  // What the output chains made; they live until the builder is released.
  ComPtr<ICaptureGraphBuilder2> capture_graph_;
  ComPtr<IBaseFilter> writer_, video_encoder_, audio_encoder_, logo_filter_;
  std::shared_ptr<CWMCodecCatalog> catalogue_;
  std::shared_ptr<CGraphHelper> graph_tools_;
  int32_t subtitle_enabled_ = 0;
  std::u16string subtitle_path_;
  LONG frame_width_ = 0, frame_height_ = 0, frame_buffer_size_ = 0;
  std::vector<BYTE> yuv_buffer_, rgb_buffer_;
};

}  // namespace vidrune
