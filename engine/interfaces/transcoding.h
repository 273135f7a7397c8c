// IWMVTranscoding, IFLVTranscoding, IMP4Transcoding: encode ranges of media
// files, appended end to end, into one file; Run blocks until the encode ends.
//
// The three share their first members (the fourth names the class's output);
// the WMV and MP4 forms add their own at the end. DISPIDs are in the comments.
#pragma once
#include "com/dispatch.h"
#include "interfaces/vidrune_ids.h"

#define VIDRUNE_TRANSCODING_COMMON_MEMBERS(SetEncoding)                                     \
  virtual HRESULT Run(INT* retVal) = 0;                                          /* 1 */  \
  virtual HRESULT Stop(INT* retVal) = 0;                                         /* 2 */  \
  virtual HRESULT InitEncoding(BSTR strFilePath, DOUBLE dFrameRate, INT iWidth, INT iHeight, \
                               INT iSamplesPerSec, INT iChannels, INT iBitsPerSample,       \
                               INT* retVal) = 0;                                 /* 3 */  \
  virtual HRESULT SetEncoding(LONG* retVal) = 0;                                 /* 4 */  \
  virtual HRESULT AddVideoSourceFile(BSTR strFilePath, INT nStartTime, INT nEndTime,        \
                                     INT* pRetVal) = 0;                          /* 6 */  \
  virtual HRESULT AddAudioSourceFile(BSTR strFilePath, INT nStartTime, INT nEndTime,        \
                                     INT* pRetVal) = 0;                          /* 7 */  \
  virtual HRESULT SetVideoEncoder(BSTR VideoCodec, INT* pVal) = 0;               /* 8 */  \
  virtual HRESULT get_Duration(LONG* pVal) = 0;                                  /* 9 */  \
  virtual HRESULT get_CurrentPosition(LONG* pVal) = 0;                           /* 10 */ \
  virtual HRESULT get_MediaType(LONG* pVal) = 0;                                 /* 11 */ \
  virtual HRESULT put_MediaType(LONG value) = 0;                                          \
  virtual HRESULT get_AudioKBitrate(LONG* pVal) = 0;                             /* 12 */ \
  virtual HRESULT put_AudioKBitrate(LONG value) = 0;                                      \
  virtual HRESULT get_VideoKBitrate(LONG* pVal) = 0;                             /* 13 */ \
  virtual HRESULT put_VideoKBitrate(LONG value) = 0;                                      \
  virtual HRESULT get_VideoWidth(LONG* pVal) = 0;                                /* 14 */ \
  virtual HRESULT put_VideoWidth(LONG value) = 0;                                         \
  virtual HRESULT get_VideoHeight(LONG* pVal) = 0;                               /* 15 */ \
  virtual HRESULT put_VideoHeight(LONG value) = 0;                                        \
  virtual HRESULT get_FrameRate(DOUBLE* pVal) = 0;                               /* 16 */ \
  virtual HRESULT put_FrameRate(DOUBLE value) = 0;                                        \
  virtual HRESULT get_SamplesPerSec(LONG* pVal) = 0;                             /* 17 */ \
  virtual HRESULT put_SamplesPerSec(LONG value) = 0;                                      \
  virtual HRESULT get_Channels(LONG* pVal) = 0;                                  /* 18 */ \
  virtual HRESULT put_Channels(LONG value) = 0;                                           \
  virtual HRESULT get_BitsPerSample(LONG* pVal) = 0;                             /* 19 */ \
  virtual HRESULT put_BitsPerSample(LONG value) = 0;                                      \
  virtual HRESULT get_SecondsPerKeyframe(LONG* pVal) = 0;                        /* 20 */ \
  virtual HRESULT put_SecondsPerKeyframe(LONG value) = 0;                                 \
  virtual HRESULT get_VideoDecoder(LONG* pVal) = 0;                              /* 21 */ \
  virtual HRESULT put_VideoDecoder(LONG value) = 0;                                       \
  virtual HRESULT get_AudioDecoder(LONG* pVal) = 0;                              /* 22 */ \
  virtual HRESULT put_AudioDecoder(LONG value) = 0;                                       \
  virtual HRESULT get_FileSize(LONG* pVal) = 0;                                  /* 23 */ \
  virtual HRESULT put_FileSize(LONG value) = 0;                                           \
  virtual HRESULT get_MediaFormat(LONG* pVal) = 0;                               /* 24 */ \
  virtual HRESULT put_MediaFormat(LONG value) = 0;                                        \
  virtual HRESULT get_PlayTime(LONG* pVal) = 0;                                  /* 25 */ \
  virtual HRESULT put_PlayTime(LONG value) = 0;                                           \
  virtual HRESULT InitSetting(LONG* pVal) = 0;                                   /* 26 */ \
  virtual HRESULT get_ResizeVideoWidth(LONG* pVal) = 0;                          /* 27 */ \
  virtual HRESULT put_ResizeVideoWidth(LONG value) = 0;                                   \
  virtual HRESULT get_ResizeVideoHeight(LONG* pVal) = 0;                         /* 28 */ \
  virtual HRESULT put_ResizeVideoHeight(LONG value) = 0;

// The logo and subtitle members of the WMV and MP4 forms. pLogo holds szLogo
// bytes of a picture (or is null, when pwzPath names the picture file).
#define VIDRUNE_TRANSCODING_OVERLAY_MEMBERS                                                      \
  virtual HRESULT SetSubtitle(LONG lEnable, BSTR pwzPath) = 0;                                   \
  virtual HRESULT SetLOGO(LONG lEnable, LONG x, LONG y, LONG w, LONG h, const BYTE* pLogo, LONG szLogo, \
                          BSTR pwzPath) = 0;                                                     \
  virtual HRESULT SetLOGOAlpha(LONG lAlpha) = 0;

// The overlay members follow the shared ones directly and take 29 to 31, as the last shared DISPID
// is 28. The shared numbers themselves skip 5.
struct IWMVTranscoding : IDispatch {
  // The three interfaces begin with slots of the same shape but are unrelated types. A pointer to
  // one has to be asked for by its own IID, not cast from another.
  static constexpr IID iid = IID_IWMVTranscoding;
  // SetWMVEncoding returns its result through a LONG* here, while the method of that name in
  // ITimelineEditor uses an INT*. An implementation with the wrong pointer type would declare an
  // overload and leave this one pure virtual.
  VIDRUNE_TRANSCODING_COMMON_MEMBERS(SetWMVEncoding)
  VIDRUNE_TRANSCODING_OVERLAY_MEMBERS  // 29, 30, 31
};

// Has the shared members only. Code written for all three interfaces cannot count on SetSubtitle,
// SetLOGO or SetLOGOAlpha, which do not exist here.
struct IFLVTranscoding : IDispatch {
  static constexpr IID iid = IID_IFLVTranscoding;
  // A member added at the end of the common macro would lengthen this interface, but in the other
  // two it would push their own members down the vtable and need a DISPID that they already use.
  VIDRUNE_TRANSCODING_COMMON_MEMBERS(SetFLVEncoding)
};

// Matches the layout of IWMVTranscoding only up to put_ResizeVideoHeight. The next slot is
// get_GrabMP4SingleFrameInfo here and SetSubtitle there, because the MP4 members stand before the
// overlay ones.
struct IMP4Transcoding : IDispatch {
  static constexpr IID iid = IID_IMP4Transcoding;
  VIDRUNE_TRANSCODING_COMMON_MEMBERS(SetMP4Encoding)
  // The encoder's last frame: its size and buffer size (the put form is kept
  // for the interface's shape; the sizes always come from the encoder).
  virtual HRESULT get_GrabMP4SingleFrameInfo(LONG* w, LONG* h, LONG* buf, VARIANT* pVal) = 0;  // 29
  // Takes the same three pointers as the get form, followed by the value. Both forms share DISPID
  // 29, so the parameters before the value have to correspond.
  virtual HRESULT put_GrabMP4SingleFrameInfo(LONG* w, LONG* h, LONG* buf, LONG value) = 0;
  // A VARIANT that owns a copy of the frame (the caller clears it).
  virtual HRESULT get_GrabMP4SingleFrame(VARIANT* pVal) = 0;  // 30
  // From here on come five LONG properties, each with one DISPID and two vtable slots: 31 to 35
  // cover ten methods.
  virtual HRESULT get_VideoRcMode(LONG* pVal) = 0;            // 31
  virtual HRESULT put_VideoRcMode(LONG value) = 0;
  virtual HRESULT get_AudioRcMode(LONG* pVal) = 0;            // 32
  virtual HRESULT put_AudioRcMode(LONG value) = 0;
  virtual HRESULT get_VideoQuality(LONG* pVal) = 0;           // 33
  virtual HRESULT put_VideoQuality(LONG value) = 0;
  virtual HRESULT get_AudioQuality(LONG* pVal) = 0;           // 34
  virtual HRESULT put_AudioQuality(LONG value) = 0;
  virtual HRESULT get_VideoLevelIdc(LONG* pVal) = 0;          // 35
  virtual HRESULT put_VideoLevelIdc(LONG value) = 0;
  // The same macro gives these methods other DISPIDs than in IWMVTranscoding, so a number looked
  // up on one interface must not be used on the other. For example, 30 is SetLOGO there and
  // GrabMP4SingleFrame here.
  VIDRUNE_TRANSCODING_OVERLAY_MEMBERS  // 36, 37, 38
};
