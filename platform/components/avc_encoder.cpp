/*
 * Takes uncompressed pictures sample by sample, brings each to the encoder's size and planar YUV,
 * encodes it with libx264 and delivers the packets under the times of the samples they came from.
 * Receive either converts a picture into frame_, draws the logo and swaps it into grab_, or wraps
 * the sample's own memory as grab_; both ways grab_ is what gets encoded, so GetCurrentFrame reads
 * the last picture without a second copy. StartStreaming has to open the encoder before Receive
 * can work, EndOfStream flushes it and StopStreaming closes it. m_csReceive keeps streaming and
 * logo changes apart, while grab_mutex_ covers the grab and is taken inside m_csReceive where both
 * are held.
 */
#include "components/avc_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "base/atomic_file.h"
#include "base/row_bands.h"
#include "base/paths.h"
#include "base/utf.h"
#include "com/object.h"
#include "components/annexb.h"
#include "components/h264_level.h"

namespace vs::components {

namespace {
// bottom_up means that the first row in memory is the lowest row of the picture.
struct InputFormat {
  AVPixelFormat format;
  bool bottom_up;
};

// For RGB the sign of biHeight gives the row order, so RGB32 with a height of -480 becomes BGR0,
// top row first, its fourth byte ignored. The planar types are top-down whatever the sign. YV12
// and I420 share one format here although their chroma planes are in opposite order; Receive
// passes the subtype to PicturePlanes along with the data.
bool DescribeInput(const CMediaType& mt, InputFormat* out) {
  const BITMAPINFOHEADER* bih = mt.BitmapHeader();
  if (!bih || bih->biWidth < 2 || bih->biHeight == 0) return false;
  bool bottom_up = bih->biHeight > 0;
  if (mt.subtype == MEDIASUBTYPE_RGB24) *out = {AV_PIX_FMT_BGR24, bottom_up};
  else if (mt.subtype == MEDIASUBTYPE_RGB32 || mt.subtype == MEDIASUBTYPE_ARGB32) *out = {AV_PIX_FMT_BGR0, bottom_up};
  else if (mt.subtype == MEDIASUBTYPE_YV12 || mt.subtype == MEDIASUBTYPE_I420 || mt.subtype == MEDIASUBTYPE_IYUV)
    *out = {AV_PIX_FMT_YUV420P, false};
  else return false;
  return true;
}

// Chroma in 4:2:0 has half the width and height, so both sides have to be even. 1279 becomes 1278,
// and 0 or 1 becomes 2.
int EvenAtLeastTwo(long value) { return static_cast<int>(std::max(2L, value - (value % 2))); }
}  // namespace

HRESULT CVarnothAvcEncoder::Create(IUnknown* outer, REFIID iid, void** object) {
  return CreateAggregatableInstance<CVarnothAvcEncoder>(outer, iid, object);
}

CVarnothAvcEncoder::CVarnothAvcEncoder(IUnknown* outer, HRESULT* hr)
    : CTransformFilter("Varnoth AVC Encoder", outer, CLSID_VarnothAvcEncoder, hr) {
  // Matched by ModuleUnlock in the destructor.
  vs::ModuleLock();
}

CVarnothAvcEncoder::~CVarnothAvcEncoder() {
  // CloseEncoder leaves grab_ alone because the grab outlives a stop, so it is freed separately
  // here.
  CloseEncoder();
  av_frame_free(&grab_);
  vs::ModuleUnlock();
}

HRESULT CVarnothAvcEncoder::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (iid == IVarnothAvcEncoder::iid) return GetInterface(static_cast<IVarnothAvcEncoder*>(this), object);
  return CTransformFilter::NonDelegatingQueryInterface(iid, object);
}

HRESULT CVarnothAvcEncoder::CheckInputType(const CMediaType* in) {
  if (!in || in->majortype != MEDIATYPE_Video) return VFW_E_TYPE_NOT_ACCEPTED;
  // Rate reads the frame duration from one of these two format blocks.
  if (in->formattype != FORMAT_VideoInfo && in->formattype != FORMAT_VideoInfo2) return VFW_E_TYPE_NOT_ACCEPTED;
  InputFormat format;
  return DescribeInput(*in, &format) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CVarnothAvcEncoder::CheckTransform(const CMediaType* in, const CMediaType* out) {
  if (FAILED(CheckInputType(in))) return VFW_E_TYPE_NOT_ACCEPTED;
  if (!out || out->majortype != MEDIATYPE_Video || out->subtype != MEDIASUBTYPE_X264) return VFW_E_TYPE_NOT_ACCEPTED;
  return S_OK;
}

// The resize counts only when both sides are set; otherwise the connected input's size is used,
// with the height made positive. With a resize of 640x0 and an input of 1921x-1081 the result is
// 1920x1080. The buffer size, the output type, the encoder and ReadyFrame all take their size from
// here, so they agree.
void CVarnothAvcEncoder::OutputSize(int* width, int* height) const {
  const BITMAPINFOHEADER* bih = m_pInput ? m_pInput->CurrentMediaType().BitmapHeader() : nullptr;
  long w = resize_width_ > 0 && resize_height_ > 0 ? resize_width_ : (bih ? bih->biWidth : 0);
  long h = resize_width_ > 0 && resize_height_ > 0 ? resize_height_ : (bih ? std::labs(bih->biHeight) : 0);
  *width = EvenAtLeastTwo(w);
  *height = EvenAtLeastTwo(h);
}

// A rate set by the caller wins over the input type's frame duration. The input pin must exist
// when no rate was set.
VideoRate CVarnothAvcEncoder::Rate() const {
  if (fps_ > 0) return VideoRateOfFps(fps_);
  const CMediaType& mt = m_pInput->CurrentMediaType();
  REFERENCE_TIME per_frame = 0;
  if (const VIDEOINFOHEADER* vih = mt.VideoInfo()) per_frame = vih->AvgTimePerFrame;
  if (const VIDEOINFOHEADER2* vih2 = mt.VideoInfo2()) per_frame = vih2->AvgTimePerFrame;
  return VideoRateOfFrameDuration(per_frame, VideoRate{15, 1});
}

// Offers a single type, at position 0. Its size and rate derive from the input, hence the demand
// that the input be connected first.
HRESULT CVarnothAvcEncoder::GetMediaType(int position, CMediaType* mt) {
  if (!m_pInput || !m_pInput->IsConnected()) return E_UNEXPECTED;
  if (position < 0) return E_INVALIDARG;
  if (position > 0) return VFW_S_NO_MORE_ITEMS;
  int width, height;
  OutputSize(&width, &height);
  *mt = MakeVideoType(MEDIASUBTYPE_X264, width, height, FrameDurationOf(Rate()));
  auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt->pbFormat);
  // Kilobits to bits per second: 1000 becomes 1,000,000.
  vih->dwBitRate = static_cast<DWORD>(kbps_) * 1000;
  vih->bmiHeader.biCompression = MEDIASUBTYPE_X264.Data1;  // the FOURCC itself
  vih->bmiHeader.biBitCount = 24;
  vih->bmiHeader.biSizeImage = 0;
  // Compressed pictures vary in length and depend on earlier ones, so no fixed sample size can be
  // promised.
  mt->bFixedSizeSamples = FALSE;
  mt->bTemporalCompression = TRUE;
  mt->lSampleSize = 0;
  return S_OK;
}

// Two bytes per pixel plus 64 KiB leaves room above the 1.5 bytes per pixel of the raw 4:2:0
// picture: 1920x1080 asks for 4,212,736 bytes. DeliverPacket refuses a packet that does not fit.
HRESULT CVarnothAvcEncoder::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  int width, height;
  OutputSize(&width, &height);
  return RequireBuffers(allocator, request, 4, width * height * 2 + 65536);
}

// Builds the encoder and all per-run state from the current settings and input type. Any earlier
// encoder is closed first, and every failing path leaves codec_ null, which Receive answers with
// VFW_E_WRONG_STATE.
HRESULT CVarnothAvcEncoder::OpenEncoder() {
  CloseEncoder();
  const CMediaType& mt = m_pInput->CurrentMediaType();
  InputFormat input;
  if (!DescribeInput(mt, &input)) return VFW_E_TYPE_NOT_ACCEPTED;
  int width, height;
  OutputSize(&width, &height);
  const VideoRate video_rate = Rate();
  const AVRational rate{int(video_rate.num), int(video_rate.den)};

  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  if (!codec) return E_FAIL;
  codec_ = avcodec_alloc_context3(codec);
  if (!codec_) return E_OUTOFMEMORY;
  codec_->width = width;
  codec_->height = height;
  codec_->pix_fmt = AV_PIX_FMT_YUV420P;
  // One tick is one frame, which is why Receive can use a plain frame counter as pts. At
  // 30000/1001 frames per second a tick lasts 1001/30000 s.
  codec_->time_base = av_inv_q(rate);
  codec_->framerate = rate;
  codec_->gop_size = key_interval_ > 0 ? key_interval_ : 250;
  codec_->max_b_frames = 0;
  // The lowest level that holds the stream, within the one asked for.
  const long needed = H264LevelFor(width, height, video_rate, rate_control_ == kRateControlQuality ? 0 : kbps_);
  // The requested level acts as a ceiling: with 51 asked for and 40 needed the stream is marked
  // 40, with 31 asked for it is marked 31.
  codec_->level = int(std::min<long>(level_ > 0 ? level_ : 51, needed));
  codec_->sample_aspect_ratio = AVRational{1, 1};
  dshow::TagEncoder(codec_, dshow::ColourForOutput(width, height));
  if (interlaced_) codec_->flags |= AV_CODEC_FLAG_INTERLACED_DCT;
  // These are libx264's own options, so they go to priv_data, and they have to be there before
  // avcodec_open2 reads them.
  av_opt_set(codec_->priv_data, "preset", "veryfast", 0);
  av_opt_set(codec_->priv_data, "tune", "zerolatency", 0);
  av_opt_set(codec_->priv_data, "profile", "main", 0);
  // Computed in 64 bits, because 3,000,000 kbps would already overflow a 32-bit LONG once
  // multiplied by 1000.
  const std::int64_t bits = std::int64_t(std::max<LONG>(kbps_, 1)) * 1000;
  switch (rate_control_) {
    case kRateControlQuality:
      // CRF runs against quality, lower meaning better: quality 50 gives 25.5 and 80 gives 10.2.
      // Quality 0 counts as not set and takes 23.
      av_opt_set_double(codec_->priv_data, "crf", quality_ > 0 ? 51.0 - std::min<LONG>(quality_, 100) * 0.51 : 23.0, 0);
      break;
    // The peak equals the average and the buffer holds one second of bits, which keeps the rate
    // close to constant. The buffer size is an int, hence the clamp.
    case kRateControlConstant:
      codec_->bit_rate = bits;
      codec_->rc_max_rate = bits;
      codec_->rc_buffer_size = static_cast<int>(std::min<std::int64_t>(bits, INT32_MAX));
      break;
    default:
      codec_->bit_rate = bits;
      break;
  }
  if (avcodec_open2(codec_, codec, nullptr) < 0) {
    CloseEncoder();
    return E_FAIL;
  }
  scaler_ = std::make_unique<dshow::PictureScaler>(RowBandThreads());
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  // Allocating the first picture here makes a shortage of memory show at the start and not at the
  // first sample.
  if (!scaler_ || !frame_ || !packet_ || !ReadyFrame()) {
    CloseEncoder();
    return E_OUTOFMEMORY;
  }
  // Every run counts its frames from 0 again, and its first packet carries the time base anew.
  next_pts_ = 0;
  times_.clear();
  first_sample_ = true;
  time_base_ = Mp4TimeBaseOf(video_rate);
  return S_OK;
}

// The free calls accept null and reset their pointers, so this can run repeatedly or on a
// half-built encoder. The grab is left out on purpose: GetCurrentFrame still serves it after a
// stop.
void CVarnothAvcEncoder::CloseEncoder() {
  avcodec_free_context(&codec_);
  scaler_.reset();
  av_frame_free(&frame_);
  av_packet_free(&packet_);
}

HRESULT CVarnothAvcEncoder::StartStreaming() {
  CAutoLock lock(&m_csReceive);
  return OpenEncoder();
}

HRESULT CVarnothAvcEncoder::StopStreaming() {
  CAutoLock lock(&m_csReceive);
  // The encoder goes first and drops its own references to borrowed samples; OwnGrab then gives up
  // the one the grab holds.
  CloseEncoder();
  OwnGrab();
  return S_OK;
}

// Checks the sample, describes its planes, puts the picture into grab_ by borrowing or converting,
// works out its times and encodes it. The lock is held through delivery, so stopping waits for a
// picture in progress.
HRESULT CVarnothAvcEncoder::Receive(IMediaSample* sample) {
  CAutoLock lock(&m_csReceive);
  if (!codec_) return VFW_E_WRONG_STATE;
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data)) || !data) return E_POINTER;
  const CMediaType& mt = m_pInput->CurrentMediaType();
  InputFormat input;
  DescribeInput(mt, &input);
  const BITMAPINFOHEADER* bih = mt.BitmapHeader();
  int w = bih->biWidth, h = std::abs(bih->biHeight);
  ULONG needed = FrameSizeBytes(mt.subtype, w, h);
  // The whole picture has to be present before plane pointers are formed from it, otherwise the
  // conversion would read beyond the sample.
  if (sample->GetActualDataLength() < static_cast<LONG>(needed)) {
    NotifyStreamError(VFW_E_BUFFER_OVERFLOW);
    return VFW_E_BUFFER_OVERFLOW;
  }

  uint8_t* planes[4];
  dshow::PictureView from;
  // The sign of the height passes on the row order: positive for bottom-up RGB, negative for
  // top-down pictures, which includes all planar input.
  if (!dshow::PicturePlanes(mt.subtype, w, input.bottom_up ? h : -h, data,
                            static_cast<size_t>(sample->GetActualDataLength()), planes, from.linesize))
    return VFW_E_BUFFER_OVERFLOW;
  for (int i = 0; i < 4; ++i) from.data[i] = planes[i];
  from.format = input.format;
  from.width = w;
  from.height = h;
  from.colour = dshow::ColourOfBuffer(w, h);
  // The last swap left the previous grab, or an empty frame, in frame_, so it has to be made
  // usable before its plane pointers are read.
  if (!ReadyFrame()) return E_OUTOFMEMORY;
  dshow::PictureView to;
  for (int i = 0; i < 4; ++i) {
    to.data[i] = frame_->data[i];
    to.linesize[i] = frame_->linesize[i];
  }
  to.format = AV_PIX_FMT_YUV420P;
  to.width = frame_->width;
  to.height = frame_->height;
  to.colour = dshow::ColourForOutput(to.width, to.height);
  // Borrowing needs a source that already matches the encoder's picture and no logo, since drawing
  // one would write into the upstream's memory.
  if (!logo_.Active() && dshow::PictureScaler::SamePlanarYuv(from, to)) {
    if (!BorrowSample(sample, from)) return E_OUTOFMEMORY;
  } else {
    if (!scaler_->Convert(from, to)) {
      NotifyStreamError(E_FAIL);
      return E_FAIL;
    }
    // The logo is drawn after the conversion, so its place and size count in output pixels, and
    // before the swap, so the grab shows it too.
    logo_.Apply(frame_);
    KeepFrameForGrab();
  }

  REFERENCE_TIME start = 0, stop = 0;
  // A sample without times gets them from its frame number. At 30000/1001, frame 3 starts at 3 *
  // 1001 * 10,000,000 / 30000 = 1,001,000 units of 100 ns, or 100.1 ms.
  if (FAILED(sample->GetTime(&start, &stop))) {
    const VideoRate rate = Rate();
    start = next_pts_ * rate.den * 10'000'000 / rate.num;
    stop = (next_pts_ + 1) * rate.den * 10'000'000 / rate.num;
  }
  // The picture is now the grab's; the encoder only reads it.
  grab_->pts = next_pts_++;
  // The packet for this picture may come out during a later call, so its times wait here under the
  // pts until DeliverPacket collects them.
  times_[grab_->pts] = {start, stop};
  return EncodeAndDeliver(grab_);
}

// One send may yield no packet or several, so the loop drains the encoder until it asks for more
// input (EAGAIN) or has been flushed (EOF). After a null frame the encoder takes no more pictures
// until OpenEncoder runs again.
HRESULT CVarnothAvcEncoder::EncodeAndDeliver(AVFrame* frame) {
  if (avcodec_send_frame(codec_, frame) < 0) {
    NotifyStreamError(E_FAIL);
    return E_FAIL;
  }
  for (;;) {
    int result = avcodec_receive_packet(codec_, packet_);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return S_OK;
    if (result < 0) {
      NotifyStreamError(E_FAIL);
      return E_FAIL;
    }
    HRESULT hr = DeliverPacket(packet_);
    // Released before the result is looked at, so the packet's data is let go on both paths.
    av_packet_unref(packet_);
    // Anything but S_OK ends the loop, including a success code such as S_FALSE, with which
    // downstream says it wants no more samples.
    if (hr != S_OK) return hr;
  }
}

// Rewrites the packet with 4-byte start codes in out_, copies it into a downstream buffer and
// sends it on with the times stored under its pts.
HRESULT CVarnothAvcEncoder::DeliverPacket(const AVPacket* packet) {
  out_.clear();
  AppendWithLongStartCodes(packet->data, static_cast<std::size_t>(packet->size), &out_);
  if (first_sample_) {
    // The first sample of a run ends with the time base as four bytes, lowest first: 30000
    // (0x7530) is added as 30 75 00 00 in hex. The NAL units have to be in out_ already, because
    // these bytes belong after them.
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(time_base_ >> (8 * i)));
    first_sample_ = false;
  }
  Times times{0, 0};
  // Taking the entry out keeps the map from growing over a long recording. A pts that is not found
  // leaves both times at 0.
  if (auto it = times_.find(packet->pts); it != times_.end()) {
    times = it->second;
    times_.erase(it);
  }
  IMediaSample* sample = nullptr;
  HRESULT hr = m_pOutput->GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
  if (FAILED(hr)) return hr;
  BYTE* buffer = nullptr;
  sample->GetPointer(&buffer);
  // The size is known only after the start codes were rewritten and the time base added, so the
  // check is made on out_ and not on the packet.
  if (static_cast<std::size_t>(sample->GetSize()) < out_.size()) {
    sample->Release();
    NotifyStreamError(VFW_E_BUFFER_OVERFLOW);
    return VFW_E_BUFFER_OVERFLOW;
  }
  std::memcpy(buffer, out_.data(), out_.size());
  sample->SetActualDataLength(static_cast<LONG>(out_.size()));
  sample->SetTime(&times.start, &times.stop);
  // Marks the pictures at which decoding can begin.
  sample->SetSyncPoint((packet->flags & AV_PKT_FLAG_KEY) ? TRUE : FALSE);
  hr = m_pOutput->Deliver(sample);
  sample->Release();
  return hr;
}

// The inner scope releases the lock before the base class passes the end of stream on, by which
// time the last packets have been delivered.
HRESULT CVarnothAvcEncoder::EndOfStream() {
  {
    CAutoLock lock(&m_csReceive);
    if (codec_) EncodeAndDeliver(nullptr);  // frames still inside the encoder go first
    OwnGrab();
  }
  return CTransformFilter::EndOfStream();
}

bool CVarnothAvcEncoder::ReadyFrame() {
  int width, height;
  OutputSize(&width, &height);
  // A picture the encoder still holds (it looks ahead) is left to it: the
  // next one gets a buffer of its own, without a copy of the old content,
  // which the conversion overwrites whole.
  if (frame_->width == width && frame_->height == height && frame_->format == AV_PIX_FMT_YUV420P && frame_->buf[0] &&
      av_frame_is_writable(frame_))
    return true;
  // This drops only this filter's reference, so a buffer the encoder still reads stays alive. It
  // also clears the format and size, which av_frame_get_buffer needs set again.
  av_frame_unref(frame_);
  frame_->format = AV_PIX_FMT_YUV420P;
  frame_->width = width;
  frame_->height = height;
  // Rows are aligned to 32 bytes, so linesize may exceed the width; code that walks the planes has
  // to step by linesize.
  return av_frame_get_buffer(frame_, 32) >= 0;
}

// The lock keeps GetCurrentFrame from reading grab_ during the swap. If the old grab was a
// borrowed sample it now sits in frame_, and ReadyFrame lets it go because it is read-only.
void CVarnothAvcEncoder::KeepFrameForGrab() {
  std::lock_guard lock(grab_mutex_);
  if (!grab_) grab_ = av_frame_alloc();
  if (grab_) std::swap(frame_, grab_);
  grab_borrowed_ = false;
}

namespace {
// Called by libavutil when the last reference to a borrowed buffer goes, whether the grab or the
// encoder held it. It balances the AddRef in BorrowSample.
void ReleaseSample(void* sample, std::uint8_t*) { static_cast<IMediaSample*>(sample)->Release(); }
}  // namespace

bool CVarnothAvcEncoder::BorrowSample(IMediaSample* sample, const dshow::PictureView& planes) {
  AVFrame* borrowed = av_frame_alloc();
  if (!borrowed) return false;
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  // Read-only: the picture stays the upstream's, and a writer has to copy.
  borrowed->buf[0] = av_buffer_create(data, std::size_t(sample->GetActualDataLength()), ReleaseSample, sample,
                                      AV_BUFFER_FLAG_READONLY);
  if (!borrowed->buf[0]) {
    av_frame_free(&borrowed);
    return false;
  }
  // The reference is taken only once the buffer exists: on the failing path above ReleaseSample
  // never runs, so an earlier AddRef would leak the sample.
  sample->AddRef();
  for (int i = 0; i < 4; ++i) {
    borrowed->data[i] = const_cast<std::uint8_t*>(planes.data[i]);
    borrowed->linesize[i] = planes.linesize[i];
  }
  borrowed->format = planes.format;
  borrowed->width = planes.width;
  borrowed->height = planes.height;
  std::lock_guard lock(grab_mutex_);
  // Gives up the previous grab; if that was a sample, it returns upstream once the encoder has let
  // go of it as well.
  av_frame_free(&grab_);
  grab_ = borrowed;
  grab_borrowed_ = true;
  return true;
}

// Replaces a borrowed grab by a copy with its own memory. The flag makes it do nothing when the
// grab is already owned, so the calls from EndOfStream and then StopStreaming copy at most once.
void CVarnothAvcEncoder::OwnGrab() {
  std::lock_guard lock(grab_mutex_);
  if (!grab_borrowed_) return;
  grab_borrowed_ = false;
  AVFrame* own = av_frame_alloc();
  if (own) {
    own->format = grab_->format;
    own->width = grab_->width;
    own->height = grab_->height;
    // av_frame_free also sets own to null, so after a failure grab_ ends up null and
    // GetCurrentFrame returns E_FAIL.
    if (av_frame_get_buffer(own, 32) < 0 || av_frame_copy(own, grab_) < 0) av_frame_free(&own);
  }
  // Without memory for the copy the grab is lost rather than the sample kept.
  av_frame_free(&grab_);
  grab_ = own;
}

namespace {
// The grab's layout: Y rows of the width rounded up to 4 bytes, then U and
// V rows of half the width rounded up to 2.
void GrabLayout(const AVFrame* frame, std::size_t* luma_stride, std::size_t* chroma_stride, std::size_t* size) {
  // For 642x480 the luma rows take 644 bytes and the chroma rows 322, together 644 * 480 + 2 * 322
  // * 240 = 463,680 bytes.
  const int w = frame->width, h = frame->height;
  *luma_stride = std::size_t((w + 3) & ~3);
  *chroma_stride = std::size_t(((w / 2) + 1) & ~1);
  *size = *luma_stride * std::size_t(h) + 2 * *chroma_stride * std::size_t(h / 2);
}
}  // namespace

// Meant for two calls: a null buffer returns the dimensions and the bytes needed, and a second
// call passes a buffer with its capacity in size. The picture may change size between the two, so
// the capacity is checked again. On failure the three values stay as they were.
HRESULT CVarnothAvcEncoder::GetCurrentFrame(BYTE* buffer, LONG* width, LONG* height, LONG* size) {
  if (!width || !height || !size) return E_POINTER;
  std::lock_guard lock(grab_mutex_);
  // A frame can exist without a picture in it, so the buffer is tested as well as the pointer.
  if (!grab_ || !grab_->buf[0]) return E_FAIL;
  std::size_t ys, cs, bytes;
  GrabLayout(grab_, &ys, &cs, &bytes);
  const int w = grab_->width, h = grab_->height;
  if (buffer) {
    if (*size < static_cast<LONG>(bytes)) return E_INVALIDARG;
    // Clears the padding at the row ends, which the row copies below do not reach.
    std::memset(buffer, 0, bytes);
    BYTE* out = buffer;
    // Copied row by row, because the frame's linesize and the grab's stride can differ.
    for (int r = 0; r < h; ++r) std::memcpy(out + std::size_t(r) * ys, grab_->data[0] + std::size_t(r) * grab_->linesize[0], w);
    out += ys * std::size_t(h);
    for (int plane = 1; plane <= 2; ++plane) {
      for (int r = 0; r < h / 2; ++r)
        std::memcpy(out + std::size_t(r) * cs, grab_->data[plane] + std::size_t(r) * grab_->linesize[plane], w / 2);
      out += cs * std::size_t(h / 2);
    }
  }
  *width = w;
  *height = h;
  *size = static_cast<LONG>(bytes);
  return S_OK;
}

HRESULT CVarnothAvcEncoder::get_FrameRate(FLOAT* fps) { return fps ? (*fps = fps_, S_OK) : E_POINTER; }
HRESULT CVarnothAvcEncoder::put_FrameRate(FLOAT fps) {
  // Written as a negation so that NaN, which fails every comparison, is refused too. 0 is allowed
  // and returns to the input's own rate.
  if (!(fps >= 0) || fps > 1000) return E_INVALIDARG;
  fps_ = fps;
  return S_OK;
}
HRESULT CVarnothAvcEncoder::get_Bitrate(LONG* kbps) { return kbps ? (*kbps = kbps_, S_OK) : E_POINTER; }
HRESULT CVarnothAvcEncoder::put_Bitrate(LONG kbps) {
  if (kbps <= 0) return E_INVALIDARG;
  kbps_ = kbps;
  return S_OK;
}
HRESULT CVarnothAvcEncoder::get_KeyFrameInterval(LONG* frames) { return frames ? (*frames = key_interval_, S_OK) : E_POINTER; }
// 0 selects the default of 250 frames in OpenEncoder.
HRESULT CVarnothAvcEncoder::put_KeyFrameInterval(LONG frames) {
  if (frames < 0) return E_INVALIDARG;
  key_interval_ = frames;
  return S_OK;
}
HRESULT CVarnothAvcEncoder::get_ByteStream(LONG* v) { return v ? (*v = byte_stream_, S_OK) : E_POINTER; }
// Start codes are the only layout produced, so 1 is accepted without storing anything and other
// values are refused.
HRESULT CVarnothAvcEncoder::put_ByteStream(LONG v) { return v == 1 ? S_OK : E_INVALIDARG; }
HRESULT CVarnothAvcEncoder::get_Quality(LONG* q) { return q ? (*q = quality_, S_OK) : E_POINTER; }
HRESULT CVarnothAvcEncoder::put_Quality(LONG q) {
  if (q < 0 || q > 100) return E_INVALIDARG;
  quality_ = q;
  return S_OK;
}
HRESULT CVarnothAvcEncoder::get_LevelIdc(LONG* level) { return level ? (*level = level_, S_OK) : E_POINTER; }
// The value is ten times the level, so 10 stands for 1.0 and 52 for 5.2.
HRESULT CVarnothAvcEncoder::put_LevelIdc(LONG level) {
  if (level < 10 || level > 52) return E_INVALIDARG;
  level_ = level;
  return S_OK;
}
HRESULT CVarnothAvcEncoder::get_RateControl(LONG* mode) { return mode ? (*mode = rate_control_, S_OK) : E_POINTER; }
HRESULT CVarnothAvcEncoder::put_RateControl(LONG mode) {
  if (mode < kRateControlQuality || mode > kRateControlConstant) return E_INVALIDARG;
  rate_control_ = mode;
  return S_OK;
}
HRESULT CVarnothAvcEncoder::get_OutputSize(LONG* width, LONG* height, LONG* interlaced, LONG* square_pixels) {
  if (!width || !height || !interlaced || !square_pixels) return E_POINTER;
  *width = resize_width_;
  *height = resize_height_;
  *interlaced = interlaced_;
  *square_pixels = square_pixels_;
  return S_OK;
}
// A 0 on either side goes back to the input's size. Odd sizes are accepted here and rounded down
// in OutputSize.
HRESULT CVarnothAvcEncoder::put_OutputSize(LONG width, LONG height, LONG interlaced, LONG square_pixels) {
  if (width < 0 || height < 0 || width > 8192 || height > 8192) return E_INVALIDARG;
  resize_width_ = width;
  resize_height_ = height;
  interlaced_ = interlaced;
  square_pixels_ = square_pixels;
  return S_OK;
}

// Reads the file before put_LogoImage takes the lock, so a slow disk does not hold up streaming.
// The bytes live until that call returns.
HRESULT CVarnothAvcEncoder::put_LogoFile(LONG enabled, LONG x, LONG y, LONG width, LONG height, const OLECHAR* path) {
  if (!path) return E_POINTER;
  std::string bytes;
  if (!vs::ReadWholeFile(vs::ResolvePathIgnoreCase(vs::ToNativePath(vs::Utf16ToUtf8(path))), bytes)) return E_FAIL;
  return put_LogoImage(enabled, x, y, width, height, reinterpret_cast<const BYTE*>(bytes.data()),
                       static_cast<LONG>(bytes.size()));
}

HRESULT CVarnothAvcEncoder::put_LogoImage(LONG enabled, LONG x, LONG y, LONG width, LONG height, const BYTE* image,
                                          LONG size) {
  // Receive draws the logo under the same lock, so a change falls between two pictures and never
  // in the middle of one.
  CAutoLock lock(&m_csReceive);
  if (size < 0 || !logo_.Load(image, static_cast<std::size_t>(size), x, y, width, height)) return E_FAIL;
  logo_.SetEnabled(enabled != 0);
  return S_OK;
}

HRESULT CVarnothAvcEncoder::put_LogoAlpha(LONG alpha) {
  CAutoLock lock(&m_csReceive);
  logo_.SetOpacity(alpha);
  return S_OK;
}

}  // namespace vs::components
