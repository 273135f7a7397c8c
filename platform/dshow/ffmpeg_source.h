// The file source: any container and codec FFmpeg reads, stills included.
// It decodes inside the source: the first video stream leaves as
// uncompressed video (RGB32, RGB24, YV12, I420, YUY2, RGB565 or RGB555 at the
// picture's size, whichever downstream accepts first), the first audio
// stream as 16-bit PCM at its own rate with at most two channels. Each
// output pin reads the file with its own demuxer and decoder on its own
// streaming thread. A still gives one frame, then end of stream.
//
// Seeking (IMediaSeeking on the filter) restarts both streams at the new
// position; sample times count from the position set (0 = that position).
#pragma once
#include <mutex>
#include <string>

#include "dshow/guids.h"
#include "dshow/seeking_base.h"
#include "dshow/source.h"

namespace vs::dshow {

class CFfmpegStream;

class CFfmpegSource : public CSource, public CMediaTimeSeeking, public IAMFilterMiscFlags, public IFileSourceFilter {
 public:
  CFfmpegSource(IUnknown* outer, HRESULT* result);
  ~CFfmpegSource() override;
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;
  static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object);

  // Opens the file and makes the pins. Failures: see OpenMediaFile;
  // VFW_E_INVALID_FILE_FORMAT when no stream can be decoded.
  HRESULT Load(const char16_t* path);
  const std::u16string& Path() const { return path_; }
  // IFileSourceFilter: the same, for sources created by class identifier.
  HRESULT Load(LPCOLESTR file, const AM_MEDIA_TYPE* mt) override;
  HRESULT GetCurFile(LPOLESTR* file, AM_MEDIA_TYPE* mt) override;
  bool HasVideo() const { return video_ != nullptr; }
  bool HasAudio() const { return audio_ != nullptr; }
  bool IsStill() const;

  ULONG GetMiscFlags() override { return AM_FILTER_MISC_FLAGS_IS_SOURCE; }

  // IMediaSeeking, in media time or (with a video stream) in frames.
  HRESULT GetCapabilities(DWORD* capabilities) override;
  HRESULT IsFormatSupported(const GUID* format) override;
  HRESULT GetTimeFormat(GUID* format) override;
  HRESULT IsUsingTimeFormat(const GUID* format) override;
  HRESULT SetTimeFormat(const GUID* format) override;
  HRESULT GetDuration(LONGLONG* duration) override;
  HRESULT GetStopPosition(LONGLONG* stop) override;
  HRESULT GetCurrentPosition(LONGLONG* current) override;  // the start of the current segment
  HRESULT ConvertTimeFormat(LONGLONG* target, const GUID* target_format, LONGLONG source,
                            const GUID* source_format) override;
  HRESULT SetPositions(LONGLONG* current, DWORD current_flags, LONGLONG* stop, DWORD stop_flags) override;
  HRESULT SetRate(double rate) override;
  HRESULT GetRate(double* rate) override;

  // The segment the streams play: [start, stop) at rate.
  struct Segment {
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    double rate = 1.0;
  };
  Segment CurrentSegment();

 private:
  REFERENCE_TIME FrameTime() const;  // 100-ns per video frame (frame time format)
  HRESULT ToMediaTime(LONGLONG value, const GUID& format, REFERENCE_TIME* out) const;
  HRESULT FromMediaTime(REFERENCE_TIME value, const GUID& format, LONGLONG* out) const;

  std::mutex seek_mutex_;
  std::u16string path_;
  CFfmpegStream* video_ = nullptr;  // owned by CSource's pin list
  CFfmpegStream* audio_ = nullptr;
  REFERENCE_TIME duration_ = 0;
  bool seekable_ = false;
  Segment segment_;
  GUID time_format_ = TIME_FORMAT_MEDIA_TIME;
};

}  // namespace vs::dshow
