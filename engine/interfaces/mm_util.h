// IMMUtil: probes of a media file (renderable, seekable, container format)
// and thumbnails.
#pragma once
#include "com/dispatch.h"
#include "interfaces/vidrune_ids.h"

struct IMMUtil : IDispatch {
  static constexpr IID iid = IID_IMMUtil;
  virtual HRESULT IsEnableRendering(BSTR strFilePath, LONG* pVal) = 0;  // 1
  virtual HRESULT Thumbnail(BSTR strFilePath, LONG nSecond, LONG nWidth, LONG nHeight, BSTR strDestFilePath,
                            LONG* pVal) = 0;                              // 2
  virtual HRESULT FileFormatType(BSTR strFilePath, LONG* pVal) = 0;     // 3
  // pData receives a VARIANT that owns the picture (the caller clears it).
  virtual HRESULT DisplayThumbnail(BSTR strFilePath, LONG nSecond, LONG nWidth, LONG nHeight,
                                   VARIANT* pData) = 0;                   // 4
  virtual HRESULT IsEnableSeeking(BSTR strFilePath, LONG* pVal) = 0;    // 5
};
