// Late-bound access to the three transcoder interfaces.
#pragma once
#include <vector>

#include "com/dispatch_table.h"
#include "interfaces/transcoding.h"

namespace vidrune_detail {
// The members the three interfaces share; encoding is the DISPID 4 row.
template <class I>
std::vector<vs::DispatchEntry<I>> TranscodingCommonRows(vs::DispatchEntry<I> encoding) {
  // The caller passes the row for 4 ready-made, since that method has a different name in each
  // interface. No row has the number 5. Duration and CurrentPosition are get rows because the
  // interfaces declare no put for them.
  return {
      VS_DISP_METHOD(I, Run, 1),
      VS_DISP_METHOD(I, Stop, 2),
      VS_DISP_METHOD(I, InitEncoding, 3),
      encoding,
      VS_DISP_METHOD(I, AddVideoSourceFile, 6),
      VS_DISP_METHOD(I, AddAudioSourceFile, 7),
      VS_DISP_METHOD(I, SetVideoEncoder, 8),
      VS_DISP_GET(I, Duration, 9),
      VS_DISP_GET(I, CurrentPosition, 10),
      VS_DISP_PROPERTY(I, MediaType, 11),
      VS_DISP_PROPERTY(I, AudioKBitrate, 12),
      VS_DISP_PROPERTY(I, VideoKBitrate, 13),
      VS_DISP_PROPERTY(I, VideoWidth, 14),
      VS_DISP_PROPERTY(I, VideoHeight, 15),
      VS_DISP_PROPERTY(I, FrameRate, 16),
      VS_DISP_PROPERTY(I, SamplesPerSec, 17),
      VS_DISP_PROPERTY(I, Channels, 18),
      VS_DISP_PROPERTY(I, BitsPerSample, 19),
      VS_DISP_PROPERTY(I, SecondsPerKeyframe, 20),
      VS_DISP_PROPERTY(I, VideoDecoder, 21),
      VS_DISP_PROPERTY(I, AudioDecoder, 22),
      VS_DISP_PROPERTY(I, FileSize, 23),
      VS_DISP_PROPERTY(I, MediaFormat, 24),
      VS_DISP_PROPERTY(I, PlayTime, 25),
      VS_DISP_METHOD(I, InitSetting, 26),
      VS_DISP_PROPERTY(I, ResizeVideoWidth, 27),
      VS_DISP_PROPERTY(I, ResizeVideoHeight, 28),
  };
}

// SetLOGO by name: the picture comes as a byte array, and the size given
// beside it may not claim more bytes than the array holds.
template <class I>
HRESULT CallSetLogo(I* self, DISPPARAMS* params, VARIANT* result, UINT* arg_error) {
  // kPicture and kSize are positions in SetLOGO's declaration, counted from 0. IDispatch passes
  // arguments in reverse, so position p is found at rgvarg[kArgs - 1 - p]: the picture at 8 - 1 -
  // 5 = 2 and the size at 1.
  constexpr UINT kArgs = 8, kPicture = 5, kSize = 6;
  if (params && params->cArgs == kArgs) {
    const VARIANT& picture = params->rgvarg[kArgs - 1 - kPicture];
    LONG size = 0;
    // The order of the tests matters: parray is read only once it is known to be a byte array and
    // not null, and size is cast to unsigned only once it is above 0. An array of 1000 bytes with
    // a size of 1200 is refused; a size of 0 or less, or one that does not convert, goes on to the
    // ordinary call.
    if (picture.vt == (VT_ARRAY | VT_UI1) && picture.parray &&
        SUCCEEDED(vs::DispArg<LONG>::From(params->rgvarg[kArgs - 1 - kSize], size)) && size > 0 &&
        static_cast<ULONG>(size) > picture.parray->rgsabound[0].cElements) {
      // The index reported is the one in the reversed rgvarg, here 1, as Invoke's callers expect.
      if (arg_error) *arg_error = kArgs - 1 - kSize;
      return E_INVALIDARG;
    }
  }
  return vs::detail::Thunk<&I::SetLOGO>::template Call<I>(self, params, result, arg_error);
}

template <class I>
void AddOverlayRows(std::vector<vs::DispatchEntry<I>>& rows, DISPID first) {
  rows.push_back(VS_DISP_METHOD(I, SetSubtitle, first));
  // Written out by hand so that the call goes through CallSetLogo and its size check. The 8 has to
  // match kArgs and the number of SetLOGO's inputs.
  rows.push_back(vs::DispatchEntry<I>{"SetLOGO", first + 1, DISPATCH_METHOD, 8, &CallSetLogo<I>});
  rows.push_back(VS_DISP_METHOD(I, SetLOGOAlpha, first + 2));
}
}  // namespace vidrune_detail

inline const vs::DispatchTable<IWMVTranscoding>& WMVTranscodingDispatch() {
  using I = IWMVTranscoding;
  static const vs::DispatchTable<I> table("IWMVTranscoding", [] {
    auto rows = vidrune_detail::TranscodingCommonRows<I>(VS_DISP_METHOD(I, SetWMVEncoding, 4));
    vidrune_detail::AddOverlayRows(rows, 29);
    return rows;
  }());
  return table;
}

// Needs no lambda, as the shared rows are the whole table.
inline const vs::DispatchTable<IFLVTranscoding>& FLVTranscodingDispatch() {
  using I = IFLVTranscoding;
  static const vs::DispatchTable<I> table("IFLVTranscoding",
                                          vidrune_detail::TranscodingCommonRows<I>(VS_DISP_METHOD(I, SetFLVEncoding, 4)));
  return table;
}

inline const vs::DispatchTable<IMP4Transcoding>& MP4TranscodingDispatch() {
  using I = IMP4Transcoding;
  static const vs::DispatchTable<I> table("IMP4Transcoding", [] {
    auto rows = vidrune_detail::TranscodingCommonRows<I>(VS_DISP_METHOD(I, SetMP4Encoding, 4));
    // These rows fill 29 to 35, so the overlay rows must start at 36 here instead of at 29.
    rows.insert(rows.end(), {
                                VS_DISP_PROPERTY(I, GrabMP4SingleFrameInfo, 29),
                                VS_DISP_GET(I, GrabMP4SingleFrame, 30),
                                VS_DISP_PROPERTY(I, VideoRcMode, 31),
                                VS_DISP_PROPERTY(I, AudioRcMode, 32),
                                VS_DISP_PROPERTY(I, VideoQuality, 33),
                                VS_DISP_PROPERTY(I, AudioQuality, 34),
                                VS_DISP_PROPERTY(I, VideoLevelIdc, 35),
                            });
    vidrune_detail::AddOverlayRows(rows, 36);
    return rows;
  }());
  return table;
}
