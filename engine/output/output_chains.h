// COutputChains: the writer chains an encode attaches to the render engine's
// group outputs, in the render engine's own graph: WMV through the ASF
// writer (with the logo filter), FLV through the FLV writer and the MP3
// encoder, MP4 through the H.264 and AAC encoders and the MP4 writer; each
// with the optional subtitle renderer. Every chain reads its frame size,
// frame rate, bit rates and output path from one EncodeSettings value. The
// MP4 chain also serves a grab of the picture being encoded.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "com/ptr.h"
#include "des/render_engine_interfaces.h"
#include "dshow/control.h"
#include "dshow/interfaces.h"
#include "timeline/encode_settings.h"

namespace vidrune {

class CGraphHelper;
class CWMCodecCatalog;

class COutputChains {
 public:
  COutputChains();
  ~COutputChains();
  COutputChains(const COutputChains&) = delete;
  COutputChains& operator=(const COutputChains&) = delete;

  // Attach a chain to the group outputs of a built timeline (at most once per
  // build): 1 on success, 0 at the first failed step (what was made stays in
  // the graph).
  int32_t SetupWMVOutput(IGraphBuilder* graph, IRenderEngine* render_engine, const EncodeSettings& settings);
  int32_t SetupFLVOutput(IGraphBuilder* graph, IRenderEngine* render_engine, const EncodeSettings& settings);
  int32_t SetupMP4Output(IGraphBuilder* graph, IRenderEngine* render_engine, const EncodeSettings& settings);

  // Subtitles for every later set-up: enable, and (when enabling with a path)
  // the file, cut to its longest length; switching off keeps the path.
  void SetSubtitle(int32_t enable, const char16_t* path);
  int32_t SubtitleEnabled() const { return subtitle_enabled_; }
  const std::u16string& SubtitlePath() const { return subtitle_path_; }

  // The H.264 encoder's current frame: its size, then the picture as bottom-up
  // RGB24 owned by this object (valid until the next grab or Release).
  HRESULT GrabFrameInfo();
  HRESULT GrabFrame(BYTE** out);
  // What the last grab found: the frame's width and height, the bytes of the
  // encoder's frame, and the bytes of the picture GrabFrame gave.
  LONG FrameWidth() const { return frame_width_; }
  LONG FrameHeight() const { return frame_height_; }
  LONG FrameBufferSize() const { return frame_buffer_size_; }
  std::size_t PictureBytes() const { return rgb_buffer_.size(); }

  IBaseFilter* Writer() const { return writer_.Get(); }
  IUnknown* CaptureBuilder() const { return capture_graph_.Get(); }

  // Lets go of the last chain's filters (the graph keeps its own references)
  // and of the grab buffers; the subtitle setting stays.
  void Release();

 private:
  bool StartChain(IGraphBuilder* graph, IRenderEngine* render_engine, const EncodeSettings& settings,
                  const GUID* output_type);
  HRESULT AddEncoder(REFCLSID clsid, const char16_t* name, ComPtr<IBaseFilter>* filter);
  bool AddLogoFilter(const LogoSettings& logo, ComPtr<IPin>* video_pin);
  // The subtitle renderer, in the graph with the subtitle file given; null
  // when subtitles are off or it cannot be made.
  ComPtr<IBaseFilter> AddSubtitleRenderer();
  int32_t ConfigureAsfProfile(const EncodeSettings& settings);
  void ConfigureFLVEncoders(const EncodeSettings& settings);
  void ConfigureMP4Encoders(const EncodeSettings& settings);

  ComPtr<IGraphBuilder> graph_;
  ComPtr<IRenderEngine> render_engine_;
  ComPtr<ICaptureGraphBuilder2> capture_graph_;
  ComPtr<IBaseFilter> writer_, video_encoder_, audio_encoder_, logo_filter_;
  std::unique_ptr<CWMCodecCatalog> catalogue_;
  std::unique_ptr<CGraphHelper> graph_tools_;
  int32_t subtitle_enabled_ = 0;
  std::u16string subtitle_path_;
  LONG frame_width_ = 0, frame_height_ = 0, frame_buffer_size_ = 0;
  std::vector<BYTE> yuv_buffer_, rgb_buffer_;
};

}  // namespace vidrune
