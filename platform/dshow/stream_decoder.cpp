#include "dshow/stream_decoder.h"

#include <algorithm>

#include "base/row_bands.h"
#include "dshow/alpha_over_black.h"
#include "dshow/refused_formats.h"

namespace vs::dshow {

namespace {
bool IsStillFormat(const AVFormatContext* format, const AVStream* stream) {
  const char* name = format->iformat ? format->iformat->name : "";
  std::string n(name);
  if (n.find("_pipe") != std::string::npos || n == "image2") return true;
  return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && stream->nb_frames == 1 &&
         (stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}
}  // namespace

int ThreadsBesideOtherWork(int width, int height, int cores) {
  constexpr long long kFullHd = 1920LL * 1088;  // coded heights round up to whole macroblocks
  if (std::max(width, 0) * static_cast<long long>(std::max(height, 0)) <= kFullHd) return 1;
  return std::max(cores / 2, 1);
}

int StillReduction(int max_reduction, int width, int height, int wanted_width, int wanted_height) {
  if (width <= 0 || height <= 0 || wanted_width <= 0 || wanted_height <= 0) return 0;
  int reduction = 0;
  while (reduction < std::min(max_reduction, 8) && AV_CEIL_RSHIFT(width, reduction + 1) >= wanted_width &&
         AV_CEIL_RSHIFT(height, reduction + 1) >= wanted_height)
    ++reduction;
  return reduction;
}

HRESULT StreamDecoder::Open(const std::string& path, AVMediaType type, int stream_index, bool single_frames,
                            DecodeThreads threads) {
  FormatPtr format;
  HRESULT hr = OpenMediaFile(path, &format, type);
  if (FAILED(hr)) return hr;
  return Open(std::move(format), type, stream_index, single_frames, threads);
}

HRESULT StreamDecoder::Open(FormatPtr format, AVMediaType type, int stream_index, bool single_frames,
                            DecodeThreads threads) {
  format_ = std::move(format);
  int index = stream_index;
  if (index < 0) index = av_find_best_stream(format_.get(), type, -1, -1, nullptr, 0);
  if (index < 0 || index >= static_cast<int>(format_->nb_streams)) return VFW_E_INVALID_FILE_FORMAT;
  stream_ = format_->streams[index];
  if (stream_->codecpar->codec_type != type) return VFW_E_INVALID_FILE_FORMAT;
  // Also when the file was opened elsewhere than in OpenMediaFile.
  if (IsRefusedStream(*stream_)) return VFW_E_UNKNOWN_FILE_TYPE;
  const AVCodec* decoder = avcodec_find_decoder(stream_->codecpar->codec_id);
  if (!decoder) return VFW_E_NO_DECOMPRESSOR;
  codec_.reset(avcodec_alloc_context3(decoder));
  if (!codec_) return E_OUTOFMEMORY;
  if (avcodec_parameters_to_context(codec_.get(), stream_->codecpar) < 0) return VFW_E_INVALID_FILE_FORMAT;
  codec_->thread_count = 0;  // FFmpeg picks a sensible number
  if (type == AVMEDIA_TYPE_VIDEO && threads == DecodeThreads::kBesideOtherWork)
    codec_->thread_count = ThreadsBesideOtherWork(codec_->width, codec_->height, UsableCores());
  // Reaching a frame far from its key frame decodes many frames: frame
  // threads pay off even for one picture.
  (void)single_frames;
#if defined(__SANITIZE_THREAD__)
  // FFmpeg's worker threads synchronise through atomics inside the library
  // that the thread checker cannot see; one decoding thread keeps its
  // reports about our own code.
  codec_->thread_count = 1;
#endif
  codec_->pkt_timebase = stream_->time_base;
  still_ = type == AVMEDIA_TYPE_VIDEO && IsStillFormat(format_.get(), stream_);
  // JPEG only: its decoder's reduced pictures are its whole ones shrunk;
  // other formats' (JPEG 2000) are blurrier.
  if (still_ && decoder->id == AV_CODEC_ID_MJPEG)
    codec_->lowres = StillReduction(decoder->max_lowres, codec_->width, codec_->height, reduce_to_width_,
                                    reduce_to_height_);
  if (type == AVMEDIA_TYPE_VIDEO) {
    shared_pictures_.emplace();
    shared_pictures_->ServeDecoder(codec_.get());
  }
  AVDictionary* options = nullptr;
  av_dict_set(&options, "codec_whitelist", AllowedDecoders(), 0);
  const int opened = avcodec_open2(codec_.get(), decoder, &options);
  av_dict_free(&options);
  if (opened < 0) return VFW_E_NO_DECOMPRESSOR;
  if (type == AVMEDIA_TYPE_VIDEO && (codec_->width <= 0 || codec_->height <= 0)) return VFW_E_INVALID_FILE_FORMAT;
  if (type == AVMEDIA_TYPE_AUDIO && (codec_->sample_rate <= 0 || codec_->ch_layout.nb_channels <= 0))
    return VFW_E_INVALID_FILE_FORMAT;
  for (unsigned i = 0; i < format_->nb_streams; ++i)
    format_->streams[i]->discard = static_cast<int>(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
  packet_.reset(av_packet_alloc());
  if (!packet_) return E_OUTOFMEMORY;
  return S_OK;
}

REFERENCE_TIME StreamDecoder::Duration() const {
  if (!stream_ || still_) return 0;
  if (stream_->duration != AV_NOPTS_VALUE && stream_->duration > 0)
    return ToRefTime(stream_->duration, stream_->time_base);
  if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
    return av_rescale(format_->duration, kUnitsPerSecond, AV_TIME_BASE);
  return 0;
}

REFERENCE_TIME StreamDecoder::FrameDuration() const {
  if (!stream_) return 0;
  AVRational rate = stream_->avg_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) rate = stream_->r_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) return 0;
  return av_rescale(kUnitsPerSecond, rate.den, rate.num);
}

REFERENCE_TIME StreamDecoder::FrameStart(const AVFrame* frame) {
  int64_t pts = frame->best_effort_timestamp;
  if (pts == AV_NOPTS_VALUE) pts = frame->pts;
  REFERENCE_TIME start;
  if (pts == AV_NOPTS_VALUE) {
    start = next_guess_;
  } else {
    int64_t origin = stream_->start_time != AV_NOPTS_VALUE ? stream_->start_time : 0;
    start = ToRefTime(pts - origin, stream_->time_base);
  }
  REFERENCE_TIME length = 0;
  if (codec_->codec_type == AVMEDIA_TYPE_AUDIO && frame->sample_rate > 0)
    length = av_rescale(frame->nb_samples, kUnitsPerSecond, frame->sample_rate);
  else
    length = FrameDuration();
  next_guess_ = start + length;
  return start;
}

HRESULT StreamDecoder::Seek(REFERENCE_TIME time) {
  if (!format_) return E_UNEXPECTED;
  if (time < 0) time = 0;
  if (still_) {
    // One picture covers every time: before it was read there is nothing to
    // move, afterwards its kept copy comes again.
    still_again_ = still_picture_ != nullptr;
    return S_OK;
  }
  int64_t origin = stream_->start_time != AV_NOPTS_VALUE ? stream_->start_time : 0;
  int64_t target = FromRefTime(time, stream_->time_base) + origin;
  int rc = av_seek_frame(format_.get(), stream_->index, target, AVSEEK_FLAG_BACKWARD);
  if (rc < 0) rc = av_seek_frame(format_.get(), stream_->index, target, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
  if (rc < 0) {
    // Some inputs (raw streams) cannot seek by time: start over and skip.
    rc = avformat_seek_file(format_.get(), -1, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE);
    if (rc < 0) return E_FAIL;
  }
  avcodec_flush_buffers(codec_.get());
  draining_ = false;
  ended_ = false;
  skip_before_ = time;
  next_guess_ = 0;
  return S_OK;
}

HRESULT StreamDecoder::ReceiveDecoded(AVFrame* frame, REFERENCE_TIME* start, bool* got) {
  *got = false;
  for (;;) {
    int rc = avcodec_receive_frame(codec_.get(), frame);
    if (rc == AVERROR(EAGAIN)) return S_OK;
    if (rc == AVERROR_EOF) {
      ended_ = true;
      return S_OK;
    }
    if (rc < 0) return E_FAIL;
    REFERENCE_TIME t = FrameStart(frame);
    if (skip_before_ >= 0) {
      REFERENCE_TIME end = next_guess_;
      // Keep the frame that covers the target (its end lies past it); a
      // still's one picture covers every time.
      if (end <= skip_before_ && !still_) {
        av_frame_unref(frame);
        continue;
      }
      skip_before_ = -1;
    }
    // Transparency is shown over black; a picture that cannot be
    // converted is given as it is.
    if (codec_->codec_type == AVMEDIA_TYPE_VIDEO) CompositeOverBlack(frame);
    *start = t;
    *got = true;
    ++frames_out_;
    if (still_ && !still_picture_) {
      FramePtr copy(av_frame_alloc());
      if (copy && av_frame_ref(copy.get(), frame) == 0) still_picture_ = std::move(copy);
    }
    return S_OK;
  }
}

HRESULT StreamDecoder::NextFrame(AVFrame* frame, REFERENCE_TIME* start) {
  if (!codec_) return E_UNEXPECTED;
  av_frame_unref(frame);
  if (still_again_) {
    still_again_ = false;
    if (av_frame_ref(frame, still_picture_.get()) < 0) return E_OUTOFMEMORY;
    *start = 0;
    return S_OK;
  }
  for (;;) {
    if (ended_) return S_FALSE;
    bool got = false;
    HRESULT hr = ReceiveDecoded(frame, start, &got);
    if (FAILED(hr)) {
      // A damaged frame: skip it, but give up on a stream that never decodes.
      if (++consecutive_errors_ > 64) return VFW_E_INVALID_FILE_FORMAT;
      continue;
    }
    if (got) {
      consecutive_errors_ = 0;
      return S_OK;
    }
    if (ended_) return S_FALSE;
    if (draining_) {
      // The decoder gave nothing more after the flush packet.
      ended_ = true;
      return S_FALSE;
    }
    int rc = av_read_frame(format_.get(), packet_.get());
    if (rc < 0) {
      draining_ = true;
      avcodec_send_packet(codec_.get(), nullptr);
      continue;
    }
    if (packet_->stream_index != stream_->index) {
      av_packet_unref(packet_.get());
      continue;
    }
    rc = avcodec_send_packet(codec_.get(), packet_.get());
    av_packet_unref(packet_.get());
    if (rc < 0 && rc != AVERROR(EAGAIN)) {
      if (++consecutive_errors_ > 64) return VFW_E_INVALID_FILE_FORMAT;
    }
  }
}

}  // namespace vs::dshow
