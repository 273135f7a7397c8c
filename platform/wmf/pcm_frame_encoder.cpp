/*
 * Pushed PCM runs through the resampler into a FIFO, leaves it in encoder-sized frames and reaches
 * the sink as packets before the call returns. Open has to succeed before anything is pushed.
 * Finish empties the stages in the order the data passes them: resampler, FIFO, encoder. After
 * that the encoder takes no more frames. Timestamps count samples at the encoder's rate, starting
 * from zero.
 */
#include "wmf/pcm_frame_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <vector>

namespace vs::mux {

PcmFrameEncoder::~PcmFrameEncoder() {
  avcodec_free_context(&codec_);
  swr_free(&resampler_);
  if (fifo_) av_audio_fifo_free(fifo_);
  av_frame_free(&frame_);
  av_packet_free(&packet_);
}

// Meant to be called once per object. When a step fails, what was already allocated stays in the
// members until the destructor frees it.
HRESULT PcmFrameEncoder::Open(const Settings& settings, int input_rate, int input_channels) {
  const AVCodec* codec = settings.encoder ? avcodec_find_encoder_by_name(settings.encoder) : nullptr;
  if (!codec || input_rate <= 0 || input_channels < 1) return E_FAIL;
  codec_ = avcodec_alloc_context3(codec);
  if (!codec_) return E_OUTOFMEMORY;
  input_channels_ = input_channels;
  codec_->sample_rate = settings.sample_rate;
  av_channel_layout_default(&codec_->ch_layout, settings.channels);
  codec_->sample_fmt = settings.format;
  // One tick is one output sample, which lets EncodeFrames advance the timestamp by the frame size
  // alone.
  codec_->time_base = AVRational{1, settings.sample_rate};
  if (settings.profile != -99) codec_->profile = settings.profile;
  // A bit rate takes precedence over quality. Quality is scaled to FFmpeg's lambda units: 2
  // becomes 2 * 118 = 236.
  if (settings.bit_rate > 0) {
    codec_->bit_rate = settings.bit_rate;
  } else if (settings.quality > 0) {
    codec_->flags |= AV_CODEC_FLAG_QSCALE;
    codec_->global_quality = FF_QP2LAMBDA * settings.quality;
  }
  // Has to be set before avcodec_open2, which is where an encoder prepares its out-of-band
  // headers.
  if (settings.global_header) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(codec_, codec, nullptr) < 0) return E_FAIL;
  AVChannelLayout in_layout;
  av_channel_layout_default(&in_layout, input_channels);
  if (swr_alloc_set_opts2(&resampler_, &codec_->ch_layout, codec_->sample_fmt, codec_->sample_rate, &in_layout,
                          AV_SAMPLE_FMT_S16, input_rate, 0, nullptr) < 0 ||
      swr_init(resampler_) < 0)
    return E_FAIL;
  // Comes after avcodec_open2 because the encoder sets its frame size there. The size is only the
  // starting capacity; writing more makes the FIFO grow.
  fifo_ = av_audio_fifo_alloc(codec_->sample_fmt, settings.channels, FrameSize());
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  return fifo_ && frame_ && packet_ ? S_OK : E_OUTOFMEMORY;
}

// Encoders that accept frames of any length report 0, and 2048 samples are used for them.
int PcmFrameEncoder::FrameSize() const { return codec_ && codec_->frame_size > 0 ? codec_->frame_size : 2048; }

HRESULT PcmFrameEncoder::Push(const std::uint8_t* pcm, std::size_t bytes, const PacketSink& sink) {
  if (!codec_) return E_UNEXPECTED;
  // A sample here covers all channels, and an incomplete one at the end is dropped: 4099 stereo
  // bytes give 1024 samples and leave 3 bytes unused.
  int samples = static_cast<int>(bytes / (2 * std::size_t(input_channels_)));
  if (samples <= 0) return S_OK;
  HRESULT hr = Convert(&pcm, samples);
  return FAILED(hr) ? hr : EncodeFrames(false, sink);
}

HRESULT PcmFrameEncoder::Finish(const PacketSink& sink) {
  if (!codec_) return E_UNEXPECTED;
  HRESULT hr = Convert(nullptr, 0);  // what the resampler still holds
  if (SUCCEEDED(hr)) hr = EncodeFrames(true, sink);
  if (SUCCEEDED(hr)) hr = Send(nullptr, sink);
  return hr;
}

HRESULT PcmFrameEncoder::Convert(const std::uint8_t* const* data, int samples) {
  // An upper bound that includes samples still buffered from earlier calls, so swr_convert can
  // deliver everything into this room.
  int room = swr_get_out_samples(resampler_, samples);
  if (room <= 0) return S_OK;
  const int channels = codec_->ch_layout.nb_channels;
  const int bytes = av_get_bytes_per_sample(codec_->sample_fmt);
  const bool planar = av_sample_fmt_is_planar(codec_->sample_fmt);
  // Planar formats need one buffer per channel, packed ones a single interleaved buffer. With room
  // for 1000 stereo samples, planar float takes two buffers of 4000 bytes and packed float one of
  // 8000.
  std::vector<std::vector<std::uint8_t>> planes(planar ? channels : 1,
                                                std::vector<std::uint8_t>(std::size_t(room) * bytes * (planar ? 1 : channels)));
  std::vector<std::uint8_t*> pointers;
  for (auto& p : planes) pointers.push_back(p.data());
  int produced = swr_convert(resampler_, pointers.data(), room, const_cast<const std::uint8_t**>(data), samples);
  if (produced < 0) return E_FAIL;
  if (produced > 0 && av_audio_fifo_write(fifo_, reinterpret_cast<void**>(pointers.data()), produced) < produced)
    return E_OUTOFMEMORY;
  return S_OK;
}

HRESULT PcmFrameEncoder::EncodeFrames(bool final, const PacketSink& sink) {
  const int frame_size = FrameSize();
  while (av_audio_fifo_size(fifo_) >= frame_size || (final && av_audio_fifo_size(fifo_) > 0)) {
    int n = std::min(frame_size, av_audio_fifo_size(fifo_));
    // Each round gets a fresh buffer, as the encoder may still hold a reference to the previous
    // one.
    av_frame_unref(frame_);
    frame_->nb_samples = frame_size;
    frame_->format = codec_->sample_fmt;
    frame_->sample_rate = codec_->sample_rate;
    av_channel_layout_copy(&frame_->ch_layout, &codec_->ch_layout);
    if (av_frame_get_buffer(frame_, 0) < 0) return E_OUTOFMEMORY;
    // The frame keeps its full length even when fewer samples remain, so the silence must be laid
    // down before the read: with 500 samples left for a 1024-sample frame, the last 524 stay
    // silent.
    av_samples_set_silence(frame_->data, 0, frame_size, codec_->ch_layout.nb_channels, codec_->sample_fmt);
    av_audio_fifo_read(fifo_, reinterpret_cast<void**>(frame_->data), n);
    frame_->pts = next_pts_;
    next_pts_ += frame_size;
    HRESULT hr = Send(frame_, sink);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT PcmFrameEncoder::Send(AVFrame* frame, const PacketSink& sink) {
  // A null frame tells the encoder to start draining.
  if (avcodec_send_frame(codec_, frame) < 0) return E_FAIL;
  // Taking every available packet after each frame leaves the encoder ready to accept the next
  // one.
  for (;;) {
    int result = avcodec_receive_packet(codec_, packet_);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return S_OK;
    if (result < 0) return E_FAIL;
    // The packet is reused after the call, so a sink that wants to keep the data must copy it or
    // take its own reference.
    HRESULT hr = sink(packet_);
    av_packet_unref(packet_);
    if (FAILED(hr)) return hr;
  }
}

}  // namespace vs::mux
