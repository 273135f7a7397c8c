/*
 * Turns uncompressed video and 16-bit PCM into one ASF file through FFmpeg. The calls go in a
 * fixed order: Prepare creates the container, AddVideo and AddAudio open a codec and append its
 * stream, Open writes the header, and Finish flushes, closes and renames. In between, each sample
 * passes through a scaler, or a resampler and a queue, into its codec, and the packets come back
 * to AsfOutput::Write. The output owns the encoders, while they keep a plain pointer back to it
 * and share its container, which Write guards with a mutex.
 */
#include "wmf/asf_encoders.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "dshow/errors.h"
#include "wmf/wm_catalogue.h"

namespace vs::wmf {

namespace {
// Null for a subtype the catalogue does not list; Open turns that into VFW_E_TYPE_NOT_ACCEPTED.
const char* VideoEncoderFor(const GUID& subtype) {
  for (const auto& codec : VideoCodecs())
    if (FourccSubtype(codec.fourcc) == subtype) return codec.encoder;
  return nullptr;
}

const char* AudioEncoderFor(const GUID& subtype) {
  for (const auto& codec : AudioCodecs())
    if (FourccSubtype(codec.format_tag) == subtype) return codec.encoder;
  return nullptr;
}

// Rounds down to an even number, at least 2, because 4:2:0 chroma halves both dimensions: 321
// becomes 320, and 1 drops to 0 and is raised to 2.
int Even(long value) { return static_cast<int>(std::max(2L, value - (value % 2))); }

class VideoEncoder final : public AsfStreamEncoder {
 public:
  VideoEncoder(AsfOutput* output, int index) : output_(output), index_(index) {}
  // These free functions accept null, so an encoder whose Open stopped halfway can be destroyed
  // like any other.
  ~VideoEncoder() override {
    avcodec_free_context(&codec_);
    sws_freeContext(scaler_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
  }

  HRESULT Open(const CMediaType& input, const StreamSettings& settings, AVCodecContext** codec_out) {
    const BITMAPINFOHEADER* in = input.BitmapHeader();
    if (!in || in->biWidth < 2 || in->biHeight == 0) return VFW_E_TYPE_NOT_ACCEPTED;
    in_width_ = in->biWidth;
    in_height_ = std::abs(in->biHeight);
    // A positive DIB height means the bottom row comes first. Only the RGB path in Encode looks at
    // this; the planar formats are read top-down whatever the sign.
    bottom_up_ = in->biHeight > 0;
    subtype_ = input.subtype;
    // Windows RGB is stored blue first, hence the BGR names. BGR0 ignores the fourth byte, so the
    // alpha of ARGB32 is dropped. YV12 shares the planar format with I420, and Encode swaps its
    // chroma pointers.
    if (subtype_ == MEDIASUBTYPE_RGB24) in_format_ = AV_PIX_FMT_BGR24;
    else if (subtype_ == MEDIASUBTYPE_RGB32 || subtype_ == MEDIASUBTYPE_ARGB32) in_format_ = AV_PIX_FMT_BGR0;
    else if (subtype_ == MEDIASUBTYPE_YV12 || subtype_ == MEDIASUBTYPE_I420 || subtype_ == MEDIASUBTYPE_IYUV)
      in_format_ = AV_PIX_FMT_YUV420P;
    else return VFW_E_TYPE_NOT_ACCEPTED;

    const VIDEOINFOHEADER* profile = settings.media_type.VideoInfo();
    const char* name = VideoEncoderFor(settings.media_type.subtype);
    const AVCodec* codec = name ? avcodec_find_encoder_by_name(name) : nullptr;
    if (!codec) return VFW_E_TYPE_NOT_ACCEPTED;
    // A zero size in the profile means the input's own size; the frame duration below falls back
    // the same way, and finally to 666667 units of 100 ns, about 15 frames per second.
    long width = profile && profile->bmiHeader.biWidth > 0 ? profile->bmiHeader.biWidth : in_width_;
    long height = profile && profile->bmiHeader.biHeight != 0 ? std::labs(profile->bmiHeader.biHeight) : in_height_;
    REFERENCE_TIME per_frame = profile && profile->AvgTimePerFrame > 0 ? profile->AvgTimePerFrame : 0;
    if (per_frame <= 0) {
      const VIDEOINFOHEADER* vih = input.VideoInfo();
      per_frame = vih && vih->AvgTimePerFrame > 0 ? vih->AvgTimePerFrame : 666667;
    }
    frame_duration_ = per_frame;
    // A duration of 400000 gives 1e7 / 400000 = 25, so the rate is 25/1 and the time base 1/25.
    // One tick is therefore one frame, which is what Encode counts in.
    AVRational rate = av_d2q(1e7 / double(per_frame), 60000);

    codec_ = avcodec_alloc_context3(codec);
    if (!codec_) return E_OUTOFMEMORY;
    codec_->width = Even(width);
    codec_->height = Even(height);
    codec_->pix_fmt = AV_PIX_FMT_YUV420P;
    codec_->time_base = av_inv_q(rate);
    codec_->framerate = rate;
    codec_->bit_rate = settings.bitrate > 0 ? settings.bitrate : 300000;
    // The buffer is in bits: 300000 bit/s over a 3000 ms window gives 900000. Windows below one
    // second count as one second, and the product is made in 64 bits and capped because the field
    // is an int.
    codec_->rc_buffer_size = static_cast<int>(std::min<std::int64_t>(
        INT32_MAX, std::int64_t(codec_->bit_rate) * std::max<DWORD>(settings.buffer_window, 1000) / 1000));
    codec_->rc_max_rate = codec_->bit_rate;
    codec_->rc_min_rate = 0;
    // Spacing and duration share a unit, so the quotient is a frame count: 30000000 / 400000 = 75.
    // A spacing of zero or shorter than one frame gives 240, and nothing exceeds 600.
    long gop = settings.key_spacing > 0 ? static_cast<long>(settings.key_spacing / per_frame) : 0;
    codec_->gop_size = static_cast<int>(std::clamp<long>(gop > 0 ? gop : 240, 1, 600));
    // Without B-frames, decoding order and display order are the same.
    codec_->max_b_frames = 0;
    // Has to be set before the codec is opened: the codec headers then land in the context, from
    // where NewStream copies them into the stream.
    codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(codec_, codec, nullptr) < 0) return E_FAIL;
    scaler_ = sws_getContext(in_width_, in_height_, in_format_, codec_->width, codec_->height, AV_PIX_FMT_YUV420P,
                             SWS_BICUBIC, nullptr, nullptr, nullptr);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!scaler_ || !frame_ || !packet_) return E_OUTOFMEMORY;
    frame_->format = AV_PIX_FMT_YUV420P;
    frame_->width = codec_->width;
    frame_->height = codec_->height;
    if (av_frame_get_buffer(frame_, 32) < 0) return E_OUTOFMEMORY;
    *codec_out = codec_;
    return S_OK;
  }

  HRESULT Encode(const std::uint8_t* data, std::size_t size, REFERENCE_TIME start) override {
    if (flushed_) return VFW_E_WRONG_STATE;
    // The plane pointers below assume a full picture, so a shorter sample is refused before the
    // scaler could read past its end.
    if (size < FrameSizeBytes(subtype_, in_width_, in_height_)) return VFW_E_BUFFER_OVERFLOW;
    const std::uint8_t* planes[4] = {};
    int strides[4] = {};
    if (in_format_ == AV_PIX_FMT_YUV420P) {
      // Luma comes first, then two quarter-size chroma planes: at 320x240 they start at 76800 and
      // 96000. YV12 stores V before U, whereas FFmpeg wants U in plane 1.
      const std::uint8_t* second = data + std::size_t(in_width_) * in_height_;
      const std::uint8_t* third = second + std::size_t(in_width_ / 2) * (in_height_ / 2);
      bool yv12 = subtype_ == MEDIASUBTYPE_YV12;
      planes[0] = data;
      planes[1] = yv12 ? third : second;
      planes[2] = yv12 ? second : third;
      strides[0] = in_width_;
      strides[1] = strides[2] = in_width_ / 2;
    } else {
      // DIB rows are padded to four bytes: 322 pixels of RGB24 take 966 bytes and occupy 968.
      int stride = (in_width_ * (in_format_ == AV_PIX_FMT_BGR24 ? 3 : 4) + 3) & ~3;
      // For a bottom-up picture the scaler starts at the last stored row and walks backwards,
      // which turns the image upright without a copy.
      planes[0] = bottom_up_ ? data + std::size_t(in_height_ - 1) * stride : data;
      strides[0] = bottom_up_ ? -stride : stride;
    }
    // The codec may still hold a reference to the previous picture's buffer; scaling into it
    // directly would alter a frame already handed over.
    if (av_frame_make_writable(frame_) < 0) return E_OUTOFMEMORY;
    sws_scale(scaler_, planes, strides, 0, in_height_, frame_->data, frame_->linesize);
    // Frame numbers from the sample times keep gaps and repeats honest; they
    // only ever move forward.
    std::int64_t pts = static_cast<std::int64_t>(std::llround(double(start) / double(frame_duration_)));
    // With a duration of 400000, a start of 800000 is frame 2; a second sample with the same start
    // becomes 3. Since the count begins at -1, a first sample that starts before zero becomes
    // frame 0.
    if (pts <= last_pts_) pts = last_pts_ + 1;
    last_pts_ = pts;
    frame_->pts = pts;
    return Send(frame_);
  }

  HRESULT Flush() override {
    if (flushed_) return S_OK;
    // Set before sending, so a failed flush is not tried again. The null frame puts the codec into
    // draining, after which it takes no more input.
    flushed_ = true;
    return Send(nullptr);
  }

 private:
  // One frame may yield no packet or several, so packets are collected until the codec wants more
  // input (EAGAIN) or is fully drained (EOF). An error from the output ends the loop at once.
  HRESULT Send(AVFrame* frame) {
    if (avcodec_send_frame(codec_, frame) < 0) return E_FAIL;
    for (;;) {
      int result = avcodec_receive_packet(codec_, packet_);
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return S_OK;
      if (result < 0) return E_FAIL;
      HRESULT hr = output_->Write(packet_, index_, codec_);
      if (FAILED(hr)) return hr;
    }
  }

  AsfOutput* output_;
  // Must equal the position of the stream that AsfOutput appends right after Open succeeds.
  int index_;
  AVCodecContext* codec_ = nullptr;
  SwsContext* scaler_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  GUID subtype_{};
  AVPixelFormat in_format_ = AV_PIX_FMT_NONE;
  int in_width_ = 0, in_height_ = 0;
  bool bottom_up_ = true;
  REFERENCE_TIME frame_duration_ = 333333;
  std::int64_t last_pts_ = -1;
  bool flushed_ = false;
};

class AudioEncoder final : public AsfStreamEncoder {
 public:
  AudioEncoder(AsfOutput* output, int index) : output_(output), index_(index) {}
  ~AudioEncoder() override {
    avcodec_free_context(&codec_);
    swr_free(&resampler_);
    if (fifo_) av_audio_fifo_free(fifo_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
  }

  HRESULT Open(const CMediaType& input, const StreamSettings& settings, AVCodecContext** codec_out) {
    const WAVEFORMATEX* in = input.WaveFormat();
    if (!in || in->wFormatTag != WAVE_FORMAT_PCM || in->wBitsPerSample != 16 || in->nChannels < 1 ||
        in->nChannels > 2 || in->nSamplesPerSec == 0)
      return VFW_E_TYPE_NOT_ACCEPTED;
    in_channels_ = in->nChannels;
    const WAVEFORMATEX* out = settings.media_type.WaveFormat();
    const char* name = AudioEncoderFor(settings.media_type.subtype);
    const AVCodec* codec = name ? avcodec_find_encoder_by_name(name) : nullptr;
    // Unlike video, audio has no fallback to the input's values: rate and channel count come from
    // the profile, so its wave format is required.
    if (!codec || !out) return VFW_E_TYPE_NOT_ACCEPTED;
    codec_ = avcodec_alloc_context3(codec);
    if (!codec_) return E_OUTOFMEMORY;
    codec_->sample_rate = static_cast<int>(out->nSamplesPerSec);
    av_channel_layout_default(&codec_->ch_layout, out->nChannels);
    // Resampler, queue and frames all use this planar float layout; a change here has to be made
    // in each of them.
    codec_->sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec_->bit_rate = settings.bitrate > 0 ? settings.bitrate : 64000;
    // One tick is one sample, so next_pts_ is simply the number of samples sent.
    codec_->time_base = AVRational{1, codec_->sample_rate};
    codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(codec_, codec, nullptr) < 0) return E_FAIL;
    AVChannelLayout in_layout;
    av_channel_layout_default(&in_layout, in_channels_);
    if (swr_alloc_set_opts2(&resampler_, &codec_->ch_layout, AV_SAMPLE_FMT_FLTP, codec_->sample_rate, &in_layout,
                            AV_SAMPLE_FMT_S16, static_cast<int>(in->nSamplesPerSec), 0, nullptr) < 0 ||
        swr_init(resampler_) < 0)
      return E_FAIL;
    in_rate_ = static_cast<int>(in->nSamplesPerSec);
    // frame_size is known only once the codec is open, and is 0 when it accepts any length. Drain
    // uses the same 2048 in that case. The queue grows on writing, so this is only a starting
    // size.
    fifo_ = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, out->nChannels, codec_->frame_size > 0 ? codec_->frame_size : 2048);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!fifo_ || !frame_ || !packet_) return E_OUTOFMEMORY;
    *codec_out = codec_;
    return S_OK;
  }

  // The start time is ignored: audio is placed by counting samples, so a gap between input samples
  // leaves no gap in the file.
  HRESULT Encode(const std::uint8_t* data, std::size_t size, REFERENCE_TIME) override {
    if (flushed_) return VFW_E_WRONG_STATE;
    // Two bytes per channel: 8192 bytes of stereo are 2048 samples. An incomplete sample at the
    // end is dropped.
    int in_samples = static_cast<int>(size / (2 * in_channels_));
    if (in_samples <= 0) return S_OK;
    HRESULT hr = Convert(&data, in_samples);
    return FAILED(hr) ? hr : Drain(false);
  }

  // The order matters: the resampler's tail goes into the queue, the queue is emptied with
  // padding, and only then is the codec drained, since it refuses frames after the null one.
  HRESULT Flush() override {
    if (flushed_) return S_OK;
    flushed_ = true;
    HRESULT hr = Convert(nullptr, 0);  // what the resampler still holds
    if (SUCCEEDED(hr)) hr = Drain(true);
    if (SUCCEEDED(hr)) hr = Send(nullptr);
    return hr;
  }

 private:
  HRESULT Convert(const std::uint8_t* const* data, int in_samples) {
    // An upper bound that includes what the resampler has buffered, so one conversion call has
    // room for everything.
    int room = swr_get_out_samples(resampler_, in_samples);
    if (room <= 0) return S_OK;
    std::vector<std::vector<float>> planes(codec_->ch_layout.nb_channels, std::vector<float>(room));
    std::vector<std::uint8_t*> pointers;
    for (auto& p : planes) pointers.push_back(reinterpret_cast<std::uint8_t*>(p.data()));
    int produced = swr_convert(resampler_, pointers.data(), room, const_cast<const std::uint8_t**>(data), in_samples);
    if (produced < 0) return E_FAIL;
    if (produced > 0 && av_audio_fifo_write(fifo_, reinterpret_cast<void**>(pointers.data()), produced) < produced)
      return E_OUTOFMEMORY;
    return S_OK;
  }

  // Encodes whole frames from the queue (and, at the end, the rest padded).
  HRESULT Drain(bool final) {
    const int frame_size = codec_->frame_size > 0 ? codec_->frame_size : 2048;
    while (av_audio_fifo_size(fifo_) >= frame_size || (final && av_audio_fifo_size(fifo_) > 0)) {
      // With frames of 2048 and 5000 samples queued, two full frames go out and 904 stay for the
      // next call. On the final pass those 904 are sent with 1144 zeros behind them.
      int n = std::min(frame_size, av_audio_fifo_size(fifo_));
      // Each frame gets a new buffer because the codec may still refer to the last one.
      // Unreferencing also resets the fields, hence their being set again.
      av_frame_unref(frame_);
      frame_->nb_samples = frame_size;
      frame_->format = AV_SAMPLE_FMT_FLTP;
      frame_->sample_rate = codec_->sample_rate;
      av_channel_layout_copy(&frame_->ch_layout, &codec_->ch_layout);
      if (av_frame_get_buffer(frame_, 0) < 0) return E_OUTOFMEMORY;
      for (int c = 0; c < codec_->ch_layout.nb_channels; ++c)
        std::fill_n(reinterpret_cast<float*>(frame_->data[c]), frame_size, 0.0f);
      av_audio_fifo_read(fifo_, reinterpret_cast<void**>(frame_->data), n);
      frame_->pts = next_pts_;
      next_pts_ += frame_size;
      HRESULT hr = Send(frame_);
      if (FAILED(hr)) return hr;
    }
    return S_OK;
  }

  HRESULT Send(AVFrame* frame) {
    if (avcodec_send_frame(codec_, frame) < 0) return E_FAIL;
    for (;;) {
      int result = avcodec_receive_packet(codec_, packet_);
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return S_OK;
      if (result < 0) return E_FAIL;
      HRESULT hr = output_->Write(packet_, index_, codec_);
      if (FAILED(hr)) return hr;
    }
  }

  AsfOutput* output_;
  int index_;
  AVCodecContext* codec_ = nullptr;
  SwrContext* resampler_ = nullptr;
  AVAudioFifo* fifo_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  int in_channels_ = 2, in_rate_ = 44100;
  std::int64_t next_pts_ = 0;
  bool flushed_ = false;
};
}  // namespace

// After Finish there is no container left, so this does not touch a completed file.
AsfOutput::~AsfOutput() { Abandon(); }

HRESULT AsfOutput::Prepare(const std::string& final_path) {
  Abandon();
  if (final_path.empty()) return E_INVALIDARG;
  final_path_ = final_path;
  // Placed beside the final file so the rename stays within one file system; the process id keeps
  // two processes apart.
  temp_path_ = final_path + ".tmp-" + std::to_string(::getpid());
  if (avformat_alloc_output_context2(&format_, nullptr, "asf", temp_path_.c_str()) < 0 || !format_) return E_FAIL;
  failure_ = S_OK;
  return S_OK;
}

// The codec must already be open, since its headers are copied here. The time base is only a
// proposal that the muxer may replace when the header is written, which is why Write rescales.
AVStream* AsfOutput::NewStream(AVCodecContext* codec) {
  AVStream* stream = avformat_new_stream(format_, nullptr);
  if (!stream) return nullptr;
  if (avcodec_parameters_from_context(stream->codecpar, codec) < 0) return nullptr;
  stream->time_base = codec->time_base;
  return stream;
}

AsfStreamEncoder* AsfOutput::AddVideo(const CMediaType& input, const StreamSettings& settings, HRESULT* hr) {
  if (!format_) {
    *hr = E_UNEXPECTED;
    return nullptr;
  }
  // The index is taken before the stream exists. It holds because opening the encoder adds no
  // stream and NewStream appends the next one.
  auto encoder = std::make_unique<VideoEncoder>(this, static_cast<int>(format_->nb_streams));
  AVCodecContext* codec = nullptr;
  *hr = encoder->Open(input, settings, &codec);
  if (FAILED(*hr)) return nullptr;
  if (!NewStream(codec)) {
    *hr = E_OUTOFMEMORY;
    return nullptr;
  }
  encoders_.push_back(std::move(encoder));
  return encoders_.back().get();
}

AsfStreamEncoder* AsfOutput::AddAudio(const CMediaType& input, const StreamSettings& settings, HRESULT* hr) {
  if (!format_) {
    *hr = E_UNEXPECTED;
    return nullptr;
  }
  auto encoder = std::make_unique<AudioEncoder>(this, static_cast<int>(format_->nb_streams));
  AVCodecContext* codec = nullptr;
  *hr = encoder->Open(input, settings, &codec);
  if (FAILED(*hr)) return nullptr;
  if (!NewStream(codec)) {
    *hr = E_OUTOFMEMORY;
    return nullptr;
  }
  encoders_.push_back(std::move(encoder));
  return encoders_.back().get();
}

HRESULT AsfOutput::Open() {
  if (!format_ || format_->nb_streams == 0) return E_UNEXPECTED;
  if (avio_open(&format_->pb, temp_path_.c_str(), AVIO_FLAG_WRITE) < 0) return E_ACCESSDENIED;
  if (avformat_write_header(format_, nullptr) < 0) return E_FAIL;
  header_written_ = true;
  return S_OK;
}

HRESULT AsfOutput::Write(AVPacket* packet, int index, AVCodecContext* codec) {
  std::lock_guard lock(mutex_);
  if (!IsOpen()) return VFW_E_WRONG_STATE;
  // A muxer failure sticks: later packets get the same error instead of being written after a
  // hole.
  if (FAILED(failure_)) return failure_;
  packet->stream_index = index;
  // If the stream's time base is 1/1000, frame 3 at 1/25 becomes 120.
  av_packet_rescale_ts(packet, codec->time_base, format_->streams[index]->time_base);
  if (av_interleaved_write_frame(format_, packet) < 0) failure_ = E_FAIL;
  return failure_;
}

HRESULT AsfOutput::Finish() {
  if (!IsOpen()) return VFW_E_WRONG_STATE;
  HRESULT hr = S_OK;
  // Runs without the lock, because flushing comes back through Write, which takes the same
  // non-recursive mutex. The remaining encoders are flushed even if one fails.
  for (auto& encoder : encoders_) {
    HRESULT flushed = encoder->Flush();
    if (FAILED(flushed)) hr = flushed;
  }
  {
    std::lock_guard lock(mutex_);
    if (FAILED(failure_)) hr = failure_;
    if (SUCCEEDED(hr) && av_write_trailer(format_) < 0) hr = E_FAIL;
    // Closing writes out buffered data, so its result counts and it has to precede the rename.
    if (avio_closep(&format_->pb) < 0 && SUCCEEDED(hr)) hr = E_FAIL;
  }
  if (SUCCEEDED(hr) && std::rename(temp_path_.c_str(), final_path_.c_str()) != 0) hr = E_ACCESSDENIED;
  if (FAILED(hr)) std::remove(temp_path_.c_str());
  encoders_.clear();
  avformat_free_context(format_);
  format_ = nullptr;
  header_written_ = false;
  return hr;
}

// Drops the encoders without flushing them. Works in any state, including before Prepare and after
// Finish.
void AsfOutput::Abandon() {
  encoders_.clear();
  if (format_) {
    if (format_->pb) avio_closep(&format_->pb);
    if (header_written_) std::remove(temp_path_.c_str());
    avformat_free_context(format_);
    format_ = nullptr;
  }
  header_written_ = false;
}

}  // namespace vs::wmf
