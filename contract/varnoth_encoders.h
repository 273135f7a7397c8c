// The maker's H.264 and AAC encoder filters, as the MP4 chain creates them by
// class identifier, with their private interfaces. A method's slot is its
// declaration order after the three IUnknown methods; the engine calls them
// by slot, so the order is fixed.
//
// The samples they deliver follow the MP4 writer's contract: H.264 byte
// stream with a 4-byte start code before every NAL unit, no B-frames, the
// first sample carrying the parameter sets and ending with a little-endian
// 32-bit time base (frames per second x 10000); AAC samples of a 256-byte
// header (from byte 4: per frame a 16-bit present flag and a 16-bit length,
// at most 63 frames) followed by the raw frames.
#pragma once
#include "com/unknown.h"

constexpr CLSID CLSID_VarnothAvcEncoder = MakeGuid("{BBED0DC6-1032-47B9-8F4D-70C5B17196EE}");
constexpr CLSID CLSID_VarnothAacEncoder = MakeGuid("{EB48CBFD-41F4-497C-BFAE-4AF111B1FA80}");
constexpr char16_t kVarnothAvcEncoderName[] = u"Varnoth AVC Encoder";
constexpr char16_t kVarnothAacEncoderName[] = u"Varnoth AAC Encoder";

// Rate control of both encoders.
constexpr LONG kRateControlQuality = 0;  // constant quality from put_Quality
constexpr LONG kRateControlAverage = 1;  // average bit rate from put_Bitrate
constexpr LONG kRateControlConstant = 2; // constant bit rate (buffer of one second)

struct IVarnothAvcEncoder : IUnknown {
  static constexpr IID iid = MakeGuid("{8F55610B-8AE7-47C6-9D95-B54CBDF24860}");
  virtual HRESULT get_FrameRate(FLOAT* fps) = 0;                        // 1
  virtual HRESULT put_FrameRate(FLOAT fps) = 0;                         // 2: 0 = from the input type
  virtual HRESULT get_Bitrate(LONG* kbps) = 0;                          // 3
  virtual HRESULT put_Bitrate(LONG kbps) = 0;                           // 4
  virtual HRESULT get_KeyFrameInterval(LONG* frames) = 0;               // 5
  virtual HRESULT put_KeyFrameInterval(LONG frames) = 0;                // 6: 0 = every 250 frames
  virtual HRESULT get_ByteStream(LONG* start_codes) = 0;                // 7
  virtual HRESULT put_ByteStream(LONG start_codes) = 0;                 // 8: 1 = start codes (the only form)
  virtual HRESULT get_Quality(LONG* quality) = 0;                       // 9
  virtual HRESULT put_Quality(LONG quality) = 0;                        // 10: 0..100, 0 = default
  virtual HRESULT get_LevelIdc(LONG* level) = 0;                        // 11
  virtual HRESULT put_LevelIdc(LONG level) = 0;                         // 12: 51 = level 5.1, the highest the stream may claim
  virtual HRESULT get_RateControl(LONG* mode) = 0;                      // 13
  virtual HRESULT put_RateControl(LONG mode) = 0;                       // 14
  virtual HRESULT get_OutputSize(LONG* width, LONG* height, LONG* interlaced, LONG* square_pixels) = 0;  // 15
  virtual HRESULT Reserved16() = 0;                                     // 16: E_NOTIMPL
  // 0 x 0 = the input size; sizes are rounded down to even numbers.
  virtual HRESULT put_OutputSize(LONG width, LONG height, LONG interlaced, LONG square_pixels) = 0;  // 17
  // The frame being encoded as planar YUV 4:2:0 (Y rows of the width raised
  // to a multiple of 4, then U and V rows of width / 2 raised to an even
  // number). With a null buffer only the sizes are filled; with a buffer of
  // *size bytes the frame is copied. E_FAIL before the first frame,
  // E_INVALIDARG for a buffer too small.
  virtual HRESULT GetCurrentFrame(BYTE* buffer, LONG* width, LONG* height, LONG* size) = 0;  // 18
  virtual HRESULT put_LogoFile(LONG enabled, LONG x, LONG y, LONG width, LONG height, const OLECHAR* path) = 0;  // 19
  // image: a complete 32-bit BMP file image of size bytes, copied.
  virtual HRESULT put_LogoImage(LONG enabled, LONG x, LONG y, LONG width, LONG height, const BYTE* image,
                                LONG size) = 0;  // 20
  virtual HRESULT put_LogoAlpha(LONG alpha) = 0;  // 21: 0..255
};

struct IVarnothAacEncoder : IUnknown {
  static constexpr IID iid = MakeGuid("{F590DB92-A3E9-4A37-9F4B-98FA14FA7A6D}");
  virtual HRESULT get_Channels(LONG* channels) = 0;          // 1
  virtual HRESULT put_Channels(LONG channels) = 0;           // 2: 0 = as the input
  virtual HRESULT get_OutputFormat(LONG* format) = 0;        // 3
  virtual HRESULT put_OutputFormat(LONG format) = 0;         // 4: 0 = raw frames behind the header (the only form)
  virtual HRESULT get_SampleRate(LONG* rate) = 0;            // 5
  virtual HRESULT put_SampleRate(LONG rate) = 0;             // 6: 0 = as the input
  virtual HRESULT get_ObjectType(LONG* type) = 0;            // 7
  virtual HRESULT put_ObjectType(LONG type) = 0;             // 8: 2 = low complexity (the only type)
  virtual HRESULT get_Quality(LONG* quality) = 0;            // 9
  virtual HRESULT put_Quality(LONG quality) = 0;             // 10: 0..100, 0 = default
  virtual HRESULT get_Bitrate(LONG* kbps) = 0;               // 11
  // The first non-zero rate given after the filter was created is kept: the
  // engine names the user's rate first and a fallback after it.
  virtual HRESULT put_Bitrate(LONG kbps) = 0;                // 12
  virtual HRESULT get_RateControl(LONG* mode) = 0;           // 13
  virtual HRESULT put_RateControl(LONG mode) = 0;            // 14
};
