#include "dshow/shared_picture_buffers.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <vector>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace vs::dshow {
namespace {

// FFmpeg's vector code reads up to a whole vector past a plane's end; its
// own pools add this much (16 + the widest vector alignment - 1).
constexpr std::size_t kPlaneTail = 16 + 64 - 1;

std::atomic<std::size_t> g_alive{0};
std::atomic<std::size_t> g_made{0};

class BlockPools {
 public:
  static BlockPools& Get() {
    static BlockPools* const pools = new BlockPools();  // outlives every decoder, even at exit
    return *pools;
  }

  // A block of size bytes for decoder: a kept one, else a new zeroed one
  // (as FFmpeg's are: a damaged stream that leaves parts of a picture
  // unwritten shows black there, never other memory).
  AVBufferRef* Take(std::size_t size, const SharedPictureBuffers* decoder) {
    std::uint8_t* data = nullptr;
    {
      std::lock_guard guard(lock_);
      Sized& sized = sizes_[size];
      sized.decoders.insert(decoder);
      ++sized.out;
      if (!sized.idle.empty()) {
        data = sized.idle.back();
        sized.idle.pop_back();
      }
    }
    if (!data) {
      data = static_cast<std::uint8_t*>(av_mallocz(size));
      if (data) {
        ++g_alive;
        ++g_made;
      }
    }
    AVBufferRef* block = data ? av_buffer_create(data, size, GiveBack, SizeAsOpaque(size), 0) : nullptr;
    if (!block && data) GiveBack(SizeAsOpaque(size), data);
    if (!data) Returned(size, nullptr);
    return block;
  }

  // The decoder closed: the sizes no other open decoder uses let their kept blocks go.
  void Leave(const SharedPictureBuffers* decoder) {
    std::vector<std::uint8_t*> unused;
    {
      std::lock_guard guard(lock_);
      for (auto it = sizes_.begin(); it != sizes_.end();) {
        Sized& sized = it->second;
        sized.decoders.erase(decoder);
        if (sized.decoders.empty()) {
          unused.insert(unused.end(), sized.idle.begin(), sized.idle.end());
          sized.idle.clear();
        }
        it = sized.decoders.empty() && sized.out == 0 ? sizes_.erase(it) : std::next(it);
      }
    }
    Free(unused);
  }

 private:
  struct Sized {
    std::vector<std::uint8_t*> idle;           // given back, kept for the next picture
    int out = 0;                               // held by frames now
    std::set<const SharedPictureBuffers*> decoders;  // open decoders that took this size
  };

  static void* SizeAsOpaque(std::size_t size) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(size)); }

  static void GiveBack(void* opaque, std::uint8_t* data) {
    Get().Returned(static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(opaque)), data);
  }

  // A block (or, with null, a failed take) comes back: kept while an open
  // decoder uses its size.
  void Returned(std::size_t size, std::uint8_t* data) {
    {
      std::lock_guard guard(lock_);
      auto it = sizes_.find(size);
      if (it != sizes_.end()) {
        --it->second.out;
        if (!it->second.decoders.empty()) {
          if (data) it->second.idle.push_back(data);
          return;
        }
        if (it->second.out == 0) sizes_.erase(it);
      }
    }
    if (data) Free({data});
  }

  static void Free(const std::vector<std::uint8_t*>& blocks) {
    for (std::uint8_t* data : blocks) {
      av_free(data);
      --g_alive;
    }
  }

  std::mutex lock_;
  std::map<std::size_t, Sized> sizes_;
};

bool Suits(const AVCodecContext* codec, const AVFrame* frame) {
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
  constexpr std::uint64_t kUnsuited = AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM;
  return codec->opaque && desc && !(desc->flags & kUnsuited) && frame->format == codec->pix_fmt &&
         frame->width > 0 && frame->height > 0 && !codec->hw_frames_ctx;
}

// Plane strides and byte sizes as FFmpeg's own pools lay them out: the
// width grown until every plane's stride meets the decoder's alignment.
bool PlaneLayout(AVCodecContext* codec, const AVFrame* frame, int linesize[4], std::size_t size[4]) {
  int width = frame->width, height = frame->height;
  int align[AV_NUM_DATA_POINTERS] = {};
  avcodec_align_dimensions2(codec, &width, &height, align);
  const auto format = static_cast<AVPixelFormat>(frame->format);
  for (int tries = 0;; ++tries) {
    if (tries > 16 || av_image_fill_linesizes(linesize, format, width) < 0) return false;
    bool aligned = true;
    for (int i = 0; i < 4; ++i) aligned = aligned && (align[i] <= 0 || linesize[i] % align[i] == 0);
    if (aligned) break;
    width += width & ~(width - 1);  // the lowest set bit: the next power-of-two alignment
  }
  ptrdiff_t strides[4];
  for (int i = 0; i < 4; ++i) strides[i] = linesize[i];
  return av_image_fill_plane_sizes(size, format, height, strides) >= 0;
}

int TakeSharedPicture(AVCodecContext* codec, AVFrame* frame, int flags) {
  if (!Suits(codec, frame)) return avcodec_default_get_buffer2(codec, frame, flags);
  int linesize[4] = {};
  std::size_t size[4] = {};
  if (!PlaneLayout(codec, frame, linesize, size)) return avcodec_default_get_buffer2(codec, frame, flags);
  const auto* decoder = static_cast<const SharedPictureBuffers*>(codec->opaque);
  for (int i = 0; i < AV_NUM_DATA_POINTERS; ++i) {
    frame->data[i] = nullptr;
    frame->linesize[i] = 0;
  }
  for (int i = 0; i < 4 && size[i] > 0; ++i) {
    frame->buf[i] = BlockPools::Get().Take(size[i] + kPlaneTail, decoder);
    if (!frame->buf[i]) {
      av_frame_unref(frame);
      return AVERROR(ENOMEM);
    }
    frame->data[i] = frame->buf[i]->data;
    frame->linesize[i] = linesize[i];
  }
  frame->extended_data = frame->data;
  return 0;
}

}  // namespace

SharedPictureBuffers::~SharedPictureBuffers() { BlockPools::Get().Leave(this); }

void SharedPictureBuffers::ServeDecoder(AVCodecContext* codec) {
  if (codec->codec_type != AVMEDIA_TYPE_VIDEO || !codec->codec || !(codec->codec->capabilities & AV_CODEC_CAP_DR1))
    return;
  codec->opaque = this;
  codec->get_buffer2 = TakeSharedPicture;
}

std::size_t SharedPictureBlocksAlive() { return g_alive; }
std::size_t SharedPictureBlocksMade() { return g_made; }

}  // namespace vs::dshow
