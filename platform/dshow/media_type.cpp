/*
 * Copies, frees, compares and builds media types, whose format block and pUnk reference belong to
 * the structure holding them. The free functions carry the ownership rules, and CMediaType applies
 * them in its constructors, assignments and destructor so that it behaves like a value. The
 * builders at the end fill a CMediaType for uncompressed video or PCM audio, using the frame size
 * arithmetic above them.
 */
#include "dshow/media_type.h"

#include <algorithm>

#include "com/creation.h"

// Releases what the structure owns but not the structure itself. The cleared pointers make a
// second call do nothing.
void FreeMediaType(AM_MEDIA_TYPE& mt) {
  if (mt.pbFormat) CoTaskMemFree(mt.pbFormat);
  mt.pbFormat = nullptr;
  mt.cbFormat = 0;
  if (mt.pUnk) mt.pUnk->Release();
  mt.pUnk = nullptr;
}

// Only for structures that came from CoTaskMemAlloc, such as those of CreateMediaType; one on the
// stack or inside an object needs FreeMediaType.
void DeleteMediaType(AM_MEDIA_TYPE* mt) {
  if (!mt) return;
  FreeMediaType(*mt);
  CoTaskMemFree(mt);
}

// The target's old contents are overwritten without being freed, so it must own nothing on entry,
// and it must not be the source.
HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source) {
  if (!target || !source) return E_POINTER;
  *target = *source;
  // The plain copy above shares the source's block; dropping it at once keeps the target from ever
  // freeing memory it does not own.
  target->pbFormat = nullptr;
  target->cbFormat = 0;
  if (source->cbFormat && source->pbFormat) {
    target->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(source->cbFormat));
    if (!target->pbFormat) {
      // No reference has been taken yet, so keeping the pointer would let a later FreeMediaType
      // release the source's reference.
      target->pUnk = nullptr;
      return E_OUTOFMEMORY;
    }
    std::memcpy(target->pbFormat, source->pbFormat, source->cbFormat);
    target->cbFormat = source->cbFormat;
  }
  if (target->pUnk) target->pUnk->AddRef();
  return S_OK;
}

AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source) {
  auto* mt = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
  if (!mt) return nullptr;
  // A failed copy owns nothing, so only the structure has to be freed. A null source ends here
  // too.
  if (FAILED(CopyMediaType(mt, source))) {
    CoTaskMemFree(mt);
    return nullptr;
  }
  return mt;
}

CMediaType::CMediaType() : AM_MEDIA_TYPE{} {
  bFixedSizeSamples = TRUE;
  lSampleSize = 1;
}

CMediaType::CMediaType(const AM_MEDIA_TYPE& other) : AM_MEDIA_TYPE{} {
  // A constructor returns no result: a failed copy shows as an all-zero type with a null major
  // type.
  if (FAILED(CopyMediaType(this, &other))) *static_cast<AM_MEDIA_TYPE*>(this) = AM_MEDIA_TYPE{};
}

CMediaType::CMediaType(const CMediaType& other) : CMediaType(static_cast<const AM_MEDIA_TYPE&>(other)) {}

CMediaType& CMediaType::operator=(const AM_MEDIA_TYPE& other) {
  // Without this test, self-assignment would free the very block it is about to copy.
  if (&other == this) return *this;
  FreeMediaType(*this);
  // The old value is already gone, so a failed copy leaves an empty type, not the previous one.
  if (FAILED(CopyMediaType(this, &other))) *static_cast<AM_MEDIA_TYPE*>(this) = AM_MEDIA_TYPE{};
  return *this;
}

CMediaType& CMediaType::operator=(const CMediaType& other) {
  // The cast selects the other overload; without it this operator would call itself endlessly.
  return *this = static_cast<const AM_MEDIA_TYPE&>(other);
}

CMediaType::~CMediaType() { FreeMediaType(*this); }

void CMediaType::SetSampleSize(ULONG size) {
  // Size 0 means samples of varying size; lSampleSize then keeps its earlier value.
  if (size == 0) {
    bFixedSizeSamples = FALSE;
  } else {
    bFixedSizeSamples = TRUE;
    lSampleSize = size;
  }
}

// bytes must not point into the current block, which is zeroed or freed before the copy. Length 0
// removes the block and succeeds.
bool CMediaType::SetFormat(const void* bytes, ULONG length) {
  BYTE* block = AllocFormatBuffer(length);
  if (!block && length) return false;
  if (length) std::memcpy(block, bytes, length);
  return true;
}

BYTE* CMediaType::AllocFormatBuffer(ULONG length) {
  if (length == 0) {
    ResetFormatBuffer();
    return nullptr;
  }
  // cbFormat is the only record of the room available. After shrinking from 88 to 18 bytes, a
  // request for 40 allocates again although the old block would have held it.
  if (pbFormat && cbFormat >= length) {
    std::memset(pbFormat, 0, cbFormat);
    cbFormat = length;
    return pbFormat;
  }
  auto* block = static_cast<BYTE*>(CoTaskMemAlloc(length));
  // The old block is freed only after the new one exists, so a failure leaves the earlier format
  // intact.
  if (!block) return nullptr;
  std::memset(block, 0, length);
  ResetFormatBuffer();
  pbFormat = block;
  cbFormat = length;
  return block;
}

void CMediaType::ResetFormatBuffer() {
  if (pbFormat) CoTaskMemFree(pbFormat);
  pbFormat = nullptr;
  cbFormat = 0;
}

bool CMediaType::IsPartiallySpecified() const {
  return majortype == GUID_NULL || subtype == GUID_NULL || formattype == GUID_NULL;
}

// Sample size and the fixed-size and compression flags take no part in equality.
bool CMediaType::operator==(const CMediaType& other) const {
  if (!(majortype == other.majortype) || !(subtype == other.subtype) || !(formattype == other.formattype)) return false;
  if (cbFormat != other.cbFormat) return false;
  return cbFormat == 0 || std::memcmp(pbFormat, other.pbFormat, cbFormat) == 0;
}

// This type is the pattern and its null GUIDs are wildcards, so the test is one-sided: video with
// a null subtype matches an RGB24 type, but not the reverse. A null format type also skips the
// format block.
bool CMediaType::MatchesPartial(const CMediaType* other) const {
  if (!(majortype == GUID_NULL) && !(majortype == other->majortype)) return false;
  if (!(subtype == GUID_NULL) && !(subtype == other->subtype)) return false;
  if (!(formattype == GUID_NULL)) {
    if (!(formattype == other->formattype)) return false;
    if (cbFormat != other->cbFormat) return false;
    if (cbFormat && std::memcmp(pbFormat, other->pbFormat, cbFormat) != 0) return false;
  }
  return true;
}

const VIDEOINFOHEADER* CMediaType::VideoInfo() const {
  // The length test keeps readers inside the block; a longer one is accepted, since data such as a
  // palette may follow the header.
  if (formattype == FORMAT_VideoInfo && pbFormat && cbFormat >= sizeof(VIDEOINFOHEADER))
    return reinterpret_cast<const VIDEOINFOHEADER*>(pbFormat);
  return nullptr;
}

const VIDEOINFOHEADER2* CMediaType::VideoInfo2() const {
  if (formattype == FORMAT_VideoInfo2 && pbFormat && cbFormat >= sizeof(VIDEOINFOHEADER2))
    return reinterpret_cast<const VIDEOINFOHEADER2*>(pbFormat);
  return nullptr;
}

const WAVEFORMATEX* CMediaType::WaveFormat() const {
  if (formattype == FORMAT_WaveFormatEx && pbFormat && cbFormat >= sizeof(WAVEFORMATEX))
    return reinterpret_cast<const WAVEFORMATEX*>(pbFormat);
  return nullptr;
}

// The result points into the format block and becomes invalid when the format is replaced or
// freed.
const BITMAPINFOHEADER* CMediaType::BitmapHeader() const {
  if (auto* v = VideoInfo()) return &v->bmiHeader;
  if (auto* v2 = VideoInfo2()) return &v2->bmiHeader;
  return nullptr;
}

int BitsPerPixel(const GUID& subtype) {
  if (subtype == MEDIASUBTYPE_RGB32 || subtype == MEDIASUBTYPE_ARGB32) return 32;
  if (subtype == MEDIASUBTYPE_RGB24) return 24;
  if (subtype == MEDIASUBTYPE_RGB565 || subtype == MEDIASUBTYPE_RGB555 || subtype == MEDIASUBTYPE_YUY2 ||
      subtype == MEDIASUBTYPE_UYVY)
    return 16;
  if (subtype == MEDIASUBTYPE_RGB8) return 8;
  // An average for 4:2:0 pictures: 8 bits of luma plus a quarter-size share of two chroma planes,
  // 4 bits more per pixel.
  if (subtype == MEDIASUBTYPE_YV12 || subtype == MEDIASUBTYPE_I420 || subtype == MEDIASUBTYPE_IYUV ||
      subtype == MEDIASUBTYPE_NV12)
    return 12;
  return 0;
}

static bool IsRgbSubtype(const GUID& subtype) {
  return subtype == MEDIASUBTYPE_RGB32 || subtype == MEDIASUBTYPE_ARGB32 || subtype == MEDIASUBTYPE_RGB24 ||
         subtype == MEDIASUBTYPE_RGB565 || subtype == MEDIASUBTYPE_RGB555 || subtype == MEDIASUBTYPE_RGB8;
}

ULONG FrameSizeBytes(const GUID& subtype, LONG width, LONG height) {
  int bits = BitsPerPixel(subtype);
  if (bits == 0 || width <= 0 || height == 0) return 0;
  // A negative height marks a top-down picture. Widening before negating matters because the
  // lowest LONG has no positive counterpart.
  std::uint64_t h = height < 0 ? -static_cast<std::int64_t>(height) : height;
  std::uint64_t w = static_cast<std::uint64_t>(width);
  std::uint64_t bytes;
  if (IsRgbSubtype(subtype)) {
    // RGB rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, giving 16 bytes.
    bytes = ((w * bits + 31) / 32) * 4 * h;
  } else if (bits == 12) {
    // Chroma planes round up on odd sizes: 5 x 3 takes 15 + 2 * (3 * 2) = 27 bytes.
    bytes = w * h + 2 * (((w + 1) / 2) * ((h + 1) / 2));
  } else {
    // Packed YUV stores pixel pairs in 4 bytes, so 5 pixels take 3 pairs, or 12 bytes.
    bytes = ((w + 1) / 2) * 4 * h;
  }
  return bytes > 0x7FFFFFFF ? 0 : static_cast<ULONG>(bytes);
}

CMediaType MakeVideoType(const GUID& subtype, LONG width, LONG height, REFERENCE_TIME avg_time_per_frame) {
  CMediaType mt;
  mt.majortype = MEDIATYPE_Video;
  mt.subtype = subtype;
  mt.formattype = FORMAT_VideoInfo;
  auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt.AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
  ULONG size = FrameSizeBytes(subtype, width, height);
  // If the allocation failed, the type is returned without a block and VideoInfo gives null.
  if (vih) {
    vih->AvgTimePerFrame = avg_time_per_frame;
    vih->rcSource = RECT{0, 0, width, height};
    vih->rcTarget = vih->rcSource;
    BITMAPINFOHEADER& bih = vih->bmiHeader;
    bih.biSize = sizeof(BITMAPINFOHEADER);
    bih.biWidth = width;
    bih.biHeight = height;
    bih.biPlanes = 1;
    bih.biBitCount = static_cast<WORD>(BitsPerPixel(subtype));
    // For the YUV subtypes the first GUID field is the FOURCC code.
    bih.biCompression = IsRgbSubtype(subtype) ? BI_RGB : subtype.Data1;
    bih.biSizeImage = size;
    // Bits per second, capped at 32 bits: 320 x 240 RGB24 is 230400 bytes, and at 400000 units per
    // frame (25 fps) gives 46080000.
    if (avg_time_per_frame > 0)
      vih->dwBitRate = static_cast<DWORD>(std::min<std::uint64_t>(0xFFFFFFFFu,
          std::uint64_t(size) * 8 * 10000000ull / std::uint64_t(avg_time_per_frame)));
  }
  mt.SetSampleSize(size);
  mt.SetTemporalCompression(FALSE);
  return mt;
}

CMediaType MakePcmType(DWORD samples_per_second, WORD channels, WORD bits_per_sample) {
  CMediaType mt;
  mt.majortype = MEDIATYPE_Audio;
  mt.subtype = MEDIASUBTYPE_PCM;
  mt.formattype = FORMAT_WaveFormatEx;
  auto* wf = reinterpret_cast<WAVEFORMATEX*>(mt.AllocFormatBuffer(sizeof(WAVEFORMATEX)));
  // Sample bits round up to whole bytes: 16-bit stereo gives 4 bytes per block, 12-bit mono gives
  // 2.
  WORD block = static_cast<WORD>(channels * ((bits_per_sample + 7) / 8));
  if (wf) {
    wf->wFormatTag = WAVE_FORMAT_PCM;
    wf->nChannels = channels;
    wf->nSamplesPerSec = samples_per_second;
    wf->wBitsPerSample = bits_per_sample;
    wf->nBlockAlign = block;
    wf->nAvgBytesPerSec = samples_per_second * block;
    wf->cbSize = 0;
  }
  // A zero block would mark the samples as varying in size, so 1 is used instead.
  mt.SetSampleSize(block ? block : 1);
  return mt;
}
