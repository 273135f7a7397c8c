/*
 * Opens a media file, lists its video and audio streams, answers queries about the current one
 * from that list, and decodes still frames on request. put_Filename fills the list and must
 * succeed before the stream queries return anything but an error. A grab passes from GetBitmapBits
 * through GrabFrame and DecodeAt to OpenGrab, then the scaler turns the decoded frame into a DIB
 * in the caller's buffer. The decoder in grab_ outlives a grab, so later grabs of the same stream
 * seek instead of opening the file again.
 */
#include "dshow/media_detector.h"

#include <cmath>
#include <cstring>
#include <string>

#include "base/atomic_file.h"
#include "dshow/codec_subtypes.h"
#include "dshow/guids.h"

namespace vs::dshow {

CMediaDetector::CMediaDetector(IUnknown* outer) : CUnknown("media detector", outer) {}

HRESULT CMediaDetector::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
  if (outer) return CLASS_E_NOAGGREGATION;
  return HandOutNew(new (std::nothrow) CMediaDetector(nullptr), S_OK, iid, object);
}

HRESULT CMediaDetector::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (iid == IID_IMediaDet) return GetInterface(static_cast<IMediaDet*>(this), object);
  return CUnknown::NonDelegatingQueryInterface(iid, object);
}

// All state of the previous file goes before the new name is checked, so any failure leaves the
// detector empty. path_ is set only on success, and other methods test it to learn whether a file
// is open.
HRESULT CMediaDetector::put_Filename(BSTR name) {
  streams_.clear();
  probe_.reset();
  grab_.reset();
  grab_index_ = -1;
  current_ = 0;
  path_.clear();
  name_.clear();
  if (!name || !*name) return E_INVALIDARG;
  std::string path = NativePath(name);
  FormatPtr format;
  HRESULT hr = OpenMediaFile(path, &format);
  if (FAILED(hr)) return hr;
  // The container's duration counts microseconds: 12500000 gives 12.5 seconds. It stands in for
  // streams without a duration of their own; 0 means unknown and switches off the end-of-stream
  // test in the grabs.
  double container = format->duration != AV_NOPTS_VALUE && format->duration > 0
                         ? static_cast<double>(format->duration) / AV_TIME_BASE
                         : 0.0;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    AVStream* s = format->streams[i];
    AVMediaType kind = s->codecpar->codec_type;
    if (kind != AVMEDIA_TYPE_VIDEO && kind != AVMEDIA_TYPE_AUDIO) continue;
    // libavformat presents cover art as a video stream; skipping it keeps a song with a cover an
    // audio-only file.
    if (kind == AVMEDIA_TYPE_VIDEO && (s->disposition & AV_DISPOSITION_ATTACHED_PIC)) continue;
    StreamInfo info;
    // The container's index, which the decoder needs, can differ from the position in streams_:
    // with a data stream first, the video has index 1 but position 0.
    info.index = static_cast<int>(i);
    info.type = MediaTypeForStream(format.get(), s);
    std::string demuxer = format->iformat ? format->iformat->name : "";
    // Single pictures are recognised by their demuxer, such as png_pipe or image2. Their length
    // stays 0, and they can be grabbed at time 0 only.
    info.still = kind == AVMEDIA_TYPE_VIDEO && (demuxer.find("_pipe") != std::string::npos || demuxer == "image2");
    if (!info.still) {
      // Stream durations count time_base ticks: 450000 ticks of 1/90000 make 5 seconds.
      if (s->duration != AV_NOPTS_VALUE && s->duration > 0)
        info.length = static_cast<double>(s->duration) * av_q2d(s->time_base);
      else
        info.length = container;
    }
    // The average rate is preferred, r_frame_rate is the fallback, and fps stays 0 when neither is
    // positive. A rate of 30000/1001 gives about 29.97.
    AVRational rate = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
    if (kind == AVMEDIA_TYPE_VIDEO && rate.num > 0 && rate.den > 0) info.fps = av_q2d(rate);
    streams_.push_back(std::move(info));
  }
  if (streams_.empty()) return VFW_E_INVALID_FILE_FORMAT;
  path_ = path;
  name_ = name;
  probe_ = std::move(format);
  return S_OK;
}

// Returns the name as it was given, not the native path; with no file open the result is null and
// still S_OK.
HRESULT CMediaDetector::get_Filename(BSTR* name) {
  if (!name) return E_POINTER;
  *name = path_.empty() ? nullptr : AllocBstr(name_);
  return S_OK;
}

HRESULT CMediaDetector::get_OutputStreams(LONG* count) {
  if (!count) return E_POINTER;
  if (path_.empty()) return E_INVALIDARG;
  *count = static_cast<LONG>(streams_.size());
  return S_OK;
}

HRESULT CMediaDetector::get_CurrentStream(LONG* stream) {
  if (!stream) return E_POINTER;
  *stream = current_;
  return S_OK;
}

HRESULT CMediaDetector::put_CurrentStream(LONG stream) {
  if (path_.empty()) return E_INVALIDARG;
  if (stream < 0 || stream >= static_cast<LONG>(streams_.size())) return E_INVALIDARG;
  current_ = stream;
  return S_OK;
}

// Null while no file is open, because current_ is 0 and the list is empty. The pointer is valid
// only until put_Filename rebuilds the list.
const CMediaDetector::StreamInfo* CMediaDetector::Current() const {
  if (current_ < 0 || current_ >= static_cast<LONG>(streams_.size())) return nullptr;
  return &streams_[static_cast<size_t>(current_)];
}

HRESULT CMediaDetector::get_StreamType(GUID* major_type) {
  if (!major_type) return E_POINTER;
  const StreamInfo* s = Current();
  if (!s) return E_INVALIDARG;
  *major_type = s->type.majortype;
  return S_OK;
}

HRESULT CMediaDetector::get_StreamTypeB(BSTR* major_type) {
  if (!major_type) return E_POINTER;
  const StreamInfo* s = Current();
  if (!s) return E_INVALIDARG;
  *major_type = AllocBstrUtf8(GuidToString(s->type.majortype));
  return *major_type ? S_OK : E_OUTOFMEMORY;
}

HRESULT CMediaDetector::get_StreamLength(double* seconds) {
  if (!seconds) return E_POINTER;
  const StreamInfo* s = Current();
  if (!s) return E_INVALIDARG;
  *seconds = s->length;
  return S_OK;
}

HRESULT CMediaDetector::get_StreamMediaType(AM_MEDIA_TYPE* mt) {
  if (!mt) return E_POINTER;
  const StreamInfo* s = Current();
  if (!s) return E_INVALIDARG;
  return CopyMediaType(mt, &s->type);
}

HRESULT CMediaDetector::get_FrameRate(double* fps) {
  if (!fps) return E_POINTER;
  const StreamInfo* s = Current();
  if (!s) return E_INVALIDARG;
  if (!(s->type.majortype == MEDIATYPE_Video)) return VFW_E_INVALIDMEDIATYPE;
  *fps = s->fps;
  return S_OK;
}

LONG CMediaDetector::PackedDibSize(LONG width, LONG height) {
  // Pictures larger than 8192 on a side are refused rather than allocated.
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return 0;
  // Rows are rounded up to 4 bytes: 5 pixels take 15 bytes, padded to 16, so a 5 x 2 picture needs
  // 40 + 2 * 16 = 72 bytes.
  std::int64_t row = (static_cast<std::int64_t>(width) * 3 + 3) / 4 * 4;
  std::int64_t total = static_cast<std::int64_t>(sizeof(BITMAPINFOHEADER)) + row * height;
  return total > 0x7FFFFFFF ? 0 : static_cast<LONG>(total);
}

HRESULT CMediaDetector::OpenGrab(const StreamInfo& stream, LONG width, LONG height) {
  auto decoder = std::make_unique<StreamDecoder>();
  decoder->ReduceStillTo(width, height);
  // The file opened by put_Filename serves the first grab (no second probe).
  HRESULT hr = probe_ ? decoder->Open(std::move(probe_), AVMEDIA_TYPE_VIDEO, stream.index, true)
                      : decoder->Open(path_, AVMEDIA_TYPE_VIDEO, stream.index, true);
  if (FAILED(hr)) return hr;
  // The new decoder takes over only once it is open, so after a failure grab_ and grab_index_
  // still describe the earlier one.
  grab_ = std::move(decoder);
  grab_index_ = stream.index;
  return S_OK;
}

HRESULT CMediaDetector::DecodeAt(double seconds, LONG width, LONG height, AVFrame* frame) {
  const StreamInfo* s = Current();
  // A still decoded at a fraction of its size serves only pictures up to that size.
  const bool too_small = grab_ && grab_->Reduction() > 0 &&
                         (grab_->Codec()->width < width || grab_->Codec()->height < height);
  bool fresh = false;
  // A reduced decoder reporting 500 x 375 can serve a 400 x 300 request, but 1000 x 750 makes it
  // reopen.
  if (!grab_ || grab_index_ != s->index || too_small) {
    if (HRESULT hr = OpenGrab(*s, width, height); FAILED(hr)) return hr;
    fresh = true;
  }
  // Seconds become 100-ns units, rounded to the nearest: 1.5 gives 15000000.
  auto target = static_cast<REFERENCE_TIME>(std::llround(seconds * 1e7));
  // A fresh decoder already stands at the start, so time 0 needs no seek. A reused one has moved
  // on with the last grab and must seek even to 0.
  if (target > 0 || !fresh) grab_->Seek(target);
  REFERENCE_TIME start = 0;
  if (grab_->NextFrame(frame, &start) == S_OK) return S_OK;  // else nothing decodable at that time
  // Not every picture of a format decodes reduced (lossless JPEG does not):
  // such a picture is decoded whole.
  if (grab_->Reduction() == 0 || FAILED(OpenGrab(*s, 0, 0))) return E_FAIL;
  // No seek here: GrabFrame admits a still only at time 0, where the reopened decoder stands.
  return grab_->NextFrame(frame, &start) == S_OK ? S_OK : E_FAIL;
}

// The caller must have checked the size and provided PackedDibSize bytes at out, as GetBitmapBits
// does. When scaling fails, out already holds the header but no valid picture.
HRESULT CMediaDetector::GrabFrame(double seconds, LONG width, LONG height, BYTE* out) {
  const StreamInfo* s = Current();
  if (!s) return E_INVALIDARG;
  if (!(s->type.majortype == MEDIATYPE_Video)) return VFW_E_INVALIDMEDIATYPE;
  // NaN compares false with everything, so the range tests alone would let it through to the
  // conversion in DecodeAt.
  if (!std::isfinite(seconds) || seconds < 0) return E_INVALIDARG;
  // Nothing is shown at or past the end (a still shows at its start only).
  if (s->still ? seconds > 0 : (s->length > 0 && seconds >= s->length)) return E_FAIL;
  FramePtr frame(av_frame_alloc());
  if (!frame) return E_OUTOFMEMORY;
  if (HRESULT hr = DecodeAt(seconds, width, height, frame.get()); FAILED(hr)) return hr;
  LONG size = PackedDibSize(width, height);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(header);
  header.biWidth = width;
  // A positive height declares the rows bottom-up.
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  // Pixel bytes only, also the room given to the scaler: 72 - 40 = 32 for 5 x 2.
  header.biSizeImage = static_cast<DWORD>(size - static_cast<LONG>(sizeof(header)));
  std::memcpy(out, &header, sizeof(header));
  if (!scaler_.FrameToBuffer(frame.get(), MEDIASUBTYPE_RGB24, width, height, out + sizeof(header),
                             static_cast<size_t>(header.biSizeImage)))
    return E_FAIL;
  return S_OK;
}

// A size query (null buffer) passes the same stream and time checks as a grab, so a bad time fails
// before the caller allocates anything.
HRESULT CMediaDetector::GetBitmapBits(double seconds, LONG* size, char* buffer, LONG width, LONG height) {
  if (!buffer && !size) return E_POINTER;
  LONG needed = PackedDibSize(width, height);
  if (needed == 0) return E_INVALIDARG;
  const StreamInfo* s = Current();
  if (!s || !(s->type.majortype == MEDIATYPE_Video)) return VFW_E_INVALIDMEDIATYPE;
  if (!std::isfinite(seconds) || seconds < 0 || (s->still ? seconds > 0 : (s->length > 0 && seconds >= s->length)))
    return E_FAIL;
  if (!buffer) {
    *size = needed;
    return S_OK;
  }
  // size is optional when a buffer is given; without it the caller vouches for the room.
  if (size && *size < needed) return E_OUTOFMEMORY;
  return GrabFrame(seconds, width, height, reinterpret_cast<BYTE*>(buffer));
}

HRESULT CMediaDetector::WriteBitmapBits(double seconds, LONG width, LONG height, BSTR file) {
  if (!file) return E_POINTER;
  LONG needed = PackedDibSize(width, height);
  if (needed == 0) return E_INVALIDARG;
  std::vector<char> dib(static_cast<size_t>(needed));
  // The picture is complete in memory before the file is written, so a failed grab leaves the
  // target file alone.
  HRESULT hr = GetBitmapBits(seconds, &needed, dib.data(), width, height);
  if (FAILED(hr)) return hr;
  BYTE header[14] = {'B', 'M'};
  // The pixels start after the 14-byte file header and the 40-byte info header, hence 54. A 2 x 2
  // picture has 8-byte rows, a 56-byte DIB and a 70-byte file.
  std::uint32_t file_size = static_cast<std::uint32_t>(needed + 14), offset = 54;
  std::memcpy(header + 2, &file_size, 4);
  std::memcpy(header + 10, &offset, 4);
  std::string bytes(reinterpret_cast<const char*>(header), sizeof(header));
  bytes.append(dib.data(), dib.size());
  return WriteFileAtomically(NativePath(file), bytes) ? S_OK : E_FAIL;
}

}  // namespace vs::dshow
