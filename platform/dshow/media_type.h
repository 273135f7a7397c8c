// Media types: what flows over a pin connection. An AM_MEDIA_TYPE names the
// major type, the subtype and the format block (VIDEOINFOHEADER,
// VIDEOINFOHEADER2 or WAVEFORMATEX) and owns that block (CoTaskMemAlloc).
// CMediaType is the owning C++ wrapper the base classes and filters use.
//
//   CMediaType mt = MakeVideoType(MEDIASUBTYPE_RGB32, 640, 480, 400000);
//   const VIDEOINFOHEADER* vih = mt.VideoInfo();       // null unless FORMAT_VideoInfo
//   CMediaType pcm = MakePcmType(48000, 2, 16);
#pragma once
#include <cstring>

#include "com/unknown.h"
#include "dshow/guids.h"
// RECT is the window layer's (left, top, right, bottom); until that header
// is present a layout-identical stand-in is used.
#if __has_include("gfx/geometry.h")
#include "gfx/geometry.h"
#else
struct RECT {
  LONG left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const RECT&) const = default;
};
#endif

#pragma pack(push, 2)
#ifndef VS_BITMAPINFOHEADER_DECLARED
#define VS_BITMAPINFOHEADER_DECLARED
// The 40-byte header of device-independent bitmaps, byte-exact.
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // > 0: bottom-up rows; < 0: top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;
#endif

// The 18-byte wave format header (cbSize extra bytes may follow it).
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);
constexpr WORD WAVE_FORMAT_PCM = 1;
constexpr WORD WAVE_FORMAT_IEEE_FLOAT = 3;

struct VIDEOINFOHEADER {
  RECT rcSource;
  RECT rcTarget;
  DWORD dwBitRate;
  DWORD dwBitErrorRate;
  REFERENCE_TIME AvgTimePerFrame;  // 100-ns units per frame
  BITMAPINFOHEADER bmiHeader;
};

struct VIDEOINFOHEADER2 {
  RECT rcSource;
  RECT rcTarget;
  DWORD dwBitRate;
  DWORD dwBitErrorRate;
  REFERENCE_TIME AvgTimePerFrame;
  DWORD dwInterlaceFlags;
  DWORD dwCopyProtectFlags;
  DWORD dwPictAspectRatioX;
  DWORD dwPictAspectRatioY;
  DWORD dwControlFlags;
  DWORD dwReserved2;
  BITMAPINFOHEADER bmiHeader;
};

struct AM_MEDIA_TYPE {
  GUID majortype;
  GUID subtype;
  BOOL bFixedSizeSamples;
  BOOL bTemporalCompression;
  ULONG lSampleSize;
  GUID formattype;
  IUnknown* pUnk;   // unused; released by FreeMediaType when set
  ULONG cbFormat;
  BYTE* pbFormat;   // CoTaskMemAlloc'ed, owned by the media type
};

// Frees the format block (and pUnk) and zeroes the pointers; the struct stays.
void FreeMediaType(AM_MEDIA_TYPE& mt);
// FreeMediaType plus CoTaskMemFree of the struct itself (types handed out by
// IEnumMediaTypes::Next and CreateMediaType).
void DeleteMediaType(AM_MEDIA_TYPE* mt);
// Deep copy into a struct that holds nothing; E_OUTOFMEMORY on failure.
HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source);
// A CoTaskMemAlloc'ed deep copy (null on failure).
AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source);

// Owning value wrapper around AM_MEDIA_TYPE (copyable; the format block is
// deep-copied).
class CMediaType : public AM_MEDIA_TYPE {
 public:
  CMediaType();
  CMediaType(const AM_MEDIA_TYPE& other);
  CMediaType(const CMediaType& other);
  CMediaType& operator=(const AM_MEDIA_TYPE& other);
  CMediaType& operator=(const CMediaType& other);
  ~CMediaType();

  const GUID* Type() const { return &majortype; }
  const GUID* Subtype() const { return &subtype; }
  const GUID* FormatType() const { return &formattype; }
  void SetType(const GUID* type) { majortype = *type; }
  void SetSubtype(const GUID* type) { subtype = *type; }
  void SetFormatType(const GUID* type) { formattype = *type; }
  void SetSampleSize(ULONG size);
  void SetTemporalCompression(BOOL compressed) { bTemporalCompression = compressed; }
  // Replaces the format block with a copy of bytes; false on allocation failure.
  bool SetFormat(const void* bytes, ULONG length);
  // A zeroed format block of length bytes (reused when large enough); null on failure.
  BYTE* AllocFormatBuffer(ULONG length);
  BYTE* Format() const { return pbFormat; }
  ULONG FormatLength() const { return cbFormat; }
  void ResetFormatBuffer();
  bool IsValid() const { return !(majortype == GUID_NULL); }
  bool IsPartiallySpecified() const;
  // Same major type, subtype, format type and format bytes.
  bool operator==(const CMediaType& other) const;
  // True when this (possibly partial) type matches other: GUID_NULL fields of
  // this type match anything.
  bool MatchesPartial(const CMediaType* other) const;

  // Typed views of the format block; null when the format type or size differ.
  const VIDEOINFOHEADER* VideoInfo() const;
  const VIDEOINFOHEADER2* VideoInfo2() const;
  const WAVEFORMATEX* WaveFormat() const;
  // The bitmap header of a VideoInfo or VideoInfo2 block; null otherwise.
  const BITMAPINFOHEADER* BitmapHeader() const;
};

// Convenience builders for the formats the graph passes around.
// Video: BI_RGB (RGB*) or the FOURCC (YUV) in biCompression, biHeight > 0
// (bottom-up for RGB), biSizeImage filled; fixed-size samples.
CMediaType MakeVideoType(const GUID& subtype, LONG width, LONG height, REFERENCE_TIME avg_time_per_frame);
// Interleaved PCM (WAVE_FORMAT_PCM), fixed-size samples of one block.
CMediaType MakePcmType(DWORD samples_per_second, WORD channels, WORD bits_per_sample);
// Bits per pixel of an uncompressed video subtype (0 when not uncompressed).
int BitsPerPixel(const GUID& subtype);
// Bytes of one frame of an uncompressed video subtype; rows of RGB formats
// are padded to 4 bytes, planar YUV rows are not padded.
ULONG FrameSizeBytes(const GUID& subtype, LONG width, LONG height);
