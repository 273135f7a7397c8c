/*
 * Decodes one media file forward and serves samples by position from a sliding buffer. Read
 * decides between seeking and decoding on, calls DecodeMore until the buffer reaches the end of
 * the request or the media ends, then copies the overlap. buffer_start_ ties the buffer to media
 * time: it is set from the first frame after opening or a seek, and then moves only as samples are
 * dropped. Open must succeed before the first Read, which divides by the channel count set there.
 */
#include "des/audio_source_reader.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace vs::des {
namespace {
// Further ahead than this, a seek is cheaper than decoding everything between.
constexpr std::int64_t kSeekAheadSeconds = 3;
}  // namespace

AudioSourceReader::AudioSourceReader() : frame_(av_frame_alloc()) {}

AudioSourceReader::~AudioSourceReader() {
  swr_free(&resampler_);
  av_frame_free(&frame_);
}

bool AudioSourceReader::Open(const std::string& path, int samples_per_sec, int channels) {
  if (!frame_ || samples_per_sec <= 0 || channels <= 0) return false;
  if (FAILED(stream_.Open(path, AVMEDIA_TYPE_AUDIO))) return false;
  rate_ = samples_per_sec;
  channels_ = channels;
  AVChannelLayout out_layout;
  av_channel_layout_default(&out_layout, channels);
  AVChannelLayout in_layout;
  if (stream_.Codec()->ch_layout.nb_channels > 0)
    av_channel_layout_copy(&in_layout, &stream_.Codec()->ch_layout);
  else
    av_channel_layout_default(&in_layout, 2);
  int r = swr_alloc_set_opts2(&resampler_, &out_layout, AV_SAMPLE_FMT_S16, rate_, &in_layout,
                              stream_.Codec()->sample_fmt, stream_.Codec()->sample_rate, 0, nullptr);
  av_channel_layout_uninit(&in_layout);
  av_channel_layout_uninit(&out_layout);
  return r >= 0 && swr_init(resampler_) >= 0;
}

// Clearing positioned_ makes the next decoded frame set buffer_start_ from its own time, because a
// seek may land before the position asked for.
void AudioSourceReader::Restart(std::int64_t position) {
  stream_.Seek(REFERENCE_TIME(position * 10'000'000 / rate_));
  swr_init(resampler_);  // drops what the resampler held
  buffer_.clear();
  positioned_ = false;
  ended_ = false;
}

bool AudioSourceReader::DecodeMore() {
  if (ended_) return false;
  REFERENCE_TIME start = 0;
  if (stream_.NextFrame(frame_, &start) != S_OK) {
    ended_ = true;
    return false;
  }
  if (!positioned_) {
    buffer_start_ = std::int64_t(start) * rate_ / 10'000'000;
    positioned_ = true;
  }
  const int in_rate = frame_->sample_rate > 0 ? frame_->sample_rate : stream_.Codec()->sample_rate;
  // Room for the samples the resampler holds plus this frame, rounded up: 1024 samples from 44100
  // to 48000 Hz with nothing held need 1115, and 16 spare make 1131.
  const int room = int(av_rescale_rnd(swr_get_delay(resampler_, in_rate) + frame_->nb_samples, rate_, in_rate,
                                      AV_ROUND_UP)) + 16;
  const std::size_t old = buffer_.size();
  buffer_.resize(old + std::size_t(room) * channels_);
  std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(buffer_.data() + old)};
  int got = swr_convert(resampler_, out, room, const_cast<const std::uint8_t**>(frame_->extended_data),
                        frame_->nb_samples);
  // Trims the buffer to what was converted; a negative error code counts as nothing.
  buffer_.resize(old + std::size_t(std::max(got, 0)) * channels_);
  av_frame_unref(frame_);
  return true;
}

void AudioSourceReader::Read(std::int64_t position, std::size_t frames, std::int16_t* out) {
  std::memset(out, 0, frames * channels_ * sizeof(std::int16_t));
  const auto buffered_end = [&] { return buffer_start_ + std::int64_t(buffer_.size() / channels_); };
  // At 48000 Hz, a position up to 144000 frames past the buffer's end is reached by decoding; one
  // before the buffer needs a seek.
  const bool jump = positioned_ ? (position < buffer_start_ || position > buffered_end() + kSeekAheadSeconds * rate_)
                                 : (!started_ && position > kSeekAheadSeconds * rate_);
  if (jump) Restart(position);
  started_ = true;
  // Dropping after each decoded frame keeps the buffer small while skipping ahead to position.
  const std::int64_t end = position + std::int64_t(frames);
  while ((!positioned_ || buffered_end() < end) && DecodeMore()) DropBefore(position);
  if (!positioned_) return;
  // For position 1000 and 480 frames with a buffer from 1200 to 2000, the first 200 frames of out
  // stay silent and the other 280 are copied.
  const std::int64_t from = std::max(position, buffer_start_), to = std::min(end, buffered_end());
  if (to > from)
    std::memcpy(out + (from - position) * channels_, buffer_.data() + (from - buffer_start_) * channels_,
                std::size_t(to - from) * channels_ * sizeof(std::int16_t));
  DropBefore(position);
}

void AudioSourceReader::DropBefore(std::int64_t position) {
  const std::int64_t held = std::int64_t(buffer_.size() / channels_);
  // The clamp leaves the buffer alone when position lies before it and empties it when position
  // lies beyond, so the buffer's end does not move.
  const std::int64_t drop = std::clamp<std::int64_t>(position - buffer_start_, 0, held);
  if (drop > 0) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + drop * channels_);
    buffer_start_ += drop;
  }
}

}  // namespace vs::des
