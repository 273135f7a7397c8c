/*
 * Encodes a synthetic picture and a sine tone with libavcodec and lays the packets out as timed
 * samples for the writer's tests. Encode looks up the option set in a process-wide cache and, on a
 * miss, runs EncodeVideo and then EncodeAudio on one EncodedStreams object. Both drain the encoder
 * after each frame and once more after a null frame; audio frames are collected first and then
 * grouped by PackAudioSample. Encoder errors are thrown as std::runtime_error.
 */
#include "encoded_streams.h"

#include <cmath>
#include <cstddef>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

namespace boxwright::test {
namespace {

// One second in the 100-ns units of the sample times.
constexpr std::int64_t kSecond = 10000000;

// libx264 writes 3-byte start codes before the later slices of a frame; the
// engine's encoder hands the writer 4-byte codes throughout.
std::vector<std::uint8_t> NormaliseStartCodes(const std::uint8_t* p, std::size_t n) {
  std::vector<std::uint8_t> out;
  out.reserve(n + 16);
  std::size_t i = 0;
  while (i < n) {
    // At 00 00 00 01 this test fails on the third byte and the next branch takes all four, so a
    // long code does not gain a fifth byte. 00 00 01 65 becomes 00 00 00 01 65. H.264 escapes this
    // pattern inside a NAL unit, so payload bytes are not mistaken for a code.
    if (i + 3 <= n && p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 1) {
      out.insert(out.end(), {0, 0, 0, 1});
      i += 3;
    } else if (i + 4 <= n && p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 0 && p[i + 3] == 1) {
      out.insert(out.end(), {0, 0, 0, 1});
      i += 4;
    } else {
      out.push_back(p[i++]);
    }
  }
  return out;
}

void Check(int err, const char* what) {
  if (err < 0) throw std::runtime_error(std::string(what) + " failed: " + std::to_string(err));
}

void EncodeVideo(EncodedStreams& s) {
  const auto& o = s.options;
  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  if (!codec) throw std::runtime_error("libx264 encoder missing");
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  ctx->width = o.width;
  ctx->height = o.height;
  ctx->time_base = {1, o.fps};
  ctx->framerate = {o.fps, 1};
  ctx->pix_fmt = AV_PIX_FMT_YUV420P;
  ctx->gop_size = o.gop;
  // Without B-frames packets leave in display order, which lets take() number them by the count of
  // samples stored so far.
  ctx->max_b_frames = 0;
  ctx->thread_count = 1;
  av_opt_set(ctx->priv_data, "preset", o.preset, 0);
  Check(avcodec_open2(ctx, codec, nullptr), "open libx264");
  AVFrame* frame = av_frame_alloc();
  frame->format = ctx->pix_fmt;
  frame->width = o.width;
  frame->height = o.height;
  Check(av_frame_get_buffer(frame, 0), "frame buffer");
  AVPacket* pkt = av_packet_alloc();
  const int count = static_cast<int>(std::lround(o.seconds * o.fps));
  s.time_base = static_cast<std::uint32_t>(o.fps) * 10000;

  auto take = [&]() {
    // The loop ends when the encoder wants more input or, after the null frame, has nothing left.
    // A call may therefore yield no packet or several.
    while (avcodec_receive_packet(ctx, pkt) == 0) {
      auto annexb = NormaliseStartCodes(pkt->data, pkt->size);
      std::int64_t index = static_cast<std::int64_t>(s.video.size());
      EncodedSample sample;
      // Times come from the index rather than a running sum, so rounding does not build up and
      // each end equals the next start. At 30 fps the first frames run 0 to 333333 and 333333 to
      // 666666, and frame 29 ends at exactly 10000000.
      sample.start = index * kSecond / o.fps;
      sample.end = (index + 1) * kSecond / o.fps;
      sample.data = annexb;
      if (s.video.empty()) {
        // Adds the time base, low byte first, to the sample only; video_frames keeps the plain
        // access unit. At 30 fps the value is 300000, or 0x000493E0, stored as E0 93 04 00.
        for (int b = 0; b < 4; ++b) sample.data.push_back(static_cast<std::uint8_t>(s.time_base >> (8 * b)));
        // Keep the first SPS for the parameter-set tests.
        for (std::size_t i = 0; i + 5 < annexb.size(); ++i) {
          if (annexb[i] == 0 && annexb[i + 1] == 0 && annexb[i + 2] == 0 && annexb[i + 3] == 1 &&
              (annexb[i + 4] & 0x1F) == 7) {
            // The low five bits of the NAL header hold the type, so 0x67 gives 7, an SPS. The scan
            // for its end looks for 4-byte codes only and so depends on NormaliseStartCodes having
            // run.
            std::size_t end = i + 4;
            while (end + 4 <= annexb.size() &&
                   !(annexb[end] == 0 && annexb[end + 1] == 0 && annexb[end + 2] == 0 && annexb[end + 3] == 1))
              ++end;
            // With no further start code the scan stops three bytes short of the end, so the unit
            // is extended to the last byte.
            if (end + 4 > annexb.size()) end = annexb.size();
            s.sps.assign(annexb.begin() + i + 4, annexb.begin() + end);
            break;
          }
        }
      }
      s.video.push_back(std::move(sample));
      s.video_frames.push_back(std::move(annexb));
      // The packet's flags and data have to be read before av_packet_unref resets them.
      s.video_key.push_back((pkt->flags & AV_PKT_FLAG_KEY) != 0);
      av_packet_unref(pkt);
    }
  };
  for (int i = 0; i < count; ++i) {
    // The encoder may still hold a reference to the last picture; this gives the frame its own
    // buffer before it is overwritten.
    Check(av_frame_make_writable(frame), "writable");
    for (int y = 0; y < o.height; ++y)
      for (int x = 0; x < o.width; ++x)
        frame->data[0][y * frame->linesize[0] + x] = static_cast<std::uint8_t>(x + y + i * 3);
    for (int y = 0; y < o.height / 2; ++y)
      for (int x = 0; x < o.width / 2; ++x) {
        // In 4:2:0 the chroma planes have half the width and height. Rows are addressed by
        // linesize, which can be larger than the width.
        frame->data[1][y * frame->linesize[1] + x] = static_cast<std::uint8_t>(128 + y + i * 2);
        frame->data[2][y * frame->linesize[2] + x] = static_cast<std::uint8_t>(64 + x + i * 5);
      }
    frame->pts = i;
    Check(avcodec_send_frame(ctx, frame), "send video frame");
    take();
  }
  Check(avcodec_send_frame(ctx, nullptr), "flush video");
  take();
  av_packet_free(&pkt);
  av_frame_free(&frame);
  avcodec_free_context(&ctx);
}

void EncodeAudio(EncodedStreams& s) {
  const auto& o = s.options;
  const AVCodec* codec = avcodec_find_encoder_by_name("aac");
  if (!codec) throw std::runtime_error("aac encoder missing");
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  ctx->sample_rate = o.sample_rate;
  av_channel_layout_default(&ctx->ch_layout, o.channels);
  ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
  ctx->bit_rate = 128000;
  ctx->time_base = {1, o.sample_rate};
  Check(avcodec_open2(ctx, codec, nullptr), "open aac");
  AVFrame* frame = av_frame_alloc();
  frame->format = ctx->sample_fmt;
  frame->nb_samples = ctx->frame_size;
  frame->sample_rate = o.sample_rate;
  av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout);
  Check(av_frame_get_buffer(frame, 0), "audio buffer");
  AVPacket* pkt = av_packet_alloc();
  const std::int64_t total = static_cast<std::int64_t>(o.seconds * o.sample_rate);
  auto take = [&]() {
    while (avcodec_receive_packet(ctx, pkt) == 0) {
      s.aac_frames.emplace_back(pkt->data, pkt->data + pkt->size);
      av_packet_unref(pkt);
    }
  };
  // Whole frames are sent, so the tone may run past the requested length: 4 s at 44100 Hz is
  // 176400 samples, which takes 173 frames of 1024.
  for (std::int64_t done = 0; done < total; done += ctx->frame_size) {
    Check(av_frame_make_writable(frame), "writable");
    for (int c = 0; c < o.channels; ++c) {
      // The planar float format has one plane per channel. Using done + i keeps the sine's phase
      // continuous across frames.
      auto* out = reinterpret_cast<float*>(frame->data[c]);
      for (int i = 0; i < ctx->frame_size; ++i)
        out[i] = 0.3f * static_cast<float>(std::sin(2 * M_PI * 440.0 * (done + i) / o.sample_rate));
    }
    frame->pts = done;
    Check(avcodec_send_frame(ctx, frame), "send audio frame");
    take();
  }
  Check(avcodec_send_frame(ctx, nullptr), "flush audio");
  take();
  // Group frames into encoder samples; each frame lasts 1024 samples.
  for (std::size_t i = 0; i < s.aac_frames.size(); i += o.frames_per_audio_sample) {
    // The group points into aac_frames, which must not grow while it is in use; the encoder is
    // fully drained by now.
    std::vector<const std::vector<std::uint8_t>*> group;
    for (std::size_t k = i; k < s.aac_frames.size() && k < i + o.frames_per_audio_sample; ++k)
      group.push_back(&s.aac_frames[k]);
    EncodedSample sample;
    // Four frames at 44100 Hz last 4 * 1024 * 10000000 / 44100 = 928798 units. The last group can
    // be shorter, so its end uses group.size().
    sample.start = static_cast<std::int64_t>(i) * 1024 * kSecond / o.sample_rate;
    sample.end = static_cast<std::int64_t>(i + group.size()) * 1024 * kSecond / o.sample_rate;
    sample.data = PackAudioSample(group);
    s.audio.push_back(std::move(sample));
  }
  av_packet_free(&pkt);
  av_frame_free(&frame);
  avcodec_free_context(&ctx);
}

}  // namespace

std::vector<std::uint8_t> PackAudioSample(const std::vector<const std::vector<std::uint8_t>*>& frames) {
  std::vector<std::uint8_t> out(256, 0);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // The first four table bytes stay zero, then each frame has four bytes: 1, 0 and its size, low
    // byte first. A 300-byte first frame gives 01 00 2C 01 at offset 4. The table holds at most 63
    // entries, and a size must fit 16 bits.
    std::size_t at = 4 + 4 * i;
    out[at] = 1;
    out[at + 2] = static_cast<std::uint8_t>(frames[i]->size());
    out[at + 3] = static_cast<std::uint8_t>(frames[i]->size() >> 8);
  }
  for (const auto* f : frames) out.insert(out.end(), f->begin(), f->end());
  return out;
}

const EncodedStreams& Encode(const EncodeOptions& options) {
  static std::mutex mutex;
  static std::map<std::string, EncodedStreams> cache;
  // Held during encoding too, so a second caller with the same options waits and then gets the
  // cached result.
  std::lock_guard lock(mutex);
  // Each option that affects the output has to be part of this key, or two different sets would
  // share one result. The preset enters by its text, not its address.
  std::string key = std::to_string(options.width) + "x" + std::to_string(options.height) + "@" +
                    std::to_string(options.fps) + "/" + std::to_string(options.seconds) + "/" + options.preset + "/" +
                    std::to_string(options.gop) + "/" + std::to_string(options.sample_rate) + "/" +
                    std::to_string(options.channels) + "/" + std::to_string(options.frames_per_audio_sample) +
                    (options.audio ? "a" : "");
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  av_log_set_level(AV_LOG_ERROR);
  EncodedStreams s;
  s.options = options;
  EncodeVideo(s);
  if (options.audio) EncodeAudio(s);
  // Entries are not erased and std::map does not move its nodes, so the returned reference stays
  // valid as the cache grows. If encoding throws, nothing is stored.
  return cache.emplace(key, std::move(s)).first->second;
}

}  // namespace boxwright::test
