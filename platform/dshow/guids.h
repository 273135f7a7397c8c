// Identities of the media graph: major types, subtypes, format blocks, time
// formats and the built-in classes, with the platform's exact numeric values
// (files, peers and analyzers compare them).
#pragma once
#include "com/guid.h"

// The subtype whose first field is a FOURCC or wave format tag:
// {xxxxxxxx-0000-0010-8000-00AA00389B71}.
constexpr GUID FourccSubtype(std::uint32_t fourcc_or_tag) {
  GUID g{fourcc_or_tag, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
  return g;
}
// FourccSubtype from four characters as they are spelled ("avc1").
constexpr GUID FourccSubtype(const char (&text)[5]) {
  return FourccSubtype(std::uint32_t(std::uint8_t(text[0])) | (std::uint32_t(std::uint8_t(text[1])) << 8) |
                       (std::uint32_t(std::uint8_t(text[2])) << 16) | (std::uint32_t(std::uint8_t(text[3])) << 24));
}
// True when g has the FOURCC/tag form; *value receives the first field.
constexpr bool IsFourccSubtype(const GUID& g, std::uint32_t* value = nullptr) {
  GUID base = FourccSubtype(g.Data1);
  if (!(base == g)) return false;
  if (value) *value = g.Data1;
  return true;
}

// Major types.
constexpr GUID MEDIATYPE_Video = MakeGuid("{73646976-0000-0010-8000-00AA00389B71}");
constexpr GUID MEDIATYPE_Audio = MakeGuid("{73647561-0000-0010-8000-00AA00389B71}");
constexpr GUID MEDIATYPE_Text = MakeGuid("{73747874-0000-0010-8000-00AA00389B71}");
constexpr GUID MEDIATYPE_Stream = MakeGuid("{E436EB83-524F-11CE-9F53-0020AF0BA770}");
constexpr GUID MEDIATYPE_Interleaved = MakeGuid("{73766169-0000-0010-8000-00AA00389B71}");

// Uncompressed video subtypes. RGB rows are bottom-up when biHeight > 0.
constexpr GUID MEDIASUBTYPE_RGB8 = MakeGuid("{E436EB7A-524F-11CE-9F53-0020AF0BA770}");
constexpr GUID MEDIASUBTYPE_RGB565 = MakeGuid("{E436EB7B-524F-11CE-9F53-0020AF0BA770}");
constexpr GUID MEDIASUBTYPE_RGB555 = MakeGuid("{E436EB7C-524F-11CE-9F53-0020AF0BA770}");
constexpr GUID MEDIASUBTYPE_RGB24 = MakeGuid("{E436EB7D-524F-11CE-9F53-0020AF0BA770}");
constexpr GUID MEDIASUBTYPE_RGB32 = MakeGuid("{E436EB7E-524F-11CE-9F53-0020AF0BA770}");
constexpr GUID MEDIASUBTYPE_ARGB32 = MakeGuid("{773C9AC0-3274-11D0-B724-00AA006C1A01}");
constexpr GUID MEDIASUBTYPE_YV12 = FourccSubtype("YV12");  // Y, then V, then U planes
constexpr GUID MEDIASUBTYPE_I420 = FourccSubtype("I420");  // Y, then U, then V planes
constexpr GUID MEDIASUBTYPE_IYUV = FourccSubtype("IYUV");
constexpr GUID MEDIASUBTYPE_YUY2 = FourccSubtype("YUY2");
constexpr GUID MEDIASUBTYPE_UYVY = FourccSubtype("UYVY");
constexpr GUID MEDIASUBTYPE_NV12 = FourccSubtype("NV12");

// Compressed video subtypes the graph reports for decoded-from streams.
constexpr GUID MEDIASUBTYPE_H264 = FourccSubtype("H264");
constexpr GUID MEDIASUBTYPE_AVC1 = FourccSubtype("avc1");
constexpr GUID MEDIASUBTYPE_X264 = FourccSubtype("X264");
constexpr GUID MEDIASUBTYPE_QTMovie = MakeGuid("{E436EB89-524F-11CE-9F53-0020AF0BA770}");
constexpr GUID MEDIASUBTYPE_MPEG1Packet = MakeGuid("{E436EB80-524F-11CE-9F53-0020AF0BA770}");
constexpr GUID MEDIASUBTYPE_MPEG1Payload = MakeGuid("{E436EB81-524F-11CE-9F53-0020AF0BA770}");
constexpr GUID MEDIASUBTYPE_MPEG1Video = MakeGuid("{E436EB86-524F-11CE-9F53-0020AF0BA770}");
constexpr GUID MEDIASUBTYPE_MPEG2_VIDEO = MakeGuid("{E06D8026-DB46-11CF-B4D1-00805F6CBBEA}");

// Audio subtypes.
constexpr GUID MEDIASUBTYPE_PCM = FourccSubtype(0x0001);
constexpr GUID MEDIASUBTYPE_IEEE_FLOAT = FourccSubtype(0x0003);
constexpr GUID MEDIASUBTYPE_MP3 = FourccSubtype(0x0055);
constexpr GUID MEDIASUBTYPE_AAC = FourccSubtype(0x00FF);
constexpr GUID MEDIASUBTYPE_WMAUDIO2 = FourccSubtype(0x0161);
constexpr GUID MEDIASUBTYPE_MPEG2_AUDIO = MakeGuid("{E06D802B-DB46-11CF-B4D1-00805F6CBBEA}");
constexpr GUID MEDIASUBTYPE_DOLBY_AC3 = MakeGuid("{E06D802C-DB46-11CF-B4D1-00805F6CBBEA}");
constexpr GUID MEDIASUBTYPE_DVD_LPCM_AUDIO = MakeGuid("{E06D8032-DB46-11CF-B4D1-00805F6CBBEA}");
constexpr GUID MEDIASUBTYPE_DTS = MakeGuid("{E06D8033-DB46-11CF-B4D1-00805F6CBBEA}");
constexpr GUID MEDIASUBTYPE_Vorbis = MakeGuid("{8D2FD10B-5841-4A6B-8905-588FEC1ADED9}");

// Stream (container) subtypes.
constexpr GUID MEDIASUBTYPE_Avi = MakeGuid("{E436EB88-524F-11CE-9F53-0020AF0BA770}");
constexpr GUID MEDIASUBTYPE_Asf = MakeGuid("{3DB80F90-9412-11D1-ADED-0000F8754B99}");

// Format blocks.
constexpr GUID FORMAT_None = MakeGuid("{0F6417D6-C318-11D0-A43F-00A0C9223196}");
constexpr GUID FORMAT_VideoInfo = MakeGuid("{05589F80-C356-11CE-BF01-00AA0055595A}");
constexpr GUID FORMAT_VideoInfo2 = MakeGuid("{F72A76A0-EB0A-11D0-ACE4-0000C0CC16BA}");
constexpr GUID FORMAT_WaveFormatEx = MakeGuid("{05589F81-C356-11CE-BF01-00AA0055595A}");
constexpr GUID FORMAT_MPEGVideo = MakeGuid("{05589F82-C356-11CE-BF01-00AA0055595A}");
constexpr GUID FORMAT_MPEG2Video = MakeGuid("{E06D80E3-DB46-11CF-B4D1-00805F6CBBEA}");
constexpr GUID FORMAT_VorbisFormat2 = MakeGuid("{B36E107F-A938-4387-93C7-55E966757473}");

// Time formats of IMediaSeeking.
constexpr GUID TIME_FORMAT_NONE = GUID_NULL;
constexpr GUID TIME_FORMAT_FRAME = MakeGuid("{7B785570-8C82-11CF-BC0C-00AA00AC74F6}");
constexpr GUID TIME_FORMAT_BYTE = MakeGuid("{7B785571-8C82-11CF-BC0C-00AA00AC74F6}");
constexpr GUID TIME_FORMAT_SAMPLE = MakeGuid("{7B785572-8C82-11CF-BC0C-00AA00AC74F6}");
constexpr GUID TIME_FORMAT_FIELD = MakeGuid("{7B785573-8C82-11CF-BC0C-00AA00AC74F6}");
constexpr GUID TIME_FORMAT_MEDIA_TIME = MakeGuid("{7B785574-8C82-11CF-BC0C-00AA00AC74F6}");

// Built-in classes of the media graph (created through CoCreateInstance once
// vs::dshow::RegisterBuiltinClasses has run).
constexpr CLSID CLSID_FilterGraph = MakeGuid("{E436EBB3-524F-11CE-9F53-0020AF0BA770}");
constexpr CLSID CLSID_FilterGraphNoThread = MakeGuid("{E436EBB8-524F-11CE-9F53-0020AF0BA770}");
constexpr CLSID CLSID_SystemClock = MakeGuid("{E436EBB1-524F-11CE-9F53-0020AF0BA770}");
constexpr CLSID CLSID_CaptureGraphBuilder2 = MakeGuid("{BF87B6E1-8C27-11D0-B3F0-00AA003761C5}");
constexpr CLSID CLSID_VideoRenderer = MakeGuid("{70E102B0-5556-11CE-97C0-00AA0055595A}");
constexpr CLSID CLSID_DSoundRender = MakeGuid("{79376820-07D0-11CF-A24D-0020AFD79767}");
constexpr CLSID CLSID_NullRenderer = MakeGuid("{C1F400A4-3F08-11D3-9F0B-006008039E37}");
constexpr CLSID CLSID_MediaDet = MakeGuid("{65BD0711-24D2-4FF7-9324-ED2E5D3ABAFA}");
constexpr CLSID CLSID_Colour = MakeGuid("{1643E180-90F5-11CE-97D5-00AA0055595A}");  // "Color Space Converter"
// Our own classes: the FFmpeg file source and the PCM format converter.
constexpr CLSID CLSID_FfmpegSource = MakeGuid("{5E0A1F43-7C2B-4D8E-9A61-2B7F3C9D4E10}");
constexpr CLSID CLSID_AudioConverter = MakeGuid("{5E0A1F44-7C2B-4D8E-9A61-2B7F3C9D4E10}");
