/*
 * Turns media samples into packets of a MediaOutput in one of three ways: video is converted to
 * planar 4:2:0 and encoded, PCM goes through a PcmFrameEncoder, and MP3 is packed without
 * re-encoding. Opening an encoder adds its stream to the output and keeps the stream index for
 * later writes. Encode then takes the samples in order, and Flush drains what is still held. After
 * Flush, Encode answers VFW_E_WRONG_STATE and a further Flush returns S_OK.
 */
#include "wmf/stream_encoders.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "base/row_bands.h"
#include "contract/video_rate.h"
#include "dshow/errors.h"
#include "dshow/picture.h"
#include "wmf/pcm_frame_encoder.h"

namespace vs::mux {

namespace {
// Rounds down to an even number, but not below 2, because 4:2:0 pictures keep one chroma sample
// for two pixels each way: 177 becomes 176, and 1 becomes 2.
int Even(long value) { return static_cast<int>(std::max(2L, value - (value % 2))); }

// Adds the output stream of an opened encoder.
AVStream* StreamFor(MediaOutput* output, AVCodecContext* codec) {
  // The codec must already be open here, since opening it fills in the extradata that
  // avcodec_parameters_from_context copies to the stream.
  AVStream* stream = output->NewStream();
  if (!stream || avcodec_parameters_from_context(stream->codecpar, codec) < 0) return nullptr;
  stream->time_base = codec->time_base;
  if (codec->codec_type == AVMEDIA_TYPE_VIDEO) stream->avg_frame_rate = codec->framerate;
  return stream;
}

// Sends a frame (null: the end) and writes every packet the encoder gives.
HRESULT SendAndWrite(MediaOutput* output, int index, AVCodecContext* codec, AVPacket* packet, AVFrame* frame) {
  if (avcodec_send_frame(codec, frame) < 0) return E_FAIL;
  // One frame can yield no packet or several, so the loop reads until the encoder asks for more
  // input (EAGAIN) or, after the null frame, reports its end (EOF). Both count as success.
  for (;;) {
    int result = avcodec_receive_packet(codec, packet);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return S_OK;
    if (result < 0) return E_FAIL;
    HRESULT hr = output->Write(packet, index, codec->time_base.num, codec->time_base.den);
    if (FAILED(hr)) return hr;
  }
}

class VideoEncoder final : public StreamEncoder {
 public:
  explicit VideoEncoder(MediaOutput* output) : output_(output) {}
  // The FFmpeg free functions accept null members, so this also cleans up an encoder whose Open
  // stopped half-way.
  ~VideoEncoder() override {
    avcodec_free_context(&codec_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
  }

  HRESULT Open(const CMediaType& input, const VideoEncoding& encoding) {
    const BITMAPINFOHEADER* in = input.BitmapHeader();
    if (!in || in->biWidth < 2 || in->biHeight == 0) return VFW_E_TYPE_NOT_ACCEPTED;
    in_width_ = in->biWidth;
    in_height_ = std::abs(in->biHeight);
    bottom_up_ = in->biHeight > 0;
    subtype_ = input.subtype;
    // RGB bitmaps store blue first, hence the BGR formats. The 4:2:0 subtypes share one pixel
    // format although YV12 keeps V before U; Encode passes the subtype to PicturePlanes as well.
    if (subtype_ == MEDIASUBTYPE_RGB24) in_format_ = AV_PIX_FMT_BGR24;
    else if (subtype_ == MEDIASUBTYPE_RGB32 || subtype_ == MEDIASUBTYPE_ARGB32) in_format_ = AV_PIX_FMT_BGR0;
    else if (subtype_ == MEDIASUBTYPE_YV12 || subtype_ == MEDIASUBTYPE_I420 || subtype_ == MEDIASUBTYPE_IYUV)
      in_format_ = AV_PIX_FMT_YUV420P;
    else return VFW_E_TYPE_NOT_ACCEPTED;

    const AVCodec* codec = encoding.encoder.empty() ? nullptr : avcodec_find_encoder_by_name(encoding.encoder.c_str());
    if (!codec) return VFW_E_TYPE_NOT_ACCEPTED;
    long width = encoding.width > 0 ? encoding.width : in_width_;
    long height = encoding.height > 0 ? encoding.height : in_height_;
    REFERENCE_TIME per_frame = encoding.frame_duration;
    // Durations are in units of 100 ns. If neither the encoding nor the input gives one, 666667
    // stands for 15 frames per second.
    if (per_frame <= 0) {
      const VIDEOINFOHEADER* vih = input.VideoInfo();
      per_frame = vih && vih->AvgTimePerFrame > 0 ? vih->AvgTimePerFrame : 666667;
    }
    rate_ = VideoRateOfFrameDuration(per_frame);
    const AVRational rate{int(rate_.num), int(rate_.den)};

    codec_ = avcodec_alloc_context3(codec);
    if (!codec_) return E_OUTOFMEMORY;
    codec_->width = Even(width);
    codec_->height = Even(height);
    codec_->pix_fmt = AV_PIX_FMT_YUV420P;
    codec_->time_base = av_inv_q(rate);
    codec_->framerate = rate;
    codec_->bit_rate = encoding.bitrate > 0 ? encoding.bitrate : 300000;
    // The size is in bits, rate times window, with a window of at least one second: 300000 bit/s
    // gives 900000 for 3000 ms and 300000 for 0 ms. The 64-bit product and the cap keep it within
    // an int.
    codec_->rc_buffer_size = static_cast<int>(std::min<std::int64_t>(
        INT32_MAX, std::int64_t(codec_->bit_rate) * std::max<DWORD>(encoding.buffer_window, 1000) / 1000));
    // The buffer window bounds the peaks; a peak rate equal to the average
    // (with no matching floor) is a constraint the encoder cannot meet.
    codec_->rc_max_rate = codec_->bit_rate + codec_->bit_rate / 2;
    codec_->rc_min_rate = 0;
    // The key spacing is a time and becomes whole frames: 80000000 over 333333 gives 240. No
    // spacing, or one shorter than a frame, also gives 240; longer ones stop at 600.
    long gop = encoding.key_spacing > 0 ? static_cast<long>(encoding.key_spacing / per_frame) : 0;
    codec_->gop_size = static_cast<int>(std::clamp<long>(gop > 0 ? gop : 240, 1, 600));
    codec_->max_b_frames = 0;
    // Encode calls ColourForOutput with the same size, so the tags set here agree with the
    // converted pixels.
    dshow::TagEncoder(codec_, dshow::ColourForOutput(codec_->width, codec_->height));
    if (output_->GlobalHeaders()) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(codec_, codec, nullptr) < 0) return E_FAIL;
    scaler_ = std::make_unique<dshow::PictureScaler>(RowBandThreads());
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!frame_ || !packet_) return E_OUTOFMEMORY;
    frame_->format = AV_PIX_FMT_YUV420P;
    frame_->width = codec_->width;
    frame_->height = codec_->height;
    if (av_frame_get_buffer(frame_, 32) < 0) return E_OUTOFMEMORY;
    // Added after the encoder has opened, so that one which cannot open leaves no stream in the
    // output.
    AVStream* stream = StreamFor(output_, codec_);
    if (!stream) return E_OUTOFMEMORY;
    index_ = stream->index;
    return S_OK;
  }

  HRESULT Encode(const std::uint8_t* data, std::size_t size, REFERENCE_TIME start, REFERENCE_TIME) override {
    if (flushed_) return VFW_E_WRONG_STATE;
    if (size < FrameSizeBytes(subtype_, in_width_, in_height_)) return VFW_E_BUFFER_OVERFLOW;
    std::uint8_t* planes[4];
    dshow::PictureView from;
    // YUV pictures are taken as top-down whatever the sign of biHeight, so bottom_up_ counts for
    // RGB alone. A top-down picture is passed with a negative height.
    const bool yuv = in_format_ == AV_PIX_FMT_YUV420P;
    if (!dshow::PicturePlanes(subtype_, in_width_, bottom_up_ && !yuv ? in_height_ : -in_height_,
                              const_cast<std::uint8_t*>(data), size, planes, from.linesize))
      return VFW_E_BUFFER_OVERFLOW;
    for (int i = 0; i < 4; ++i) from.data[i] = planes[i];
    from.format = in_format_;
    from.width = in_width_;
    from.height = in_height_;
    from.colour = dshow::ColourOfBuffer(in_width_, in_height_);
    // The encoder may still hold a reference to the buffer of the previous frame. This call then
    // gives the frame a new buffer, so the plane pointers below must be read after it.
    if (av_frame_make_writable(frame_) < 0) return E_OUTOFMEMORY;
    dshow::PictureView to;
    for (int i = 0; i < 4; ++i) {
      to.data[i] = frame_->data[i];
      to.linesize[i] = frame_->linesize[i];
    }
    to.format = AV_PIX_FMT_YUV420P;
    to.width = codec_->width;
    to.height = codec_->height;
    to.colour = dshow::ColourForOutput(to.width, to.height);
    if (!scaler_->Convert(from, to)) return E_FAIL;
    // Frame numbers from the sample times keep gaps and repeats honest; they
    // only ever move forward.
    std::int64_t pts = av_rescale_rnd(start, rate_.num, rate_.den * 10'000'000, AV_ROUND_NEAR_INF);
    // At 30 frames/s a start of 1000000 (0.1 s) gives frame 3, and a second sample with the same
    // start becomes frame 4. As last_pts_ begins at -1, a negative first start lands on 0.
    if (pts <= last_pts_) pts = last_pts_ + 1;
    last_pts_ = pts;
    frame_->pts = pts;
    return SendAndWrite(output_, index_, codec_, packet_, frame_);
  }

  HRESULT Flush() override {
    if (flushed_) return S_OK;
    // Set before the drain, so a drain that fails is not tried again.
    flushed_ = true;
    return SendAndWrite(output_, index_, codec_, packet_, nullptr);
  }

 private:
  // Not owned: it has to stay alive through the last Encode or Flush.
  MediaOutput* output_;
  int index_ = 0;
  AVCodecContext* codec_ = nullptr;
  std::unique_ptr<dshow::PictureScaler> scaler_;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  GUID subtype_{};
  AVPixelFormat in_format_ = AV_PIX_FMT_NONE;
  int in_width_ = 0, in_height_ = 0;
  bool bottom_up_ = true;
  VideoRate rate_;
  std::int64_t last_pts_ = -1;
  bool flushed_ = false;
};

// Encodes PCM through a PcmFrameEncoder. The sample times are not passed on to it, so a gap
// between two samples leaves no trace in what it receives.
class AudioEncoder final : public StreamEncoder {
 public:
  explicit AudioEncoder(MediaOutput* output) : output_(output) {}

  HRESULT Open(const CMediaType& input, const AudioEncoding& encoding) {
    if (!IsEncodablePcm(input)) return VFW_E_TYPE_NOT_ACCEPTED;
    const WAVEFORMATEX* in = input.WaveFormat();
    if (encoding.encoder.empty()) return VFW_E_TYPE_NOT_ACCEPTED;
    PcmFrameEncoder::Settings settings;
    settings.encoder = encoding.encoder.c_str();
    settings.sample_rate = encoding.sample_rate > 0 ? encoding.sample_rate : static_cast<int>(in->nSamplesPerSec);
    settings.channels = encoding.channels > 0 ? encoding.channels : in->nChannels;
    settings.format = AV_SAMPLE_FMT_FLTP;
    settings.bit_rate = encoding.bitrate > 0 ? encoding.bitrate : 64000;
    settings.global_header = output_->GlobalHeaders();
    HRESULT hr = encoder_.Open(settings, static_cast<int>(in->nSamplesPerSec), in->nChannels);
    // Lack of memory is reported as such. Otherwise a null Codec() counts as a format that cannot
    // be served, and an existing one as a general failure.
    if (FAILED(hr)) return hr == E_OUTOFMEMORY ? hr : (encoder_.Codec() ? E_FAIL : VFW_E_TYPE_NOT_ACCEPTED);
    AVStream* stream = StreamFor(output_, encoder_.Codec());
    if (!stream) return E_OUTOFMEMORY;
    index_ = stream->index;
    return S_OK;
  }

  HRESULT Encode(const std::uint8_t* data, std::size_t size, REFERENCE_TIME, REFERENCE_TIME) override {
    if (flushed_) return VFW_E_WRONG_STATE;
    return encoder_.Push(data, size, Sink());
  }

  HRESULT Flush() override {
    if (flushed_) return S_OK;
    flushed_ = true;
    return encoder_.Finish(Sink());
  }

 private:
  PcmFrameEncoder::PacketSink Sink() {
    // The sink holds this and the codec pointer, so it may be made only after Open has succeeded.
    // The codec's time base tells Write the unit of the packet times.
    AVCodecContext* codec = encoder_.Codec();
    return [this, codec](AVPacket* packet) {
      return output_->Write(packet, index_, codec->time_base.num, codec->time_base.den);
    };
  }

  MediaOutput* output_;
  int index_ = 0;
  PcmFrameEncoder encoder_;
  bool flushed_ = false;
};

// Compressed audio written sample by sample, at the samples' own times.
class PassThrough final : public StreamEncoder {
 public:
  explicit PassThrough(MediaOutput* output) : output_(output) {}
  ~PassThrough() override { av_packet_free(&packet_); }

  HRESULT Open(const CMediaType& input, const AudioEncoding& declared) {
    // MPEG audio layer 3 is the compressed form the output chains produce.
    if (!IsPassableAudio(input)) return VFW_E_TYPE_NOT_ACCEPTED;
    const WAVEFORMATEX* in = input.WaveFormat();
    packet_ = av_packet_alloc();
    AVStream* stream = output_->NewStream();
    if (!packet_ || !stream) return E_OUTOFMEMORY;
    AVCodecParameters* par = stream->codecpar;
    par->codec_type = AVMEDIA_TYPE_AUDIO;
    par->codec_id = AV_CODEC_ID_MP3;
    par->sample_rate = declared.sample_rate > 0 ? declared.sample_rate : static_cast<int>(in->nSamplesPerSec);
    av_channel_layout_default(&par->ch_layout, declared.channels > 0 ? declared.channels : in->nChannels);
    // The declared rate wins; otherwise the input's byte rate is turned into bits, 16000 bytes/s
    // giving 128000 bit/s.
    par->bit_rate = declared.bitrate > 0 ? declared.bitrate : std::int64_t(in->nAvgBytesPerSec) * 8;
    // This is the unit of REFERENCE_TIME, 100 ns, so sample times serve as packet times without
    // conversion.
    stream->time_base = AVRational{1, 10000000};
    index_ = stream->index;
    return S_OK;
  }

  HRESULT Encode(const std::uint8_t* data, std::size_t size, REFERENCE_TIME start, REFERENCE_TIME stop) override {
    if (flushed_) return VFW_E_WRONG_STATE;
    if (size == 0) return S_OK;
    if (av_new_packet(packet_, static_cast<int>(size)) < 0) return E_OUTOFMEMORY;
    std::copy_n(data, size, packet_->data);
    // Times only move forward, as the containers require.
    REFERENCE_TIME at = std::max(start, last_ + 1);
    // After a packet at 500, a sample that also starts at 500 goes out at 501. Its duration still
    // comes from its own start and stop, and is 0, unknown to FFmpeg, when stop is not later.
    last_ = at;
    packet_->pts = packet_->dts = at;
    packet_->duration = stop > start ? stop - start : 0;
    packet_->flags |= AV_PKT_FLAG_KEY;
    HRESULT hr = output_->Write(packet_, index_, 1, 10000000);
    // Releases the payload whether or not Write succeeded, so that packet_ is empty for the next
    // av_new_packet.
    av_packet_unref(packet_);
    return hr;
  }

  HRESULT Flush() override {
    // There is nothing to drain, since Encode writes each sample at once.
    flushed_ = true;
    return S_OK;
  }

 private:
  MediaOutput* output_;
  int index_ = 0;
  AVPacket* packet_ = nullptr;
  REFERENCE_TIME last_ = -1;
  bool flushed_ = false;
};
}  // namespace

namespace {
// Stores the encoder in the caller's pointer only after Open has succeeded. On failure the
// half-opened object is destroyed here and *encoder keeps its old value.
template <class Encoder, class... Settings>
HRESULT OpenEncoder(MediaOutput* output, std::unique_ptr<StreamEncoder>* encoder, const Settings&... settings) {
  auto made = std::make_unique<Encoder>(output);
  HRESULT hr = made->Open(settings...);
  if (SUCCEEDED(hr)) *encoder = std::move(made);
  return hr;
}
}  // namespace

HRESULT OpenVideoEncoder(MediaOutput* output, const CMediaType& input, const VideoEncoding& encoding,
                         std::unique_ptr<StreamEncoder>* encoder) {
  return OpenEncoder<VideoEncoder>(output, encoder, input, encoding);
}

HRESULT OpenAudioEncoder(MediaOutput* output, const CMediaType& input, const AudioEncoding& encoding,
                         std::unique_ptr<StreamEncoder>* encoder) {
  return OpenEncoder<AudioEncoder>(output, encoder, input, encoding);
}

HRESULT OpenPassThrough(MediaOutput* output, const CMediaType& input, const AudioEncoding& declared,
                        std::unique_ptr<StreamEncoder>* encoder) {
  return OpenEncoder<PassThrough>(output, encoder, input, declared);
}

}  // namespace vs::mux
