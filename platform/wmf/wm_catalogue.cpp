/*
 * Holds the video and audio codec tables as constant data and hands them out as spans, so the
 * views stay valid for the whole run and a codec or format index is simply a position in them. A
 * format's text is composed from its table row on request.
 */
#include "wmf/wm_catalogue.h"

#include <cstdio>

#include "base/utf.h"

namespace vs::wmf {

namespace {
// The first character lands in the lowest byte, so "WMV2" gives 0x32564D57. Going through an
// unsigned byte keeps a negative char from setting the higher bits.
constexpr std::uint32_t Fourcc(const char (&t)[5]) {
  return std::uint32_t(std::uint8_t(t[0])) | (std::uint32_t(std::uint8_t(t[1])) << 8) |
         (std::uint32_t(std::uint8_t(t[2])) << 16) | (std::uint32_t(std::uint8_t(t[3])) << 24);
}

constexpr VideoCodecEntry kVideoCodecs[] = {
    {u"Windows Media Video 9", "wmv2", Fourcc("WMV2")},
    {u"Windows Media Video V8", "wmv2", Fourcc("WMV2")},
    {u"Windows Media Video V7", "wmv1", Fourcc("WMV1")},
};

// Mono first, then low-rate stereo, then 44 kHz stereo (20 to 29), then
// 48 kHz stereo, each group by rising bit rate.
constexpr AudioFormatEntry kWmaFormats[] = {
    {24, 16000, 1}, {24, 22050, 1}, {32, 22050, 1}, {32, 32000, 1}, {40, 32000, 1}, {48, 32000, 1},
    {32, 44100, 1}, {40, 44100, 1}, {48, 44100, 1}, {64, 44100, 1}, {80, 44100, 1}, {96, 44100, 1},
    {128, 44100, 1}, {64, 48000, 1},
    {24, 16000, 2}, {24, 22050, 2}, {28, 22050, 2}, {36, 32000, 2}, {40, 32000, 2}, {44, 32000, 2},
    {32, 44100, 2}, {48, 44100, 2}, {64, 44100, 2}, {80, 44100, 2}, {96, 44100, 2}, {128, 44100, 2},
    {160, 44100, 2}, {192, 44100, 2}, {256, 44100, 2}, {320, 44100, 2},
    {64, 48000, 2}, {96, 48000, 2}, {128, 48000, 2}, {192, 48000, 2}, {256, 48000, 2}, {320, 48000, 2},
};

constexpr AudioCodecEntry kAudioCodecs[] = {
    {u"Windows Media Audio 9.2", "wmav2", 0x0161, kWmaFormats},
};
}  // namespace

std::span<const VideoCodecEntry> VideoCodecs() { return kVideoCodecs; }
std::span<const AudioCodecEntry> AudioCodecs() { return kAudioCodecs; }

std::u16string DescribeAudioFormat(const AudioFormatEntry& format) {
  char text[96];
  // Integer division drops the fraction: 22050 Hz reads as 22 kHz and 44100 Hz as 44 kHz.
  std::snprintf(text, sizeof text, "%u kbps, %u kHz, %s 1-pass CBR", format.kbps, format.sample_rate / 1000,
                format.channels == 1 ? "mono" : "stereo");
  return Utf8ToUtf16(text);
}

}  // namespace vs::wmf
