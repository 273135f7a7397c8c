// The builder's output chains: the writers, encoders, logo and subtitle
// filters attached to the render engine's group outputs for an encode.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "analysis/graph_helper.h"
#include "base/paths.h"
#include "base/utf.h"
#include "com/creation.h"
#include "contract/flv_writer.h"
#include "contract/mp3_encoder.h"
#include "contract/mp4_writer.h"
#include "contract/subtitle_renderer.h"
#include "contract/varnoth_encoders.h"
#include "dshow/capture_graph_builder.h"
#include "dshow/pin_lookup.h"
#include "output/logo_filter.h"
#include "output/wm_codec_catalog.h"
#include "timeline/timeline_builder.h"
#include "wmf/asf_writer.h"
#include "wmf/wm_classes.h"

namespace vidrune {

namespace {

using vs::dshow::FirstPin;

void ClearClock(IGraphBuilder* graph) {
  if (auto filter = ComPtr<IGraphBuilder>(graph).As<IMediaFilter>()) filter->SetSyncSource(nullptr);
}

std::uint8_t Clamp(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

// The folder of an output file must exist and take new files; otherwise the
// encode could only fail once it runs.
bool OutputFolderWritable(const std::u16string& path) {
  const std::filesystem::path native(vs::ToNativePath(vs::Utf16ToUtf8(path)));
  if (!native.has_filename()) return false;
  const std::filesystem::path folder = native.has_parent_path() ? native.parent_path() : ".";
  std::error_code ec;
  return std::filesystem::is_directory(folder, ec) && access(folder.c_str(), W_OK) == 0;
}
}  // namespace

bool CTimelineBuilder::StartChain(const GUID* output_type) {
  if (!graph_ || !render_engine_ || !model_) return false;
  if (!OutputFolderWritable(model_->OutputPath)) return false;
  if (FAILED(CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, ICaptureGraphBuilder2::iid,
                              capture_graph_.PutVoid())) ||
      FAILED(capture_graph_->SetFiltergraph(graph_.Get())))
    return false;
  capture_builder_ = ComPtr<IUnknown>(capture_graph_.Get());
  return SUCCEEDED(capture_graph_->SetOutputFileName(output_type, model_->OutputPath.c_str(), writer_.Put(), nullptr));
}

HRESULT CTimelineBuilder::AddEncoder(REFCLSID clsid, const char16_t* name, ComPtr<IBaseFilter>* filter) {
  if (!graph_tools_) graph_tools_ = std::make_shared<CGraphHelper>();
  graph_tools_->SetGraph(graph_.Get());
  return graph_tools_->AddFilterByClsid(clsid, filter->Put(), name);
}

// Puts a new logo filter behind the video pin; on a connection the video
// pin becomes the filter's output. The logo is loaded either way.
bool CTimelineBuilder::AddLogoFilter(ComPtr<IPin>* video_pin) {
  logo_filter_ = nullptr;
  HRESULT hr = S_OK;
  auto* logo = new (std::nothrow) CLogoFilter(nullptr, &hr);
  if (!logo) return false;
  ComPtr<IBaseFilter> filter;
  logo->NonDelegatingQueryInterface(IID_IBaseFilter, filter.PutVoid());
  if (FAILED(hr) || !filter || FAILED(graph_->AddFilter(filter.Get(), u"LogoFilter"))) return false;
  logo_filter_ = filter;
  if (SUCCEEDED(graph_->Connect(video_pin->Get(), FirstPin(filter.Get(), PINDIR_INPUT).Get())))
    *video_pin = FirstPin(filter.Get(), PINDIR_OUTPUT);
  const auto& r = model_->LogoRect;
  if (!model_->LogoData.empty())
    logo->LoadLogoBuffer(model_->LogoEnabled, r[0], r[1], r[2], r[3], model_->LogoData.data(), model_->LogoData.size());
  else
    logo->LoadLogoFile(model_->LogoEnabled, r[0], r[1], r[2], r[3], model_->LogoPath.c_str());
  logo->SetAlpha(model_->LogoAlpha);
  return true;
}

int32_t CTimelineBuilder::SetupWMVOutput() {
  vs::wmf::RegisterWindowsMediaClasses();
  if (!StartChain(&MEDIASUBTYPE_Asf)) return 0;
  ComPtr<IGraphBuilder> graph;
  ComPtr<IPin> video;
  if (SUCCEEDED(capture_graph_->GetFiltergraph(graph.Put())) && graph &&
      render_engine_->GetGroupOutputPin(0, video.Put()) == S_OK && video) {
    if (model_->LogoEnabled) AddLogoFilter(&video);
    ComPtr<IBaseFilter> subtitles;
    if (subtitle_enabled_ &&
        SUCCEEDED(CoCreateInstance(CLSID_DirectVobSub, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                   subtitles.PutVoid())) &&
        SUCCEEDED(graph_->AddFilter(subtitles.Get(), u"DirectVobSub"))) {
      if (auto vobsub = subtitles.As<IDirectVobSub>()) vobsub->put_FileName(subtitle_path_.c_str());
    } else {
      subtitles = nullptr;
    }
    if (FAILED(capture_graph_->RenderStream(nullptr, nullptr, video.Get(), subtitles.Get(), writer_.Get()))) return 0;
  }
  ComPtr<IPin> audio;
  if (render_engine_->GetGroupOutputPin(1, audio.Put()) == S_OK &&
      FAILED(capture_graph_->RenderStream(nullptr, nullptr, audio.Get(), nullptr, writer_.Get())))
    return 0;
  return ConfigureAsfProfile();
}

int32_t CTimelineBuilder::ConfigureAsfProfile() {
  if (!graph_ || !model_) return 0;
  ClearClock(graph_.Get());
  if (!catalogue_) catalogue_ = std::make_shared<CWMCodecCatalog>();
  ComPtr<IWMCodecInfo3> info;
  if (FAILED(catalogue_->GetProfileManager(info.Put())) || !info) return 0;
  ComPtr<IWMProfileManager> manager;
  ComPtr<IWMProfile> profile;
  if (FAILED(WMCreateProfileManager(manager.Put())) || FAILED(manager->CreateEmptyProfile(WMT_VER_9_0, profile.Put())))
    return 0;
  const bool resized = model_->ResizeWidth != 0 && model_->ResizeHeight != 0;
  WmVideoStreamSettings video;
  video.codec_index = static_cast<std::int32_t>(model_->VideoCodec);
  video.bitrate = static_cast<std::uint32_t>(model_->VideoBitrate);
  video.buffer_window = static_cast<std::uint32_t>(model_->VideoBufferWindow);
  video.width = resized ? model_->ResizeWidth : model_->Width;
  video.height = resized ? model_->ResizeHeight : model_->Height;
  video.frame_rate = model_->FrameRate;
  video.quality = static_cast<std::uint32_t>(model_->WmvVideoQuality);
  video.seconds_per_keyframe = model_->SecondsPerKeyframe;
  video.vbr_setting = model_->WmvVbrSetting;
  video.vbr_mode = model_->WmvVbrMode;
  video.vbr_quality = static_cast<std::uint32_t>(model_->WmvVbrQuality);
  video.vbr_peak_bitrate = static_cast<std::uint32_t>(model_->WmvVbrPeakBitrate);
  video.vbr_peak_buffer_window = static_cast<std::uint32_t>(model_->WmvVbrPeakBufferWindow);
  video.language = model_->StreamLanguage;
  ComPtr<IWMStreamConfig> video_stream;
  if (FAILED(catalogue_->CreateVideoStream(video_stream.Put(), info.Get(), profile.Get(), video)) || !video_stream)
    return 0;
  video_stream->SetConnectionName(u"videoStream");
  video_stream->SetStreamName(u"videoStream");
  if (FAILED(profile->AddStream(video_stream.Get()))) return 0;

  WmAudioFormatChoice format = UnpackWmAudioFormat(model_->WmAudioFormat);
  ComPtr<IWMStreamConfig> audio_stream;
  if (FAILED(catalogue_->CreateAudioStream(audio_stream.Put(), info.Get(), profile.Get(),
                                           static_cast<DWORD>(model_->AudioBufferWindow),
                                           static_cast<DWORD>(model_->AudioCodec), format.index, format.vbr,
                                           format.passes, model_->StreamLanguage)) ||
      !audio_stream)
    return 0;
  audio_stream->SetConnectionName(u"audioStream");
  audio_stream->SetStreamName(u"audioStream");
  if (FAILED(profile->AddStream(audio_stream.Get()))) return 0;

  if (auto config = writer_.As<IConfigAsfWriter>())
    if (FAILED(config->ConfigureFilterUsingProfile(profile.Get()))) return 0;
  catalogue_.reset();
  return 1;
}

int32_t CTimelineBuilder::SetupFLVOutput() {
  if (!StartChain(&CLSID_FlvWriter)) return 0;
  if (FAILED(AddEncoder(CLSID_LameAudioEncoder, kLameAudioEncoderName, &audio_encoder_))) return 0;
  ComPtr<IPin> video, audio;
  if (render_engine_->GetGroupOutputPin(0, video.Put()) == S_OK &&
      FAILED(capture_graph_->RenderStream(nullptr, nullptr, video.Get(), nullptr, writer_.Get())))
    return 0;
  if (render_engine_->GetGroupOutputPin(1, audio.Put()) == S_OK &&
      FAILED(capture_graph_->RenderStream(nullptr, nullptr, audio.Get(), audio_encoder_.Get(), writer_.Get())))
    return 0;
  ClearClock(graph_.Get());
  ConfigureFLVEncoders();
  return 1;
}

int32_t CTimelineBuilder::ConfigureFLVEncoders() {
  if (!model_) return 1;
  if (auto mp3 = audio_encoder_.As<IAudioEncoderProperties>()) {
    mp3->set_Bitrate(static_cast<DWORD>(model_->FlvAudioKBitrate));
    mp3->set_SampleRate(static_cast<DWORD>(model_->SamplesPerSec));
    mp3->set_Variable(0);
    mp3->set_ChannelMode(0);
  }
  if (auto flv = writer_.As<IFlvWriterConfig>()) {
    const bool resized = model_->ResizeWidth != 0 && model_->ResizeHeight != 0;
    flv->SetOutputPath(model_->OutputPath.c_str());
    flv->SetVideoFormat(resized ? model_->ResizeWidth : model_->Width, resized ? model_->ResizeHeight : model_->Height,
                        model_->FrameRate, model_->FlvVideoKBitrate * 1000);
    flv->SetAudioFormat(model_->SamplesPerSec, model_->Channels, model_->BitsPerSample, model_->FlvAudioKBitrate * 1000);
  }
  return 1;
}

int32_t CTimelineBuilder::SetupMP4Output() {
  if (!StartChain(&CLSID_Mpeg4MuxWriter)) return 0;
  if (FAILED(AddEncoder(CLSID_VarnothAvcEncoder, kVarnothAvcEncoderName, &video_encoder_)) ||
      FAILED(AddEncoder(CLSID_VarnothAacEncoder, kVarnothAacEncoderName, &audio_encoder_)))
    return 0;
  ComPtr<IPin> video;
  if (render_engine_->GetGroupOutputPin(0, video.Put()) == S_OK) {
    // The video always reaches the writer's first input, before the audio.
    auto encoder_in = FirstPin(video_encoder_.Get(), PINDIR_INPUT);
    auto encoder_out = FirstPin(video_encoder_.Get(), PINDIR_OUTPUT);
    auto writer_in = FirstPin(writer_.Get(), PINDIR_INPUT);
    auto direct_or_render = [&](IPin* from) {
      if (SUCCEEDED(graph_->Connect(from, encoder_in.Get())))
        return graph_->Connect(encoder_out.Get(), writer_in.Get());
      return capture_graph_->RenderStream(nullptr, nullptr, video.Get(), video_encoder_.Get(), writer_.Get());
    };
    HRESULT result;
    ComPtr<IBaseFilter> subtitles;
    if (subtitle_enabled_ &&
        SUCCEEDED(CoCreateInstance(CLSID_DirectVobSub, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                   subtitles.PutVoid())) &&
        SUCCEEDED(graph_->AddFilter(subtitles.Get(), u"DirectVobSub"))) {
      graph_->Connect(video.Get(), FirstPin(subtitles.Get(), PINDIR_INPUT).Get());
      if (auto vobsub = subtitles.As<IDirectVobSub>()) vobsub->put_FileName(subtitle_path_.c_str());
      if (SUCCEEDED(graph_->Connect(FirstPin(subtitles.Get(), PINDIR_OUTPUT).Get(), encoder_in.Get())))
        result = graph_->Connect(encoder_out.Get(), writer_in.Get());
      else
        result = capture_graph_->RenderStream(nullptr, nullptr, video.Get(), video_encoder_.Get(), writer_.Get());
    } else if (subtitle_enabled_) {
      result = capture_graph_->RenderStream(nullptr, nullptr, video.Get(), video_encoder_.Get(), writer_.Get());
    } else {
      result = direct_or_render(video.Get());
    }
    if (FAILED(result)) return 0;
  }
  ComPtr<IPin> audio;
  if (render_engine_->GetGroupOutputPin(1, audio.Put()) == S_OK &&
      FAILED(capture_graph_->RenderStream(nullptr, nullptr, audio.Get(), audio_encoder_.Get(), writer_.Get())))
    return 0;
  ClearClock(graph_.Get());
  ConfigureMP4Encoders();
  return 1;
}

int32_t CTimelineBuilder::ConfigureMP4Encoders() {
  if (!model_) return 1;
  if (auto avc = video_encoder_.As<IVarnothAvcEncoder>()) {
    avc->put_KeyFrameInterval(static_cast<LONG>(model_->Mp4SecondsPerKeyframe * model_->FrameRate));
    avc->put_ByteStream(1);
    avc->put_FrameRate(static_cast<FLOAT>(model_->FrameRate));
    avc->put_OutputSize(model_->ResizeWidth, model_->ResizeHeight, 0, 1);
    avc->put_LevelIdc(model_->Mp4VideoLevelIdc);
    avc->put_RateControl(model_->Mp4VideoRcMode);
    avc->put_Quality(model_->Mp4VideoQuality);
    avc->put_Bitrate(model_->Mp4VideoKBitrate);
    const auto& r = model_->LogoRect;
    if (!model_->LogoData.empty())
      avc->put_LogoImage(model_->LogoEnabled, r[0], r[1], r[2], r[3], model_->LogoData.data(),
                         static_cast<LONG>(model_->LogoData.size()));
    else
      avc->put_LogoFile(model_->LogoEnabled, r[0], r[1], r[2], r[3], model_->LogoPath.c_str());
    avc->put_LogoAlpha(model_->LogoAlpha);
  }
  if (auto aac = audio_encoder_.As<IVarnothAacEncoder>()) {
    aac->put_RateControl(model_->Mp4AudioRcMode);
    aac->put_Quality(model_->Mp4AudioQuality);
    aac->put_Bitrate(model_->Mp4AudioKBitrate);
    aac->put_Bitrate(96);
    aac->put_ObjectType(2);
    aac->put_OutputFormat(0);
  }
  return 1;
}

void CTimelineBuilder::SetSubtitle(int32_t enable, const char16_t* path) {
  subtitle_enabled_ = enable;
  if (enable && path) {
    subtitle_path_ = path;
    if (subtitle_path_.size() > kLongestSubtitlePath) subtitle_path_.resize(kLongestSubtitlePath);
  }
}

HRESULT CTimelineBuilder::GrabFrameInfo() {
  auto avc = video_encoder_.As<IVarnothAvcEncoder>();
  auto aac = audio_encoder_.As<IVarnothAacEncoder>();
  if (!avc || !aac) return E_FAIL;
  LONG w = 0, h = 0, size = 0;
  if (FAILED(avc->GetCurrentFrame(nullptr, &w, &h, &size))) return E_FAIL;
  frame_width_ = w;
  frame_height_ = h;
  frame_buffer_size_ = size;
  return S_OK;
}

HRESULT CTimelineBuilder::GrabFrame(BYTE** out) {
  if (!out) return E_POINTER;
  auto avc = video_encoder_.As<IVarnothAvcEncoder>();
  if (!avc) return E_FAIL;
  if (frame_buffer_size_ > 0 && yuv_buffer_.size() < std::size_t(frame_buffer_size_)) yuv_buffer_.resize(frame_buffer_size_);
  if (yuv_buffer_.empty()) return E_FAIL;
  LONG w = frame_width_, h = frame_height_, size = static_cast<LONG>(yuv_buffer_.size());
  if (FAILED(avc->GetCurrentFrame(yuv_buffer_.data(), &w, &h, &size)) || w < 2 || h < 2) return E_FAIL;
  frame_width_ = w;
  frame_height_ = h;
  frame_buffer_size_ = size;
  const std::size_t ys = (std::size_t(w) + 3) & ~std::size_t(3);
  const std::size_t cs = ((std::size_t(w) / 2) + 1) & ~std::size_t(1);
  const std::size_t row = (3 * std::size_t(w) + 3) & ~std::size_t(3);
  if (ys * h + 2 * cs * (h / 2) > yuv_buffer_.size()) return E_FAIL;
  rgb_buffer_.assign(row * h, 0);
  const BYTE* y_plane = yuv_buffer_.data();
  const BYTE* u_plane = y_plane + ys * h;
  const BYTE* v_plane = u_plane + cs * (h / 2);
  for (LONG r = 0; r + 1 < h + 1 && r < h; ++r) {
    BYTE* dest = rgb_buffer_.data() + std::size_t(h - 1 - r) * row;
    for (LONG x = 0; x < w; ++x) {
      int Y = y_plane[std::size_t(r) * ys + x];
      int u = u_plane[std::size_t(r / 2) * cs + x / 2] - 128;
      int v = v_plane[std::size_t(r / 2) * cs + x / 2] - 128;
      dest[3 * x + 0] = Clamp((Y * 32768 + 56754 * u) >> 15);
      dest[3 * x + 1] = Clamp((Y * 32768 - 11010 * u - 22872 * v) >> 15);
      dest[3 * x + 2] = Clamp((Y * 32768 + 44924 * v) >> 15);
    }
  }
  *out = rgb_buffer_.data();
  return S_OK;
}

}  // namespace vidrune
