/*
 * Attaches an encode's writer to the timeline's graph, taking the video from group pin 0 and the
 * sound from group pin 1. Each set-up method runs StartChain first, which stores the graph, makes
 * the capture graph builder and obtains writer_; the encoders and renderers are then connected
 * between the pins and that writer. Settings are applied last, once the pins are joined and the
 * graph's clock is removed. Grabbing a picture relies on the video encoder that the MP4 set-up
 * leaves in video_encoder_, and on GrabFrameInfo having sized the buffer first.
 */
#include "output/output_chains.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include <unistd.h>

#include "analysis/graph_helper.h"
#include "base/log.h"
#include "base/paths.h"
#include "base/utf.h"
#include "com/creation.h"
#include "contract/flv_writer.h"
#include "contract/mp3_encoder.h"
#include "contract/mp4_writer.h"
#include "contract/subtitle_renderer.h"
#include "contract/varnoth_encoders.h"
#include "dshow/pin_lookup.h"
#include "output/logo_filter.h"
#include "output/wm_codec_catalog.h"
#include "wmf/asf_writer.h"
#include "wmf/wm_classes.h"

namespace vidrune {

namespace {
using vs::dshow::FirstPin;

// Without a reference clock the filters pass samples on as fast as they can work, so an encode is
// not held to playback speed. A graph that lacks IMediaFilter is left as it is.
void ClearClock(IGraphBuilder* graph) {
  if (auto filter = ComPtr<IGraphBuilder>(graph).As<IMediaFilter>()) filter->SetSyncSource(nullptr);
}

std::uint8_t Clamp(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

// The encoder works on planar YUV: it takes the frames in that form when the
// pin can give them (the timeline's group pins can), which spares a
// conversion to the group's RGB and back.
HRESULT ConnectPlanar(IGraphBuilder* graph, IPin* from, IPin* to) {
  // Only the first type the pin offers is read, because just the picture size and the frame
  // duration are needed from it; the planar type is then built from those values.
  ComPtr<IEnumMediaTypes> types;
  if (FAILED(from->EnumMediaTypes(types.Put())) || !types) return E_FAIL;
  AM_MEDIA_TYPE* first = nullptr;
  ULONG fetched = 0;
  if (types->Next(1, &first, &fetched) != S_OK || !first) return E_FAIL;
  // The copy is taken before the enumerated type is freed, so bih and vih below point into group
  // and stay valid until the function returns.
  CMediaType group(*first);
  DeleteMediaType(first);
  const BITMAPINFOHEADER* bih = group.BitmapHeader();
  const VIDEOINFOHEADER* vih = group.VideoInfo();
  if (group.majortype != MEDIATYPE_Video || !bih || !vih) return E_FAIL;
  // An RGB header may carry a negative height to mark top-down rows. The planar type takes the
  // plain size, so -480 becomes 480.
  CMediaType planar = MakeVideoType(MEDIASUBTYPE_I420, bih->biWidth, std::abs(bih->biHeight), vih->AvgTimePerFrame);
  return graph->ConnectDirect(from, to, &planar);
}

// The folder of an output file must exist and take new files; otherwise the
// encode could only fail once it runs.
bool OutputFolderWritable(const std::u16string& path) {
  const std::filesystem::path native(vs::ToNativePath(vs::Utf16ToUtf8(path)));
  // A path ending in a separator names no file and is refused. A bare name such as clip.wmv has no
  // parent, so the current directory is tested instead.
  if (!native.has_filename()) return false;
  const std::filesystem::path folder = native.has_parent_path() ? native.parent_path() : ".";
  std::error_code ec;
  // The error_code overload keeps a missing or unreadable folder from throwing; it simply gives
  // false, and access is then not called.
  return std::filesystem::is_directory(folder, ec) && access(folder.c_str(), W_OK) == 0;
}

// Logs the step of an output chain that failed, with its result; 0, the
// chains' answer for a failure.
int32_t ChainFailed(const char* output, const char* step, HRESULT hr) {
  vs::LogError("output", "%s output: %s (0x%08X)", output, step, static_cast<unsigned>(hr));
  return 0;
}
}  // namespace

COutputChains::COutputChains() = default;
COutputChains::~COutputChains() = default;

bool COutputChains::StartChain(IGraphBuilder* graph, IRenderEngine* render_engine, const EncodeSettings& settings,
                               const GUID* output_type) {
  // Both references are taken before any check and are held until Release or the next set-up, even
  // when this method fails.
  graph_ = graph;
  render_engine_ = render_engine;
  const std::string path = vs::Utf16ToUtf8(settings.OutputPath);
  if (!graph_ || !render_engine_) {
    vs::LogError("output", "no timeline graph to write %s from", path.c_str());
    return false;
  }
  if (!OutputFolderWritable(settings.OutputPath)) {
    vs::LogError("output", "the folder of %s cannot be written", path.c_str());
    return false;
  }
  HRESULT hr = CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, ICaptureGraphBuilder2::iid,
                                capture_graph_.PutVoid());
  // The builder must be given the timeline's graph before it is asked for a writer; otherwise it
  // would work in a graph of its own, and the writer could not be joined to the group pins.
  if (SUCCEEDED(hr)) hr = capture_graph_->SetFiltergraph(graph_.Get());
  if (FAILED(hr)) {
    vs::LogError("output", "the capture graph builder cannot be made (0x%08X)", static_cast<unsigned>(hr));
    return false;
  }
  // The type is a media subtype for WMV and a writer's class id for FLV and MP4. The resulting
  // filter lands in writer_, which every later RenderStream call uses as its sink.
  hr = capture_graph_->SetOutputFileName(output_type, settings.OutputPath.c_str(), writer_.Put(), nullptr);
  if (FAILED(hr))
    vs::LogError("output", "the writer of %s cannot be made (0x%08X)", path.c_str(), static_cast<unsigned>(hr));
  return SUCCEEDED(hr);
}

HRESULT COutputChains::AddEncoder(REFCLSID clsid, const char16_t* name, ComPtr<IBaseFilter>* filter) {
  // The helper is made once and kept until Release, but its graph is set on each call, since a
  // later set-up may have brought another graph.
  if (!graph_tools_) graph_tools_ = std::make_unique<CGraphHelper>();
  graph_tools_->SetGraph(graph_.Get());
  return graph_tools_->AddFilterByClsid(clsid, filter->Put(), name);
}

// Puts a new logo filter behind the video pin; on a connection the video
// pin becomes the filter's output. The logo is loaded either way.
bool COutputChains::AddLogoFilter(const LogoSettings& logo, ComPtr<IPin>* video_pin) {
  logo_filter_ = nullptr;
  HRESULT hr = S_OK;
  auto* filter_object = new (std::nothrow) CLogoFilter(nullptr, &hr);
  if (!filter_object) return false;
  ComPtr<IBaseFilter> filter;
  // From here on the filter lives through the reference this query hands to the smart pointer. The
  // raw pointer stays usable below because logo_filter_ takes a share as well.
  filter_object->NonDelegatingQueryInterface(IID_IBaseFilter, filter.PutVoid());
  if (FAILED(hr) || !filter || FAILED(graph_->AddFilter(filter.Get(), u"LogoFilter"))) return false;
  logo_filter_ = filter;
  if (SUCCEEDED(graph_->Connect(video_pin->Get(), FirstPin(filter.Get(), PINDIR_INPUT).Get())))
    *video_pin = FirstPin(filter.Get(), PINDIR_OUTPUT);
  const auto& r = logo.Rect;
  // A picture held in memory takes precedence over the path. ConfigureMP4Encoders applies the same
  // order, so one setting gives the same logo source in both chains.
  if (!logo.Data.empty())
    filter_object->LoadLogoBuffer(logo.Enabled, r[0], r[1], r[2], r[3], logo.Data.data(), logo.Data.size());
  else
    filter_object->LoadLogoFile(logo.Enabled, r[0], r[1], r[2], r[3], logo.Path.c_str());
  filter_object->SetAlpha(logo.Alpha);
  return true;
}

ComPtr<IBaseFilter> COutputChains::AddSubtitleRenderer() {
  ComPtr<IBaseFilter> subtitles;
  // The tests run in order, so nothing is created while subtitles are off. A renderer that could
  // not join the graph is released on return, and the caller gets null.
  if (!subtitle_enabled_ ||
      FAILED(CoCreateInstance(CLSID_DirectVobSub, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                              subtitles.PutVoid())) ||
      FAILED(graph_->AddFilter(subtitles.Get(), kDirectVobSubName)))
    return nullptr;
  if (auto vobsub = subtitles.As<IDirectVobSub>()) vobsub->put_FileName(subtitle_path_.c_str());
  return subtitles;
}

int32_t COutputChains::SetupWMVOutput(IGraphBuilder* graph, IRenderEngine* render_engine,
                                      const EncodeSettings& settings) {
  // Comes before StartChain because that call already asks for the ASF writer.
  vs::wmf::RegisterWindowsMediaClasses();
  if (!StartChain(graph, render_engine, settings, &MEDIASUBTYPE_Asf)) return 0;
  ComPtr<IGraphBuilder> chain_graph;
  ComPtr<IPin> video;
  // A group that yields no output pin is passed over without an error; only a pin that exists and
  // cannot be connected ends the set-up.
  if (SUCCEEDED(capture_graph_->GetFiltergraph(chain_graph.Put())) && chain_graph &&
      render_engine_->GetGroupOutputPin(0, video.Put()) == S_OK && video) {
    if (settings.Logo.Enabled) AddLogoFilter(settings.Logo, &video);
    ComPtr<IBaseFilter> subtitles = AddSubtitleRenderer();
    // The source is already a single pin, so no category or media type is needed to find it. The
    // fourth argument is an optional filter to pass through: null, when there is no subtitle
    // renderer, connects the video straight towards the writer.
    const HRESULT hr = capture_graph_->RenderStream(nullptr, nullptr, video.Get(), subtitles.Get(), writer_.Get());
    if (FAILED(hr)) return ChainFailed("WMV", "the video cannot be connected to the writer", hr);
  }
  ComPtr<IPin> audio;
  if (render_engine_->GetGroupOutputPin(1, audio.Put()) == S_OK) {
    const HRESULT hr = capture_graph_->RenderStream(nullptr, nullptr, audio.Get(), nullptr, writer_.Get());
    if (FAILED(hr)) return ChainFailed("WMV", "the sound cannot be connected to the writer", hr);
  }
  return ConfigureAsfProfile(settings);
}

int32_t COutputChains::ConfigureAsfProfile(const EncodeSettings& settings) {
  ClearClock(graph_.Get());
  // A catalogue left by an earlier failed set-up is used again; success drops it at the end of
  // this method.
  if (!catalogue_) catalogue_ = std::make_unique<CWMCodecCatalog>();
  ComPtr<IWMCodecInfo3> info;
  HRESULT hr = catalogue_->GetProfileManager(info.Put());
  if (FAILED(hr) || !info) return ChainFailed("WMV", "the codec catalogue cannot be read", hr);
  ComPtr<IWMProfileManager> manager;
  ComPtr<IWMProfile> profile;
  hr = WMCreateProfileManager(manager.Put());
  // The profile starts without streams. The video stream is added first and the sound second, and
  // each is fully configured before it is added.
  if (SUCCEEDED(hr)) hr = manager->CreateEmptyProfile(WMT_VER_9_0, profile.Put());
  if (FAILED(hr)) return ChainFailed("WMV", "no profile can be made", hr);
  const WmvStreamSettings& wmv = settings.Wmv;
  WmVideoStreamSettings video;
  video.codec_index = static_cast<std::int32_t>(wmv.VideoCodec);
  video.bitrate = static_cast<std::uint32_t>(settings.WmvVideoBitrate);
  video.buffer_window = static_cast<std::uint32_t>(wmv.VideoBufferWindow);
  video.width = settings.OutputWidth;
  video.height = settings.OutputHeight;
  video.frame_rate = settings.FrameRate;
  video.quality = static_cast<std::uint32_t>(wmv.Quality);
  video.seconds_per_keyframe = wmv.SecondsPerKeyframe;
  video.vbr_setting = wmv.VbrSetting;
  video.vbr_mode = wmv.VbrMode;
  video.vbr_quality = static_cast<std::uint32_t>(wmv.VbrQuality);
  video.vbr_peak_bitrate = static_cast<std::uint32_t>(wmv.VbrPeakBitsPerSecond);
  video.vbr_peak_buffer_window = static_cast<std::uint32_t>(wmv.VbrPeakBufferWindow);
  video.language = wmv.Language;
  ComPtr<IWMStreamConfig> video_stream;
  hr = catalogue_->CreateVideoStream(video_stream.Put(), info.Get(), profile.Get(), video);
  if (FAILED(hr) || !video_stream) return ChainFailed("WMV", "the video encoder refuses the video's settings", hr);
  // The names are set before AddStream, because the profile takes over the stream's configuration
  // at that call and later changes to this object would not reach it.
  video_stream->SetConnectionName(u"videoStream");
  video_stream->SetStreamName(u"videoStream");
  hr = profile->AddStream(video_stream.Get());
  if (FAILED(hr)) return ChainFailed("WMV", "the profile refuses the video stream", hr);

  // One setting packs three choices: the index of the format, whether it is VBR, and the number of
  // passes. They are separated here because the catalogue takes them one by one.
  WmAudioFormatChoice format = UnpackWmAudioFormat(wmv.AudioFormat);
  ComPtr<IWMStreamConfig> audio_stream;
  hr = catalogue_->CreateAudioStream(audio_stream.Put(), info.Get(), profile.Get(),
                                     static_cast<DWORD>(wmv.AudioBufferWindow), static_cast<DWORD>(wmv.AudioCodec),
                                     format.index, format.vbr, format.passes, wmv.Language);
  if (FAILED(hr) || !audio_stream) return ChainFailed("WMV", "the sound encoder refuses the sound's settings", hr);
  audio_stream->SetConnectionName(u"audioStream");
  audio_stream->SetStreamName(u"audioStream");
  hr = profile->AddStream(audio_stream.Get());
  if (FAILED(hr)) return ChainFailed("WMV", "the profile refuses the sound stream", hr);

  if (auto config = writer_.As<IConfigAsfWriter>()) {
    // Up to this point the profile exists only in memory; this call is what makes the writer use
    // its two streams.
    hr = config->ConfigureFilterUsingProfile(profile.Get());
    if (FAILED(hr)) return ChainFailed("WMV", "the writer refuses the profile", hr);
  }
  catalogue_.reset();
  return 1;
}

int32_t COutputChains::SetupFLVOutput(IGraphBuilder* graph, IRenderEngine* render_engine,
                                      const EncodeSettings& settings) {
  if (!StartChain(graph, render_engine, settings, &CLSID_FlvWriter)) return 0;
  // The encoder joins the graph before any pin is rendered, so that RenderStream can route the
  // sound through it. The video has no encoder filter in this chain and goes directly to the
  // writer.
  HRESULT hr = AddEncoder(CLSID_LameAudioEncoder, kLameAudioEncoderName, &audio_encoder_);
  if (FAILED(hr)) return ChainFailed("FLV", "the MP3 encoder cannot be created", hr);
  ComPtr<IPin> video, audio;
  if (render_engine_->GetGroupOutputPin(0, video.Put()) == S_OK) {
    hr = capture_graph_->RenderStream(nullptr, nullptr, video.Get(), nullptr, writer_.Get());
    if (FAILED(hr)) return ChainFailed("FLV", "the video cannot be connected to the writer", hr);
  }
  if (render_engine_->GetGroupOutputPin(1, audio.Put()) == S_OK) {
    hr = capture_graph_->RenderStream(nullptr, nullptr, audio.Get(), audio_encoder_.Get(), writer_.Get());
    if (FAILED(hr)) return ChainFailed("FLV", "the sound cannot be connected to the encoder and the writer", hr);
  }
  ClearClock(graph_.Get());
  ConfigureFLVEncoders(settings);
  return 1;
}

void COutputChains::ConfigureFLVEncoders(const EncodeSettings& settings) {
  if (auto mp3 = audio_encoder_.As<IAudioEncoderProperties>()) {
    // The encoder is given its rate in kilobits per second, while the writer below gets the same
    // setting converted to bits.
    mp3->set_Bitrate(static_cast<DWORD>(settings.FlvAudioKBitrate));
    mp3->set_SampleRate(static_cast<DWORD>(settings.SamplesPerSec));
    mp3->set_Variable(0);
    mp3->set_ChannelMode(0);
  }
  if (auto flv = writer_.As<IFlvWriterConfig>()) {
    flv->SetOutputPath(settings.OutputPath.c_str());
    flv->SetVideoFormat(settings.OutputWidth, settings.OutputHeight, settings.FrameRate,
                        KBitsToBits(settings.FlvVideoKBitrate));
    flv->SetAudioFormat(settings.SamplesPerSec, settings.Channels, settings.BitsPerSample,
                        KBitsToBits(settings.FlvAudioKBitrate));
  }
}

int32_t COutputChains::SetupMP4Output(IGraphBuilder* graph, IRenderEngine* render_engine,
                                      const EncodeSettings& settings) {
  if (!StartChain(graph, render_engine, settings, &CLSID_Mpeg4MuxWriter)) return 0;
  // Both encoders are in the graph before the first connection, so a missing one ends the set-up
  // while the group pins are still unconnected.
  HRESULT hr = AddEncoder(CLSID_VarnothAvcEncoder, kVarnothAvcEncoderName, &video_encoder_);
  if (FAILED(hr)) return ChainFailed("MP4", "the H.264 encoder cannot be created", hr);
  hr = AddEncoder(CLSID_VarnothAacEncoder, kVarnothAacEncoderName, &audio_encoder_);
  if (FAILED(hr)) return ChainFailed("MP4", "the AAC encoder cannot be created", hr);
  ComPtr<IPin> video;
  if (render_engine_->GetGroupOutputPin(0, video.Put()) == S_OK) {
    // The video always reaches the writer's first input, before the audio:
    // straight through the encoder where the pins connect, else rendered.
    auto encoder_in = FirstPin(video_encoder_.Get(), PINDIR_INPUT);
    auto encoder_out = FirstPin(video_encoder_.Get(), PINDIR_OUTPUT);
    auto writer_in = FirstPin(writer_.Get(), PINDIR_INPUT);
    auto render = [&] {
      return capture_graph_->RenderStream(nullptr, nullptr, video.Get(), video_encoder_.Get(), writer_.Get());
    };
    // Tries the cheapest route first: I420 without any filter in between, then a connection that
    // may insert converters. If either succeeds, the encoder's input is taken, so the result of
    // joining its output to the writer is final. RenderStream is used only when both attempts
    // fail.
    auto direct_or_render = [&](IPin* from) {
      if (SUCCEEDED(ConnectPlanar(graph_.Get(), from, encoder_in.Get())) ||
          SUCCEEDED(graph_->Connect(from, encoder_in.Get())))
        return graph_->Connect(encoder_out.Get(), writer_in.Get());
      return render();
    };
    HRESULT result;
    // There are three cases. With a renderer, the video passes through it and its output feeds the
    // encoder; with subtitles wanted but no renderer made, the capture builder renders the video;
    // with subtitles off, the group pin feeds the encoder directly.
    if (ComPtr<IBaseFilter> subtitles = AddSubtitleRenderer()) {
      graph_->Connect(video.Get(), FirstPin(subtitles.Get(), PINDIR_INPUT).Get());
      result = direct_or_render(FirstPin(subtitles.Get(), PINDIR_OUTPUT).Get());
    } else if (subtitle_enabled_) {
      result = render();
    } else {
      result = direct_or_render(video.Get());
    }
    if (FAILED(result))
      return ChainFailed("MP4", "the video cannot be connected to the encoder and the writer", result);
  }
  ComPtr<IPin> audio;
  if (render_engine_->GetGroupOutputPin(1, audio.Put()) == S_OK) {
    hr = capture_graph_->RenderStream(nullptr, nullptr, audio.Get(), audio_encoder_.Get(), writer_.Get());
    if (FAILED(hr)) return ChainFailed("MP4", "the sound cannot be connected to the encoder and the writer", hr);
  }
  ClearClock(graph_.Get());
  ConfigureMP4Encoders(settings);
  return 1;
}

void COutputChains::ConfigureMP4Encoders(const EncodeSettings& settings) {
  if (auto avc = video_encoder_.As<IVarnothAvcEncoder>()) {
    const Mp4EncoderSettings& mp4 = settings.Mp4;
    avc->put_KeyFrameInterval(mp4.KeyFrameInterval);
    avc->put_ByteStream(1);
    avc->put_FrameRate(static_cast<FLOAT>(settings.FrameRate));
    // The encoded size comes from the resize fields, whereas the WMV and FLV chains use
    // OutputWidth and OutputHeight.
    avc->put_OutputSize(settings.ResizeWidth, settings.ResizeHeight, 0, 1);
    avc->put_LevelIdc(mp4.LevelIdc);
    avc->put_RateControl(mp4.VideoRcMode);
    avc->put_Quality(mp4.VideoQuality);
    avc->put_Bitrate(settings.Mp4VideoKBitrate);
    // This chain has no logo filter; the rectangle, picture and alpha go to the H.264 encoder
    // itself.
    const LogoSettings& logo = settings.Logo;
    const auto& r = logo.Rect;
    if (!logo.Data.empty())
      avc->put_LogoImage(logo.Enabled, r[0], r[1], r[2], r[3], logo.Data.data(), static_cast<LONG>(logo.Data.size()));
    else
      avc->put_LogoFile(logo.Enabled, r[0], r[1], r[2], r[3], logo.Path.c_str());
    avc->put_LogoAlpha(logo.Alpha);
  }
  if (auto aac = audio_encoder_.As<IVarnothAacEncoder>()) {
    aac->put_RateControl(settings.Mp4.AudioRcMode);
    aac->put_Quality(settings.Mp4.AudioQuality);
    aac->put_Bitrate(settings.Mp4AudioKBitrate);
    aac->put_Bitrate(96);
    aac->put_ObjectType(2);
    aac->put_OutputFormat(0);
  }
}

void COutputChains::SetSubtitle(int32_t enable, const char16_t* path) {
  // The values are only stored. AddSubtitleRenderer reads them during a set-up, so a change does
  // not reach a chain that is already built.
  subtitle_enabled_ = enable;
  if (enable && path) {
    subtitle_path_ = path;
    if (subtitle_path_.size() > kLongestSubtitlePath) subtitle_path_.resize(kLongestSubtitlePath);
  }
}

void COutputChains::Release() {
  writer_ = video_encoder_ = audio_encoder_ = logo_filter_ = nullptr;
  capture_graph_ = nullptr;
  render_engine_ = nullptr;
  graph_ = nullptr;
  catalogue_.reset();
  graph_tools_.reset();
  // With the size at zero and the buffer emptied, GrabFrame fails until GrabFrameInfo has
  // succeeded on a new chain.
  frame_width_ = frame_height_ = frame_buffer_size_ = 0;
  yuv_buffer_.clear();
  rgb_buffer_.clear();
}

HRESULT COutputChains::GrabFrameInfo() {
  auto avc = video_encoder_.As<IVarnothAvcEncoder>();
  auto aac = audio_encoder_.As<IVarnothAacEncoder>();
  // Both encoders are required, so this succeeds only after an MP4 set-up; the other chains lack
  // the H.264 encoder.
  if (!avc || !aac) return E_FAIL;
  LONG w = 0, h = 0, size = 0;
  // Passing no buffer asks for the measurements alone. The members change only on success, so a
  // failed call leaves the earlier values in place.
  if (FAILED(avc->GetCurrentFrame(nullptr, &w, &h, &size))) return E_FAIL;
  frame_width_ = w;
  frame_height_ = h;
  frame_buffer_size_ = size;
  return S_OK;
}

HRESULT COutputChains::GrabFrame(BYTE** out) {
  if (!out) return E_POINTER;
  auto avc = video_encoder_.As<IVarnothAvcEncoder>();
  if (!avc) return E_FAIL;
  // The buffer grows to the size last reported and never shrinks here. If no size has been
  // obtained yet it stays empty, and the grab stops at the next line.
  if (frame_buffer_size_ > 0 && yuv_buffer_.size() < std::size_t(frame_buffer_size_)) yuv_buffer_.resize(frame_buffer_size_);
  if (yuv_buffer_.empty()) return E_FAIL;
  // The encoder receives the buffer's real capacity in size and replaces all three values with
  // those of the frame it delivers.
  LONG w = frame_width_, h = frame_height_, size = static_cast<LONG>(yuv_buffer_.size());
  if (FAILED(avc->GetCurrentFrame(yuv_buffer_.data(), &w, &h, &size)) || w < 2 || h < 2) return E_FAIL;
  frame_width_ = w;
  frame_height_ = h;
  frame_buffer_size_ = size;
  // Luma and RGB rows are padded to multiples of 4 bytes, chroma rows to multiples of 2. A width
  // of 322 gives ys = 324, cs = 162 and row = 968.
  const std::size_t ys = (std::size_t(w) + 3) & ~std::size_t(3);
  const std::size_t cs = ((std::size_t(w) / 2) + 1) & ~std::size_t(1);
  const std::size_t row = (3 * std::size_t(w) + 3) & ~std::size_t(3);
  // The frame may have changed size since it was measured, so its planes are checked against the
  // buffer before any are read. At 322x240 they need 324 * 240 + 2 * 162 * 120 = 116640 bytes.
  if (ys * h + 2 * cs * (h / 2) > yuv_buffer_.size()) return E_FAIL;
  rgb_buffer_.assign(row * h, 0);
  const BYTE* y_plane = yuv_buffer_.data();
  const BYTE* u_plane = y_plane + ys * h;
  const BYTE* v_plane = u_plane + cs * (h / 2);
  for (LONG r = 0; r + 1 < h + 1 && r < h; ++r) {
    // Rows are written in reverse, the top source row going to the end of the buffer, which gives
    // the bottom-up order of a BMP.
    BYTE* dest = rgb_buffer_.data() + std::size_t(h - 1 - r) * row;
    for (LONG x = 0; x < w; ++x) {
      int Y = y_plane[std::size_t(r) * ys + x];
      // Each chroma sample serves a block of 2x2 pixels, hence the halved row and column.
      // Subtracting 128 centres it, so neutral grey gives zero.
      int u = u_plane[std::size_t(r / 2) * cs + x / 2] - 128;
      int v = v_plane[std::size_t(r / 2) * cs + x / 2] - 128;
      // The factors are fixed-point with 15 fractional bits, stored in B, G, R order. For Y = 100,
      // u = 10, v = 0, blue is (3276800 + 567540) >> 15 = 117, green is 96 and red stays 100.
      // Clamp is needed because strong colours leave the byte range.
      dest[3 * x + 0] = Clamp((Y * 32768 + 56754 * u) >> 15);
      dest[3 * x + 1] = Clamp((Y * 32768 - 11010 * u - 22872 * v) >> 15);
      dest[3 * x + 2] = Clamp((Y * 32768 + 44924 * v) >> 15);
    }
  }
  *out = rgb_buffer_.data();
  return S_OK;
}

}  // namespace vidrune
