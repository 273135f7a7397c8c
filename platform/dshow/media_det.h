// The media detector (class MediaDet): describes a file's streams and grabs
// still frames, over libavformat/libavcodec. Streams are the file's video and
// audio streams in file order. Media types report the compressed subtype
// (e.g. "avc1" for H.264 in MP4, "H264" elsewhere, tag 0xFF for AAC) with a
// FORMAT_VideoInfo or FORMAT_WaveFormatEx block.
#pragma once
#include "com/bstr.h"
#include "dshow/interfaces.h"

constexpr IID IID_IMediaDet = MakeGuid("{65BD0710-24D2-4FF7-9324-ED2E5D3ABAFA}");

struct IMediaDet : IUnknown {
  static constexpr IID iid = IID_IMediaDet;
  virtual HRESULT get_Filter(IUnknown** filter) = 0;     // E_NOTIMPL
  virtual HRESULT put_Filter(IUnknown* filter) = 0;      // E_NOTIMPL
  virtual HRESULT get_OutputStreams(LONG* count) = 0;
  virtual HRESULT get_CurrentStream(LONG* stream) = 0;
  virtual HRESULT put_CurrentStream(LONG stream) = 0;    // E_INVALIDARG out of range
  virtual HRESULT get_StreamType(GUID* major_type) = 0;
  virtual HRESULT get_StreamTypeB(BSTR* major_type) = 0;
  virtual HRESULT get_StreamLength(double* seconds) = 0;
  virtual HRESULT get_Filename(BSTR* name) = 0;
  // Opens the file; a failure (VFW_E_INVALID_FILE_FORMAT, VFW_E_NOT_FOUND)
  // when FFmpeg cannot read it or it holds no video or audio stream.
  virtual HRESULT put_Filename(BSTR name) = 0;
  // A packed DIB of the video frame shown at stream time seconds: a 40-byte
  // BITMAPINFOHEADER then 24-bit BGR rows, bottom-up, each padded to 4 bytes,
  // scaled to exactly width x height. buffer null: *size gets the byte count.
  // A failure for a time at or past the end, a non-video current stream, or
  // sizes that are not positive.
  virtual HRESULT GetBitmapBits(double seconds, LONG* size, char* buffer, LONG width, LONG height) = 0;
  virtual HRESULT WriteBitmapBits(double seconds, LONG width, LONG height, BSTR file) = 0;
  virtual HRESULT get_StreamMediaType(AM_MEDIA_TYPE* mt) = 0;  // the caller frees with FreeMediaType
  virtual HRESULT GetSampleGrabber(IUnknown** grabber) = 0;    // E_NOTIMPL
  virtual HRESULT get_FrameRate(double* fps) = 0;
  virtual HRESULT EnterBitmapGrabMode(double seconds) = 0;
};
