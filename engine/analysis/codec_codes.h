// The codec codes the media analysis reports (VideoCodecCode,
// AudioCodecCode) and the tables that turn what a container says about a
// stream (a four-character code, a wave format tag, a codec name, a media
// subtype) into them. Each table is the one its container's analyzer uses.
#pragma once
#include <cstdint>
#include <string_view>

#include "com/guid.h"

namespace vidrune {

enum VideoCodecCode : std::int32_t {
  kVideoCodecNone = 0,
  kVideoXvid = 1,
  kVideoMjpeg = 2,
  kVideoVp6 = 3,
  kVideoIndeo32 = 4,
  kVideoIndeo41 = 5,
  kVideoIndeo50 = 6,
  kVideo3ivx = 7,
  kVideoCinepak = 8,
  kVideoTechSmith = 9,
  kVideoSmv = 10,
  kVideoMpeg4 = 11,
  kVideoMsMpeg4V2 = 12,
  kVideoMsMpeg4V3 = 13,
  kVideoDiv3 = 14,
  kVideoDiv4 = 15,
  kVideoDivx = 16,
  kVideoDiv5 = 17,
  kVideoDiv6 = 18,
  kVideoDv = 19,
  kVideoMpeg1 = 31,
  kVideoMpeg2 = 32,  // also H.264 "avc1" in a QuickTime-family file
  kVideoQuickTime = 33,
  kVideoH264 = 34,
  kVideoRealVideo = 35,
  kVideoFlv4 = 36,
  kVideoWmv7 = 41,
  kVideoWmv8 = 42,
  kVideoWmv9 = 43,
  kVideoWmvOther = 44,
  kVideoScreen7 = 51,
  kVideoScreen9 = 52,
  kVideoQtRgb24 = 101,
  kVideoQtRgb32 = 102,
  kVideoQtRgb555 = 103,
  kVideoYv12 = 104,
  kVideoQtRle = 105,
  kVideoQtJpeg = 106,
  kVideoQtRpza = 107,
  kVideoQtSmc = 108,
  kVideoSvq1 = 109,
  kVideoSvq3 = 110,
  kVideoDvcPro = 111,
  kVideoQtCinepak = 112,
  kVideoAviMp41 = 0x20000008,
};

enum AudioCodecCode : std::int32_t {
  kAudioCodecNone = 0,
  kAudioPcm = 1,
  kAudioMp3 = 2,
  kAudioMsAdpcm = 3,
  kAudioGsm610 = 4,
  kAudioALaw = 6,
  kAudioMuLaw = 7,
  kAudioWma = 11,
  kAudioDivx = 12,
  kAudioAc3 = 13,
  kAudioDts = 14,
  kAudioDvdLpcm = 15,
  kAudioMpeg1 = 21,
  kAudioMpeg2 = 22,
  kAudioRealAudio = 23,
  kAudioVorbis = 24,
  kAudioAac = 25,
  kAudioQtMs = 26,
  kAudioAviTag62 = 27,
  kAudioQtTwos = 51,
  kAudioQtAuds = 52,
  kAudioQdm2 = 53,
  kAudioQtOther61 = 61,
  kAudioQtOther62 = 62,
};

// A four-character code as the 32-bit little-endian word it is stored as.
constexpr std::uint32_t Fourcc(const char (&text)[5]) {
  return std::uint32_t(std::uint8_t(text[0])) | (std::uint32_t(std::uint8_t(text[1])) << 8) |
         (std::uint32_t(std::uint8_t(text[2])) << 16) | (std::uint32_t(std::uint8_t(text[3])) << 24);
}

// AVI: a stream header's handler or a bitmap header's compression code.
std::int32_t AviVideoCodec(std::uint32_t fourcc);
// AVI: the audio codec of a stream from its header's handler and its wave
// format tag.
std::int32_t AviAudioCodec(std::uint32_t handler, std::uint16_t format_tag);
// ASF without a codec list: the bitmap header's compression code and the
// wave format tag.
std::int32_t AsfVideoCodec(std::uint32_t compression);
std::int32_t AsfAudioCodec(std::uint16_t format_tag);
// ASF codec list: the codec of a video or audio entry from its name.
std::int32_t AsfVideoCodecFromName(std::u16string_view name);
std::int32_t AsfAudioCodecFromName(std::u16string_view name);

// Media subtypes as the media detector reports them. A subtype that the
// table does not hold gives 0, with found (where asked) false.
std::int32_t FlvVideoCodec(const GUID& subtype);
std::int32_t FlvAudioCodec(const GUID& subtype);
std::int32_t MatroskaVideoCodec(const GUID& subtype);
std::int32_t OggVideoCodec(const GUID& subtype);
std::int32_t MatroskaAudioCodec(const GUID& subtype);  // Ogg uses the same
std::int32_t MpegAudioCodec(const GUID& subtype);
std::int32_t QuickTimeVideoCodec(const GUID& subtype, bool* found);
std::int32_t QuickTimeAudioCodec(const GUID& subtype, bool* found);

}  // namespace vidrune
