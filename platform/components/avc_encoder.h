// "Varnoth AVC Encoder": uncompressed video (RGB24, RGB32, YV12, I420) in,
// H.264 in the MP4 writer's sample layout out, through libx264, at the exact
// fraction of the frame rate and flagged with the colours of the program's
// output (the YUV it makes from RGB follows the same rule). No
// B-frames and no look-ahead, so every frame leaves as soon as it is
// encoded; the frames still held at the end of the stream are flushed
// before the end of stream goes on.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "components/yuv_logo.h"
#include "contract/varnoth_encoders.h"
#include "contract/video_rate.h"
#include "dshow/picture.h"
#include "dshow/transform_filter.h"

extern "C" {
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
}

namespace vs::components {

class CVarnothAvcEncoder : public CTransformFilter, public IVarnothAvcEncoder {
 public:
  static HRESULT Create(IUnknown* outer, REFIID iid, void** object);
  CVarnothAvcEncoder(IUnknown* outer, HRESULT* hr);
  ~CVarnothAvcEncoder() override;

  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

  HRESULT CheckInputType(const CMediaType* in) override;
  HRESULT CheckTransform(const CMediaType* in, const CMediaType* out) override;
  HRESULT GetMediaType(int position, CMediaType* mt) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
  HRESULT StartStreaming() override;
  HRESULT StopStreaming() override;
  HRESULT Receive(IMediaSample* sample) override;
  HRESULT EndOfStream() override;

  HRESULT get_FrameRate(FLOAT* fps) override;
  HRESULT put_FrameRate(FLOAT fps) override;
  HRESULT get_Bitrate(LONG* kbps) override;
  HRESULT put_Bitrate(LONG kbps) override;
  HRESULT get_KeyFrameInterval(LONG* frames) override;
  HRESULT put_KeyFrameInterval(LONG frames) override;
  HRESULT get_ByteStream(LONG* start_codes) override;
  HRESULT put_ByteStream(LONG start_codes) override;
  HRESULT get_Quality(LONG* quality) override;
  HRESULT put_Quality(LONG quality) override;
  HRESULT get_LevelIdc(LONG* level) override;
  HRESULT put_LevelIdc(LONG level) override;
  HRESULT get_RateControl(LONG* mode) override;
  HRESULT put_RateControl(LONG mode) override;
  HRESULT get_OutputSize(LONG* width, LONG* height, LONG* interlaced, LONG* square_pixels) override;
  HRESULT Reserved16() override { return E_NOTIMPL; }
  HRESULT put_OutputSize(LONG width, LONG height, LONG interlaced, LONG square_pixels) override;
  HRESULT GetCurrentFrame(BYTE* buffer, LONG* width, LONG* height, LONG* size) override;
  HRESULT put_LogoFile(LONG enabled, LONG x, LONG y, LONG width, LONG height, const OLECHAR* path) override;
  HRESULT put_LogoImage(LONG enabled, LONG x, LONG y, LONG width, LONG height, const BYTE* image, LONG size) override;
  HRESULT put_LogoAlpha(LONG alpha) override;

 private:
  struct Times {
    REFERENCE_TIME start, stop;
  };
  void OutputSize(int* width, int* height) const;
  VideoRate Rate() const;
  HRESULT OpenEncoder();
  void CloseEncoder();
  HRESULT EncodeAndDeliver(AVFrame* frame);  // null flushes
  HRESULT DeliverPacket(const AVPacket* packet);
  // Makes frame_ a writable picture of the encoder's size (it may come
  // back from the grab with another size or still shared).
  bool ReadyFrame();
  // The picture in frame_ becomes the grab (no copy: the two swap).
  void KeepFrameForGrab();
  // A sample that already holds the encoder's picture (I420 of its size and
  // colour, no logo to draw) is encoded from its own memory, held by
  // reference by the encoder and the grab, instead of being copied.
  bool BorrowSample(IMediaSample* sample, const dshow::PictureView& planes);
  // The grab copied out of a borrowed sample, which goes back to its
  // allocator: at the end of the stream the upstream gets all its samples.
  void OwnGrab();

  // Settings (changed while stopped).
  float fps_ = 0;
  LONG kbps_ = 1000, key_interval_ = 0, byte_stream_ = 1, quality_ = 0, level_ = 51, rate_control_ = kRateControlAverage;
  LONG resize_width_ = 0, resize_height_ = 0, interlaced_ = 0, square_pixels_ = 1;
  YuvLogo logo_;

  // Streaming state.
  AVCodecContext* codec_ = nullptr;
  std::unique_ptr<dshow::PictureScaler> scaler_;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  std::int64_t next_pts_ = 0;
  std::map<std::int64_t, Times> times_;
  bool first_sample_ = true;
  std::uint32_t time_base_ = 0;
  std::vector<std::uint8_t> out_;

  // The last picture encoded, for GetCurrentFrame (kept after a stop).
  std::mutex grab_mutex_;
  AVFrame* grab_ = nullptr;
  bool grab_borrowed_ = false;  // grab_ holds a sample's memory
};

}  // namespace vs::components
