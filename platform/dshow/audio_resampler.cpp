/*
 * Wraps one libswresample context that is built on demand and kept while the formats stay the
 * same. ConvertFrame and ConvertBuffer both go through Prepare, which reuses or rebuilds the
 * context, and then Run, which appends packed samples to the caller's vector. Samples held back
 * inside the context come out with later calls, and are lost when Reset or a change of format
 * frees it.
 */
#include "dshow/audio_resampler.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

namespace vs::dshow {

PcmFormat PcmFormatOf(const WAVEFORMATEX& wave) {
  PcmFormat f;
  f.rate = static_cast<int>(wave.nSamplesPerSec);
  f.channels = wave.nChannels;
  if (wave.wFormatTag == WAVE_FORMAT_PCM) {
    switch (wave.wBitsPerSample) {
      case 8: f.sample_format = AV_SAMPLE_FMT_U8; break;
      case 16: f.sample_format = AV_SAMPLE_FMT_S16; break;
      case 32: f.sample_format = AV_SAMPLE_FMT_S32; break;
      default: break;
    }
  } else if (wave.wFormatTag == WAVE_FORMAT_IEEE_FLOAT && wave.wBitsPerSample == 32) {
    f.sample_format = AV_SAMPLE_FMT_FLT;
  }
  // Catches zeros, and also a rate too large for int, which turns negative in the cast.
  if (f.rate <= 0 || f.channels <= 0) f.sample_format = AV_SAMPLE_FMT_NONE;
  return f;
}

AudioResampler::~AudioResampler() {
  swr_free(&context_);
  av_channel_layout_uninit(&in_layout_);
}

void AudioResampler::Reset() {
  // swr_free also nulls context_, which is what makes the next Prepare build a new one.
  swr_free(&context_);
  in_format_ = AV_SAMPLE_FMT_NONE;
}

bool AudioResampler::Prepare(const AVChannelLayout& in_layout, AVSampleFormat in_format, int in_rate,
                             const PcmFormat& target) {
  if (context_ && in_format == in_format_ && in_rate == in_rate_ && target == target_ &&
      av_channel_layout_compare(&in_layout, &in_layout_) == 0)
    return true;
  swr_free(&context_);
  av_channel_layout_uninit(&in_layout_);
  if (av_channel_layout_copy(&in_layout_, &in_layout) < 0) return false;
  in_format_ = in_format;
  in_rate_ = in_rate;
  target_ = target;
  AVChannelLayout out_layout{};
  av_channel_layout_default(&out_layout, target.channels);
  int rc = swr_alloc_set_opts2(&context_, &out_layout, target.sample_format, target.rate, &in_layout_, in_format,
                               in_rate, 0, nullptr);
  av_channel_layout_uninit(&out_layout);
  if (rc < 0 || !context_) return false;
  if (swr_init(context_) < 0) {
    // Leaves context_ null, so the formats stored above cannot match on the next call and Prepare
    // tries again.
    swr_free(&context_);
    return false;
  }
  return true;
}

bool AudioResampler::Run(const uint8_t** input, int in_samples, const PcmFormat& target, std::vector<BYTE>* out) {
  // An upper bound that includes samples still held in the context. The vector grows by this much
  // and is cut back to what swr_convert really wrote: 480 stereo 16-bit samples keep 480 * 4 =
  // 1920 bytes.
  int capacity = swr_get_out_samples(context_, in_samples);
  if (capacity < 0) return false;
  int frame_bytes = target.channels * av_get_bytes_per_sample(target.sample_format);
  size_t old = out->size();
  out->resize(old + static_cast<size_t>(capacity) * frame_bytes);
  // Taken after the resize, which may move the vector's storage.
  uint8_t* dst = out->data() + old;
  int got = swr_convert(context_, &dst, capacity, input, in_samples);
  if (got < 0) {
    out->resize(old);
    return false;
  }
  out->resize(old + static_cast<size_t>(got) * frame_bytes);
  return true;
}

bool AudioResampler::ConvertFrame(const AVFrame* frame, const PcmFormat& target, std::vector<BYTE>* out) {
  // Checked for each frame, so a stream that changes format midway gets a new context.
  if (!Prepare(frame->ch_layout, static_cast<AVSampleFormat>(frame->format), frame->sample_rate, target)) return false;
  return Run(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples, target, out);
}

bool AudioResampler::ConvertBuffer(const BYTE* data, size_t bytes, const PcmFormat& source, const PcmFormat& target,
                                   std::vector<BYTE>* out) {
  // Also keeps frame_bytes below from being zero, as it is a divisor.
  if (source.sample_format == AV_SAMPLE_FMT_NONE || source.channels <= 0) return false;
  AVChannelLayout layout{};
  av_channel_layout_default(&layout, source.channels);
  bool ok = Prepare(layout, source.sample_format, source.rate, target);
  av_channel_layout_uninit(&layout);
  if (!ok) return false;
  int frame_bytes = source.channels * av_get_bytes_per_sample(source.sample_format);
  const uint8_t* planes[1] = {data};
  // Interleaved data is a single plane. The division counts whole sample frames only: 1003 bytes
  // of 16-bit stereo give 250, and the last 3 bytes are not converted.
  return Run(planes, static_cast<int>(bytes / frame_bytes), target, out);
}

}  // namespace vs::dshow
