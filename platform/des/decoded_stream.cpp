/*
 * Reads the packets of one chosen stream with libavformat and turns them into frames with
 * libavcodec, fetching a packet only when the decoder has no frame ready. Open picks the stream
 * and sets up the decoder that Next and Seek work on. Next goes over to draining when reading
 * ends, and Seek leaves that state again, so a finished stream can be played once more.
 */
#include "des/decoded_stream.h"

#include <cstring>

namespace vs::des {
namespace {
constexpr AVRational kRefTime{1, 10'000'000};
// Corrupt packets are skipped, but a stream that keeps failing is given up.
constexpr int kMaxConsecutiveErrors = 64;
}  // namespace

DecodedStream::DecodedStream() = default;

DecodedStream::~DecodedStream() {
  // These calls accept null pointers, so an object that was not opened, or whose Open stopped half
  // way, is released the same way.
  av_packet_free(&packet_);
  avcodec_free_context(&codec_);
  avformat_close_input(&format_);
}

bool DecodedStream::Open(const std::string& path, AVMediaType type) {
  if (path.empty() || avformat_open_input(&format_, path.c_str(), nullptr, nullptr) < 0) return false;
  if (avformat_find_stream_info(format_, nullptr) < 0) return false;
  const AVCodec* decoder = nullptr;
  stream_ = av_find_best_stream(format_, type, -1, -1, &decoder, 0);
  if (stream_ < 0 || !decoder) return false;
  codec_ = avcodec_alloc_context3(decoder);
  packet_ = av_packet_alloc();
  if (!codec_ || !packet_) return false;
  if (avcodec_parameters_to_context(codec_, format_->streams[stream_]->codecpar) < 0) return false;
  codec_->thread_count = 0;  // as many as the machine has
  codec_->pkt_timebase = format_->streams[stream_]->time_base;
  if (avcodec_open2(codec_, decoder, nullptr) < 0) return false;
  for (unsigned i = 0; i < format_->nb_streams; ++i)
    if (int(i) != stream_) format_->streams[i]->discard = AVDISCARD_ALL;
  const AVStream* s = format_->streams[stream_];
  still_ = type == AVMEDIA_TYPE_VIDEO &&
           ((format_->iformat->flags & AVFMT_NOTIMESTAMPS) || s->nb_frames == 1 ||
            std::strstr(format_->iformat->name, "image2") || std::strstr(format_->iformat->name, "_pipe"));
  return true;
}

bool DecodedStream::Next(AVFrame* frame) {
  if (!codec_) return false;
  for (;;) {
    int r = avcodec_receive_frame(codec_, frame);
    if (r == 0) {
      errors_ = 0;
      return true;
    }
    if (r == AVERROR_EOF) return false;
    // Receiving and sending share one error count, which a decoded frame clears: the 65th error
    // without a frame in between ends the stream.
    if (r != AVERROR(EAGAIN) && ++errors_ > kMaxConsecutiveErrors) return false;
    if (draining_) return false;
    r = av_read_frame(format_, packet_);
    if (r < 0) {
      draining_ = true;
      // The null packet starts draining: the decoder then hands out the frames it still holds
      // back.
      avcodec_send_packet(codec_, nullptr);
      continue;
    }
    if (packet_->stream_index == stream_) {
      if (avcodec_send_packet(codec_, packet_) < 0 && ++errors_ > kMaxConsecutiveErrors) {
        av_packet_unref(packet_);
        return false;
      }
    }
    av_packet_unref(packet_);
  }
}

bool DecodedStream::Seek(REFERENCE_TIME time) {
  if (!codec_) return false;
  const AVStream* s = format_->streams[stream_];
  int64_t target = av_rescale_q(time, kRefTime, s->time_base);
  // Timestamps need not begin at 0: with a time base of 1/90000 and a start_time of 9000, one
  // second becomes 90000 + 9000 = 99000.
  if (s->start_time != AV_NOPTS_VALUE) target += s->start_time;
  int r = av_seek_frame(format_, stream_, target, AVSEEK_FLAG_BACKWARD);
  if (r < 0) r = av_seek_frame(format_, stream_, target, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
  // Frames buffered in the decoder belong to the old position, and a drained decoder takes no
  // packets until it is flushed.
  avcodec_flush_buffers(codec_);
  draining_ = false;
  errors_ = 0;
  return r >= 0;
}

REFERENCE_TIME DecodedStream::TimeOf(const AVFrame* frame) const {
  const AVStream* s = format_->streams[stream_];
  int64_t ts = frame->best_effort_timestamp;
  if (ts == AV_NOPTS_VALUE) ts = frame->pts;
  if (ts == AV_NOPTS_VALUE) return 0;
  if (s->start_time != AV_NOPTS_VALUE) ts -= s->start_time;
  return av_rescale_q(ts, s->time_base, kRefTime);
}

}  // namespace vs::des
